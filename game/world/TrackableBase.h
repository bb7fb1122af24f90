#ifndef GAME_WORLD_TRACKABLEBASE_H
#define GAME_WORLD_TRACKABLEBASE_H

#include "engine/scene/Component.h"

namespace game {

class HintPointer;

// Anything a hint pointer can point at.
class TrackableBase : public engine::Component {
public:
    // Whether a hint may point at this object.
    bool IsTrackingEnabled() const { return isTrackingEnabled_; }
    // Remembers the pointer now aimed at this object.
    void LinkHintPointer(HintPointer& pointer) { hintPointer_ = &pointer; }
    // With a pointer linked: tracking ends and the pointer goes back to the hint pool. With none
    // linked nothing happens (tracking stays as it was).
    void UnlinkHintPointer();
    HintPointer* GetHintPointer() const { return hintPointer_; }
    // Switched off or destroyed, the object is no goal to point at: a linked pointer goes back to the
    // pool (tracking stays as it was, so the object can be pointed at again once it is back).
    void OnDeactivate() override;

protected:
    void SetTrackingEnabled(bool enabled) { isTrackingEnabled_ = enabled; }

private:
    bool isTrackingEnabled_ = true;
    HintPointer* hintPointer_ = nullptr;
};

}  // namespace game

#endif
