/*
 * Finishes its task when the player uses it with the required item in hands, and sets an indicator
 * for a new run. The two jobs are separate: OnInteract plays the clip, breaks the item and
 * finishes, while the player event queues one tick that compares the run's starting task with
 * runningFromTask.
 */
#include "game/world/Generator.h"

#include "engine/animation/ClipPlayer.h"
#include "engine/scene/Node.h"
#include "game/core/Game.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"
#include "game/world/RunStart.h"

namespace game {

Generator::Generator() = default;
Generator::~Generator() {
    if (Game* game = Game::GetInstance()) {
        game->OnPlayerInit.RemoveId(engine::CallbackId::Key(this));
    }
}

void Generator::DescribeFields(engine::FieldVisitor& fields) {
    TaskObject::DescribeFields(fields);
    fields("_animation", _animation);
    fields("clip", clip);
    fields("indicator", indicator);
    fields("runningFromTask", runningFromTask);
}

void Generator::OnStart() {
    extraData = kTag;
    tip.clear();
    if (Game* game = Game::GetInstance()) {
        game->OnPlayerInit.AddWithId(engine::CallbackId::Key(this), [this, game](Player* player) {
            if (player != nullptr) {
                game->AddTickable(*this);
            }
        });
    }
}

void Generator::Tick(float deltaTime) {
    (void)deltaTime;
    if (Game* game = Game::GetInstance()) {
        // Leaves the tick list first, so the indicator is set once per announced player.
        game->RemoveTickable(*this);
    }
    // A playing clip keeps control of the indicator; without a clip player this is false.
    const bool playing = _animation && _animation->IsPlaying();
    if (indicator && !playing) {
        // With runningFromTask 5, a run at task 7 lights it and one at 3 does not. The default -1
        // keeps it dark.
        indicator->SetActive(runningFromTask >= 0 && RunStartTaskId() >= runningFromTask);
    }
}

void Generator::OnHighlight(Player& player, bool enable) {
    if (enable) {
        ChangeTip(player);
    }
    TaskObject::OnHighlight(player, enable);
}

bool Generator::OnInteract(Player& player) {
    if (!IsHoldingRequiredItem(player)) {
        return false;
    }
    if (_animation) {
        _animation->Play(clip);
    }
    player.GetInventory().BreakItemInHands();
    Finish();
    return true;
}

void Generator::ChangeTip(const Player& player) {
    tip = IsHoldingRequiredItem(player) ? "Fill up" : "You need a gasoline";
}

}  // namespace game
