#include "game/world/TVWithWire.h"

#include "engine/animation/ChainIK.h"
#include "game/core/Game.h"

namespace game {

TVWithWire::TVWithWire() = default;
TVWithWire::~TVWithWire() = default;

void TVWithWire::DescribeFields(engine::FieldVisitor& fields) {
    TaskObject::DescribeFields(fields);
    fields("wireIK", wireIK);
}

void TVWithWire::OnStart() {
    extraData = kTag;
    tip = "Connect to electricity";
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
    Game* game = Game::GetInstance();
    if (game != nullptr && !ticking_) {
        game->AddTickable(*this);
        ticking_ = true;
    }
    Finish();
    evaluator_.EvaluateInOut(0.0F, 1.0F, kPlugSeconds);
    return true;
}

void TVWithWire::Tick(float deltaTime) {
    if (!evaluator_.IsEvaluate()) {
        return;
    }
    if (evaluator_.Update(deltaTime)) {
        LeaveTickList();
    }
    SetWeight(evaluator_.GetValue());
}

void TVWithWire::SetWeight(float weight) {
    if (wireIK) {
        wireIK->SetWeight(weight);
    }
}

void TVWithWire::LeaveTickList() {
    if (!ticking_) {
        return;
    }
    ticking_ = false;
    if (Game* game = Game::GetInstance()) {
        game->RemoveTickable(*this);
    }
}

}  // namespace game
