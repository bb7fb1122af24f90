#ifndef GAME_WORLD_TRACKABLEBASE_H
#define GAME_WORLD_TRACKABLEBASE_H

#include "engine/scene/Component.h"

namespace game {

// Anything a hint pointer can point at.
class TrackableBase : public engine::Component {
public:
    // Whether a hint may point at this object.
    bool IsTrackingEnabled() const { return isTrackingEnabled_; }
    // Gives a linked hint pointer back; with none linked nothing happens.
    void UnlinkHintPointer() {
        if (hasHintPointer_) {
            isTrackingEnabled_ = false;
            hasHintPointer_ = false;
        }
    }

protected:
    void SetTrackingEnabled(bool enabled) { isTrackingEnabled_ = enabled; }

private:
    bool isTrackingEnabled_ = true;
    bool hasHintPointer_ = false;
};

}  // namespace game

#endif
