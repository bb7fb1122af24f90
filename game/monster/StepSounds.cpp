/*
 * Turns a node's movement over the floor into step sounds by adding up the distance between
 * frames.
 */
#include "game/monster/StepSounds.h"

#include "engine/scene/Node.h"
#include "game/core/Sounds.h"

namespace game {

void StepSounds::DescribeFields(engine::FieldVisitor& fields) {
    fields("clip", clip);
    fields("stride", stride);
    fields("volume", volume);
    fields("reach", reach);
}

void StepSounds::OnActivate() {
    last_ = GetNode().GetWorldPosition();
    walked_ = 0.0F;
}

void StepSounds::OnFrame(float /*dt*/) {
    const glm::vec3 position = GetNode().GetWorldPosition();
    const float moved = glm::length(glm::vec2(position.x - last_.x, position.z - last_.z));
    last_ = position;
    // last_ has already moved on, so a jump is not counted in the next frame either. At stride 1.4
    // the limit is 4.2.
    if (stride <= 0.0F || moved > 3.0F * stride) {
        return;
    }
    walked_ += moved;
    if (walked_ >= stride) {
        // The rest carries over: 1.3 + 0.2 leaves 0.1.
        walked_ -= stride;
        Sounds::PlayAt(GetNode(), clip, volume, reach);
    }
}

}  // namespace game
