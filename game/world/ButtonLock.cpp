/*
 * Lifts a shutter in two timed rises. OnInteract starts a rise on the evaluator, Tick advances it
 * and writes the height to the door's node, and state_ counts the presses taken, so the end of the
 * first rise brings the trigger back and the end of the second does not. A new player resets the
 * lock in two stages: OnPlayerInit disarms it at once, and the next Tick settles the shutter up or
 * down.
 */
#include "game/world/ButtonLock.h"

#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/Node.h"
#include "game/core/Game.h"
#include "game/core/Sounds.h"
#include "game/world/ContentParts.h"
#include "game/world/RunStart.h"

namespace game {

ButtonLock::ButtonLock() = default;

ButtonLock::~ButtonLock() {
    if (Game* game = Game::GetInstance()) {
        // The callback holds a bare pointer to this lock, so it must not outlive it.
        game->OnPlayerInit.RemoveId(engine::CallbackId::Key(this));
    }
}

void ButtonLock::DescribeFields(engine::FieldVisitor& fields) {
    TaskObject::DescribeFields(fields);
    fields("successLight", successLight);
    fields("rolletDoor", rolletDoor);
    fields("particles", particles);
    fields("openFromTask", openFromTask);
}

void ButtonLock::OnCreate() {
    RequirePart(*this, static_cast<bool>(rolletDoor), "ButtonLock", "rolletDoor");
}

void ButtonLock::OnStart() {
    extraData = "ButtonLock";
    tip = "Open the door";
    // The authored position counts as shut: both rises and Settle measure from its y.
    baseDoorPosition_ = rolletDoor->GetWorldPosition();
    currentOpenHeight_ = baseDoorPosition_.y;
    // Out of reach until its task arms it.
    if (!IsArmed()) {
        DisableTrigger();
    }
    if (Game* game = Game::GetInstance()) {
        game->OnPlayerInit.AddWithId(engine::CallbackId::Key(this),
                                     [this](Player* player) { OnPlayerInit(player); });
    }
}

void ButtonLock::Enable() {
    JoinTicks();
    TaskObject::Enable();
}

bool ButtonLock::OnInteract(Player& player) {
    (void)player;
    if (evaluator_.IsEvaluate()) {
        return false;
    }
    DisableTrigger();
    SetLight(false);
    if (particles) {
        particles->Play();
    }
    float rise = kFirstRise;
    if (state_ == 1) {
        Disable();
        rise = kSecondRise;
    }
    // Each rise starts at the present height: from a base of 2.0, the first press goes to 2.75 and
    // the second to 6.0.
    ++state_;
    evaluator_.Evaluate(currentOpenHeight_, currentOpenHeight_ + rise, kRiseTime, -1);
    Sounds::PlayAt(*rolletDoor, "shutter_open");
    return true;
}

void ButtonLock::Tick(float deltaTime) {
    if (settlePending_) {
        settlePending_ = false;
        const int startTask = RunStartTaskId();
        // The first test keeps -1 from matching every start task. With 5, a run starting at 5 or 7
        // finds the shutter up, one at 4 finds it down.
        Settle(openFromTask >= 0 && startTask >= openFromTask);
    }
    if (!evaluator_.IsEvaluate()) {
        return;
    }
    const bool done = evaluator_.Update(deltaTime);
    currentOpenHeight_ = evaluator_.GetValue();
    PlaceShutter();
    if (done) {
        if (particles) {
            particles->Stop();
        }
        SetLight(true);
        // OnInteract has already counted the press, so 1 means the first rise has just ended.
        if (state_ == 1) {
            EnableTrigger();
        }
    }
}

void ButtonLock::OnPlayerInit(Player* player) {
    // Out of reach until the new run's task arms it again.
    Disable();
    if (player == nullptr) {
        return;
    }
    // Settled on the first tick of the run, once its task is known.
    settlePending_ = true;
    JoinTicks();
}

void ButtonLock::Settle(bool open) {
    // Tick goes on to the evaluator straight after this call, so a rise left from the last run
    // would move the shutter again.
    evaluator_.Stop();
    if (particles) {
        particles->Stop(true);
    }
    currentOpenHeight_ = baseDoorPosition_.y + (open ? kFirstRise + kSecondRise : 0.0F);
    PlaceShutter();
    SetLight(true);
    if (open) {
        state_ = 2;
        Disable();
        Finish();
    } else {
        // Arming is left alone, so a lock its task enabled before this tick stays armed.
        state_ = 0;
    }
}

void ButtonLock::PlaceShutter() {
    rolletDoor->SetWorldPosition({baseDoorPosition_.x, currentOpenHeight_, baseDoorPosition_.z});
}

void ButtonLock::SetLight(bool lit) {
    if (successLight) {
        successLight->SetEnabled(lit);
    }
}

void ButtonLock::JoinTicks() {
    if (Game* game = Game::GetInstance()) {
        game->AddTickable(*this);
    }
}

void ButtonLock::LeaveTicks() {
    if (Game* game = Game::GetInstance()) {
        game->RemoveTickable(*this);
    }
}

}  // namespace game
