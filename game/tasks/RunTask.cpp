/*
 * Glides the player and the camera root to a fixed node, and starts a monster chase on request.
 * Subscribe caches the player and camera root and asks for ticks; BeginCameraMove records both
 * ends of the move and starts the evaluator, whose value Tick hands to Apply. The chase takes its
 * own path: StartChase only sets a flag, which OnPhysicsStep consumes.
 */
#include "game/tasks/RunTask.h"

#include <algorithm>

#include "engine/animation/Timeline.h"
#include "engine/scene/Node.h"
#include "game/core/Game.h"
#include "game/monster/Monster.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"

namespace game {

RunTask::RunTask() = default;
RunTask::~RunTask() = default;

void RunTask::DescribeFields(engine::FieldVisitor& fields) {
    Task::DescribeFields(fields);
    fields("wallPunches", wallPunches);
    fields("tvManAppearnce", tvManAppearnce);
    fields("cameraPosition", cameraPosition);
}

void RunTask::Subscribe() {
    Task::Subscribe();
    Game* game = Game::GetInstance();
    player_ = game == nullptr ? nullptr : game->GetPlayer();
    cameraRoot_ = player_ == nullptr ? nullptr : player_->GetCameraRoot();
    if (cameraRoot_ != nullptr) {
        basePosition_ = cameraRoot_->GetWorldPosition();
        baseRotation_ = cameraRoot_->GetWorldRotation();
    }
    // Ticked once a frame for as long as the task is current, however many runs subscribe it.
    if (game != nullptr) {
        game->AddTickable(*this);
    }
}

void RunTask::Unsubscribe() {
    Task::Unsubscribe();
    // Drops a move or a chase request still under way, so neither carries over into the next
    // subscription.
    evaluator_.Stop();
    chasePending_ = false;
    if (Game* game = Game::GetInstance()) {
        game->RemoveTickable(*this);
    }
}

void RunTask::BeginCameraMove() {
    if (player_ == nullptr || cameraRoot_ == nullptr || !cameraPosition) {
        return;
    }
    if (PlayerInput* input = player_->GetInput()) {
        input->Disable();
    }
    // Replaces the camera root position stored by Subscribe with the player's own, because Apply
    // moves the player while it turns only the camera root.
    basePosition_ = player_->GetPosition();
    baseRotation_ = cameraRoot_->GetWorldRotation();
    targetPosition_ = cameraPosition->GetWorldPosition();
    targetRotation_ = cameraPosition->GetWorldRotation();
    state_ = 0;
    evaluator_.EvaluateInOut(0.0F, 1.0F, kMoveSeconds);
    if (wallPunches) {
        wallPunches->Play();
    }
}

void RunTask::StartChase() {
    chasePending_ = true;
}

void RunTask::Tick(float deltaTime) {
    // Only BeginCameraMove starts the evaluator, and it returns early without a player or camera
    // root, so Apply can use both pointers unchecked.
    if (!evaluator_.IsEvaluate()) {
        return;
    }
    if (evaluator_.Update(deltaTime)) {
        // Applying exactly 1 on the last update lands the move on its target.
        Apply(1.0F);
        state_ = 1;
        return;
    }
    Apply(evaluator_.GetValue());
}

void RunTask::Apply(float value) {
    const float factor = std::clamp(value, 0.0F, 1.0F);
    // A quaternion and its negative are the same rotation; flipping the sign on a negative dot
    // product makes the blend turn the shorter way. The blend is not of unit length, hence the
    // normalize.
    const glm::quat target =
        glm::dot(baseRotation_, targetRotation_) < 0.0F ? -targetRotation_ : targetRotation_;
    cameraRoot_->SetWorldRotation(glm::normalize(glm::lerp(baseRotation_, target, factor)));
    player_->SetPosition(basePosition_ + (targetPosition_ - basePosition_) * factor);
    // Zooms in as the move proceeds: 0 gives 60 degrees, 0.5 gives 45 and 1 gives 30.
    player_->SetFOV(60.0F - 30.0F * value);
}

void RunTask::OnPhysicsStep(float deltaTime) {
    (void)deltaTime;
    if (!chasePending_) {
        return;
    }
    // Cleared before the lookups, so a request is spent even when there is no monster or player.
    chasePending_ = false;
    Game* game = Game::GetInstance();
    Monster* monster = game == nullptr ? nullptr : game->GetMonster();
    if (monster != nullptr && player_ != nullptr) {
        monster->BeginChase(*player_, kEndlessChase);
        monster->SetChasingSpeed(kChasingSpeed);
    }
}

}  // namespace game
