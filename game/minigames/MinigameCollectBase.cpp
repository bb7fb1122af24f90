/*
 * Turns the move axes of each frame into force on a 2D body and counts touches of a target that
 * moves between spots. HandleMove adds to a pending push, and the next OnPhysicsStep hands the sum
 * to the body and clears it. Collect raises the count and calls UpdateTask, which writes the task
 * line and moves the target only while more touches are needed.
 */
#include "game/minigames/MinigameCollectBase.h"

#include <string>

#include "engine/core/Random.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace game {

MinigameCollectBase::MinigameCollectBase(const char* countLabel) : countLabel_(countLabel) {}
MinigameCollectBase::~MinigameCollectBase() = default;

void MinigameCollectBase::DescribeFields(engine::FieldVisitor& fields) {
    MinigameBase::DescribeFields(fields);
    fields("characterTransform", characterTransform);
    fields("characterRigidbody", characterRigidbody);
    fields("spawnPoint", spawnPoint);
    fields("characterSpeed", characterSpeed);
    fields("winObstacle", winObstacle);
    fields("collectToWin", collectToWin);
    fields("winSpawnPoints", winSpawnPoints);
}

void MinigameCollectBase::OnPhysicsStep(float deltaTime) {
    (void)deltaTime;
    // Kept until the step, so that stopping the character also drops what the frames had asked for.
    if (push_ != glm::vec2(0.0F)) {
        characterRigidbody->AddForce(push_);
        push_ = glm::vec2(0.0F);
    }
}

void MinigameCollectBase::StopCharacter() {
    // A push not yet taken by a step would start the character again.
    push_ = glm::vec2(0.0F);
    characterRigidbody->SetVelocity(glm::vec2(0.0F));
}

void MinigameCollectBase::HandleMove(float deltaTime) {
    const glm::vec2 move = MoveAxes() * deltaTime;
    if (move != glm::vec2(0.0F)) {
        // Scaled by the frame's time: with characterSpeed 2 and a full axis, 50 frames of 0.02 s
        // and 100 frames of 0.01 s both add up to 2.
        push_ += move * characterSpeed;
    }
}

void MinigameCollectBase::UpdateTask() {
    SetTaskText(std::string(countLabel_) + ": " + std::to_string(collected_) + "/" +
                std::to_string(collectToWin));
    // The touch that completes the count, 5 of 5, leaves the target where it stands.
    if (collected_ < collectToWin) {
        RepositionObstacle();
    }
}

bool MinigameCollectBase::Collect() {
    if (!IsPlaying()) {
        return false;
    }
    collected_ += 1;
    UpdateTask();
    return collected_ >= collectToWin;
}

void MinigameCollectBase::RepositionObstacle() {
    const int count = static_cast<int>(winSpawnPoints.size());
    // The index is used unchecked, so winSpawnPoints needs at least one entry before the first
    // UpdateTask.
    const glm::vec2 spot = winSpawnPoints[static_cast<std::size_t>(GetWorld().GetRandom().Range(0, count))];
    winObstacle->SetLocalPosition({spot.x, spot.y, 0.0F});
}

glm::vec2 MinigameCollectBase::GetCharacterPosition() const {
    const glm::vec3 at = characterTransform->GetLocalPosition();
    return {at.x, at.y};
}

glm::vec2 MinigameCollectBase::GetTargetPosition() const {
    const glm::vec3 at = winObstacle->GetLocalPosition();
    return {at.x, at.y};
}

}  // namespace game
