/*
 * Counts solved shelves down and notifies the game on reaching exactly zero. OnStart saves the
 * configured count for Enable to restore each time, while a flag limits the clip to the first
 * Enable.
 */
#include "game/world/Wardrobe.h"

#include "engine/animation/ClipPlayer.h"
#include "game/core/Game.h"
#include "game/world/Shelf.h"

namespace game {

Wardrobe::Wardrobe() = default;
Wardrobe::~Wardrobe() = default;

void Wardrobe::DescribeFields(engine::FieldVisitor& fields) {
    TaskObject::DescribeFields(fields);
    fields("_animation", _animation);
    fields("clip", clip);
    fields("shelf", shelf);
    fields("shouldBeSolved", shouldBeSolved);
}

void Wardrobe::OnStart() {
    toSolve_ = shouldBeSolved;
    tip.clear();
}

void Wardrobe::Enable() {
    shouldBeSolved = toSolve_;
    if (isEnabled_) {
        return;
    }
    isEnabled_ = true;
    if (_animation) {
        _animation->Play(clip);
    }
}

void Wardrobe::OnSolve() {
    // From 4, the fourth call reaches 0 and notifies.
    shouldBeSolved -= 1;
    if (shouldBeSolved == 0) {
        if (Game* game = Game::GetInstance()) {
            game->OnPuzzleCompleteNotify();
        }
    }
}

}  // namespace game
