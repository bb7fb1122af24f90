#include "game/minigames/Survivorslike.h"

#include <algorithm>
#include <string>

#include "engine/content/ContentError.h"
#include "engine/core/Random.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace game {
namespace {

// The largest a collider on the node reaches from its centre, in the node's parent's units.
float Reach(const engine::Node& node) {
    const glm::vec3 scale = glm::abs(node.GetLocalScale());
    const float grow = std::max(scale.x, scale.y);
    if (const auto* circle = node.GetComponent<engine::CircleCollider2D>()) {
        return circle->GetShape().radius * grow;
    }
    if (const auto* box = node.GetComponent<engine::BoxCollider2D>()) {
        return 0.5F * std::min(box->GetShape().size.x, box->GetShape().size.y) * grow;
    }
    return 0.0F;
}

}  // namespace

Survivorslike::Survivorslike() = default;
Survivorslike::~Survivorslike() = default;

void Survivorslike::DescribeFields(engine::FieldVisitor& fields) {
    MinigameBase::DescribeFields(fields);
    fields("characterTransform", characterTransform);
    fields("characterRigidbody", characterRigidbody);
    fields("spawnPoint", spawnPoint);
    fields("characterSpeed", characterSpeed);
    fields("winObstacle", winObstacle);
    fields("collectToWin", collectToWin);
    fields("winSpawnPoints", winSpawnPoints);
}

void Survivorslike::OnCreate() {
    MinigameBase::OnCreate();
    const auto require = [this](bool present, const std::string& field, const std::string& what) {
        if (present) {
            return;
        }
        const engine::Node& node = GetNode();
        throw engine::ContentError("scenes/" + node.GetSceneName() + ".json",
                                   node.GetPath() + "/Survivorslike/" + field, what);
    };
    require(static_cast<bool>(characterTransform), "characterTransform", "missing characterTransform");
    require(static_cast<bool>(characterRigidbody), "characterRigidbody", "missing characterRigidbody");
    require(static_cast<bool>(winObstacle), "winObstacle", "missing winObstacle");
    require(!winSpawnPoints.empty(), "winSpawnPoints", "no spot for the prey: winSpawnPoints is empty");
    require(collectToWin >= 1, "collectToWin",
            "collectToWin is " + std::to_string(collectToWin) + ", at least one kill must win");
}

void Survivorslike::LinkPlayer(Player& player, ScreenWithMinigame& screen) {
    // A visit cut short (the scream) leaves its last push behind; the body lost its speed with it.
    push_ = glm::vec2(0.0F);
    if (IsGameOver()) {
        // A new screen's game is a fresh hunt: the kills of the last one do not carry over.
        collected = 0;
        UpdateTask();
        characterTransform->SetLocalPosition({spawnPoint.x, spawnPoint.y, 0.0F});
        StopCharacter();
    } else {
        SetTitleText("");
    }
    MinigameBase::LinkPlayer(player, screen);
}

void Survivorslike::UpdateTask() {
    SetTaskText("Killed: " + std::to_string(collected) + "/" + std::to_string(collectToWin));
    if (collected < collectToWin) {
        RepositionObstacle();
    }
}

void Survivorslike::RepositionObstacle() {
    const int count = static_cast<int>(winSpawnPoints.size());
    const glm::vec2 spot = winSpawnPoints[static_cast<std::size_t>(GetWorld().GetRandom().Range(0, count))];
    winObstacle->SetLocalPosition({spot.x, spot.y, 0.0F});
}

bool Survivorslike::Tick(float deltaTime) {
    if (!MinigameBase::Tick(deltaTime) || !IsControlsEnabled()) {
        return false;
    }
    ProcessInput(deltaTime);
    FollowTarget(deltaTime);
    return true;
}

void Survivorslike::ProcessInput(float deltaTime) {
    // The jump button has no use here.
    TakeJump();
    HandleMove(deltaTime);
}

void Survivorslike::HandleMove(float deltaTime) {
    const glm::vec2 move = MoveAxes() * deltaTime;
    if (move != glm::vec2(0.0F)) {
        // Each frame's push adds up until the next physics step takes it, so the push does not depend on
        // the frame rate: a second of frames adds up to a second of force.
        push_ += move * characterSpeed;
    }
}

void Survivorslike::OnPhysicsStep(float deltaTime) {
    (void)deltaTime;
    if (push_ != glm::vec2(0.0F)) {
        characterRigidbody->AddForce(push_);
        push_ = glm::vec2(0.0F);
    }
}

void Survivorslike::StopCharacter() {
    // A push not yet taken by a step would start the hunter again.
    push_ = glm::vec2(0.0F);
    characterRigidbody->SetVelocity(glm::vec2(0.0F));
}

void Survivorslike::OnWin() {
    // A touch while no hunt runs (won, or the view flying out after a pause) is no kill.
    if (!IsPlaying()) {
        return;
    }
    collected += 1;
    UpdateTask();
    if (collected >= collectToWin) {
        StopCharacter();
        MinigameBase::OnWin();
    }
}

void Survivorslike::OnExit() {
    StopCharacter();
    MinigameBase::OnExit();
}

glm::vec2 Survivorslike::GetCharacterPosition() const {
    const glm::vec3 at = characterTransform->GetLocalPosition();
    return {at.x, at.y};
}

glm::vec2 Survivorslike::GetTargetPosition() const {
    const glm::vec3 at = winObstacle->GetLocalPosition();
    return {at.x, at.y};
}

glm::vec3 Survivorslike::GetCameraGoal() const {
    return cameraTarget ? FollowPoint(*cameraTarget, cameraBounds) : glm::vec3(0.0F);
}

glm::vec3 Survivorslike::GetCameraPosition() const {
    return cameraTransform ? cameraTransform->GetLocalPosition() : glm::vec3(0.0F);
}

float Survivorslike::TouchDistance() const {
    return Reach(*characterTransform) + Reach(*winObstacle);
}

MinigameInput Survivorslike::GetScriptedInput(bool toLose) const {
    MinigameInput input;
    if (toLose || !IsControlsEnabled()) {
        return input;
    }
    const glm::vec2 toTarget = GetTargetPosition() - GetCharacterPosition();
    const float distance = glm::length(toTarget);
    if (distance <= 1e-4F) {
        // Standing on the prey's spot: step off, so that coming back is a new touch.
        input.move = glm::vec2(0.0F, -1.0F);
        return input;
    }
    const glm::vec2 direction = toTarget / distance;
    // Already touching a prey that came back to the same spot: out of it first, then in again, so that
    // the touch begins anew. Elsewhere, straight at it.
    input.move = distance < TouchDistance() ? -direction : direction;
    return input;
}

}  // namespace game
