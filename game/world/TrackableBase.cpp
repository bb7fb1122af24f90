/*
 * Hands a linked hint pointer back to Hints when the object is deactivated or lets go of it.
 */
#include "game/world/TrackableBase.h"

#include "game/tasks/HintPointer.h"
#include "game/tasks/Hints.h"

namespace game {

void TrackableBase::OnDeactivate() {
    if (hintPointer_ == nullptr) {
        return;
    }
    HintPointer& pointer = *hintPointer_;
    // Cleared before the return, so a second call finds nothing to give back.
    hintPointer_ = nullptr;
    if (Hints* hints = Hints::GetInstance()) {
        hints->ReturnHintPointer(pointer);
    }
}

void TrackableBase::UnlinkHintPointer() {
    if (hintPointer_ == nullptr) {
        return;
    }
    // Unlike OnDeactivate, this also ends tracking, until something such as TaskObject::Enable
    // turns it on again.
    isTrackingEnabled_ = false;
    HintPointer& pointer = *hintPointer_;
    hintPointer_ = nullptr;
    if (Hints* hints = Hints::GetInstance()) {
        hints->ReturnHintPointer(pointer);
    }
}

}  // namespace game
