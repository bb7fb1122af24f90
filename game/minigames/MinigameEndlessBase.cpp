/*
 * Lets the base class run the frame first, then puts a camera node from its own fields straight on
 * the follow point, with no smoothing.
 */
#include "game/minigames/MinigameEndlessBase.h"

#include "engine/scene/Node.h"

namespace game {

void MinigameEndlessBase::DescribeFields(engine::FieldVisitor& fields) {
    MinigameBase::DescribeFields(fields);
    fields("endlessCameraTarget", endlessCameraTarget);
    fields("endlessGameZone", endlessGameZone);
    fields("endlessCameraTransform", endlessCameraTransform);
    fields("endlessCameraDistanceToCenter", endlessCameraDistanceToCenter);
    fields("endlessCameraBounds", endlessCameraBounds);
}

void MinigameEndlessBase::Enable() {
    MinigameBase::Enable();
}

bool MinigameEndlessBase::Tick(float deltaTime) {
    if (!MinigameBase::Tick(deltaTime)) {
        return false;
    }
    // Both references are optional: with either one unset the frame still counts as played, and
    // only this camera placement is left out.
    if (endlessCameraTarget && endlessCameraTransform) {
        endlessCameraTransform->SetLocalPosition(FollowPoint(*endlessCameraTarget, endlessCameraBounds));
    }
    return true;
}

}  // namespace game
