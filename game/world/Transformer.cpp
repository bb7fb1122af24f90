/*
 * Sets the tag and tip at start; a use plays the clip if a clip player is wired, then finishes the
 * task and returns true in either case.
 */
#include "game/world/Transformer.h"

#include "engine/animation/ClipPlayer.h"

namespace game {

Transformer::Transformer() = default;
Transformer::~Transformer() = default;

void Transformer::DescribeFields(engine::FieldVisitor& fields) {
    TaskObject::DescribeFields(fields);
    fields("_animation", _animation);
    fields("clip", clip);
}

void Transformer::OnStart() {
    extraData = kTag;
    tip = "Turn on transformer";
}

bool Transformer::OnInteract(Player& player) {
    (void)player;
    if (_animation) {
        _animation->Play(clip);
    }
    Finish();
    return true;
}

}  // namespace game
