#ifndef GAME_WORLD_TASKOBJECT_H
#define GAME_WORLD_TASKOBJECT_H

#include "game/world/TrackableBase.h"

namespace game {

// An object that belongs to a story task: armed when its task starts, disarmed when it ends.
class TaskObject : public TrackableBase {
public:
    // Arms the object: trackable again and not yet used.
    virtual void Enable() {
        SetTrackingEnabled(true);
        isInteracted_ = false;
        isArmed_ = true;
    }
    // Disarms it: no longer offered to the player.
    virtual void Disable() {
        UnlinkHintPointer();
        isArmed_ = false;
    }

    bool IsArmed() const { return isArmed_; }
    bool IsInteracted() const { return isInteracted_; }

protected:
    void SetInteracted(bool interacted) { isInteracted_ = interacted; }

private:
    bool isInteracted_ = false;
    bool isArmed_ = false;
};

}  // namespace game

#endif
