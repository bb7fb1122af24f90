/*
 * Blends the wire's IK weight between 0 (plug on the floor) and 1 (in the socket). A new run or a
 * use puts the object on the game's tick list; Tick settles the starting weight or advances the
 * blend, and leaves the list when nothing is running.
 */
#include "game/world/TVWithWire.h"

#include "engine/animation/ChainIK.h"
#include "game/core/Game.h"
#include "game/world/RunStart.h"

namespace game {

TVWithWire::TVWithWire() = default;
TVWithWire::~TVWithWire() {
    if (Game* game = Game::GetInstance()) {
        game->OnPlayerInit.RemoveId(engine::CallbackId::Key(this));
    }
}

void TVWithWire::DescribeFields(engine::FieldVisitor& fields) {
    TaskObject::DescribeFields(fields);
    fields("wireIK", wireIK);
    fields("pluggedFromTask", pluggedFromTask);
}

void TVWithWire::OnStart() {
    extraData = kTag;
    tip = "Connect to electricity";
    if (Game* game = Game::GetInstance()) {
        // Settled on the first tick of each run, once its task is known.
        game->OnPlayerInit.AddWithId(engine::CallbackId::Key(this), [this](Player* player) {
            if (player != nullptr) {
                settlePending_ = true;
                JoinTickList();
            }
        });
    }
}

void TVWithWire::OnDeactivate() {
    TaskObject::OnDeactivate();
    LeaveTickList();
}

void TVWithWire::Enable() {
    evaluator_.Stop();
    LeaveTickList();
    SetWeight(0.0F);
    TaskObject::Enable();
}

bool TVWithWire::OnInteract(Player& player) {
    (void)player;
    JoinTickList();
    // Used in place of the base OnInteract, which would deactivate the node and make the TV
    // disappear.
    Finish();
    evaluator_.EvaluateInOut(0.0F, 1.0F, kPlugSeconds);
    return true;
}

void TVWithWire::Tick(float deltaTime) {
    if (settlePending_) {
        settlePending_ = false;
        // A use made before the settling tick wins, otherwise the plug would jump while it is
        // moving.
        if (!evaluator_.IsEvaluate()) {
            // With pluggedFromTask 4, a run starting at task 5 gives 1 and one starting at 3 gives
            // 0.
            SetWeight(pluggedFromTask >= 0 && RunStartTaskId() >= pluggedFromTask ? 1.0F : 0.0F);
        }
    }
    if (!evaluator_.IsEvaluate()) {
        LeaveTickList();
        return;
    }
    if (evaluator_.Update(deltaTime)) {
        LeaveTickList();
    }
    // Also runs on the last update, so the end value reaches the wire and pluggedIn_.
    SetWeight(evaluator_.GetValue());
}

void TVWithWire::SetWeight(float weight) {
    pluggedIn_ = weight >= 1.0F;
    if (wireIK) {
        wireIK->SetWeight(weight);
    }
}

void TVWithWire::JoinTickList() {
    if (Game* game = Game::GetInstance()) {
        game->AddTickable(*this);
    }
}

void TVWithWire::LeaveTickList() {
    if (Game* game = Game::GetInstance()) {
        game->RemoveTickable(*this);
    }
}

}  // namespace game
