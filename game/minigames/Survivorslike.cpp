#include "game/minigames/Survivorslike.h"

#include <algorithm>
#include <string>

#include "engine/content/ContentError.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/scene/Node.h"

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

Survivorslike::Survivorslike() : MinigameCollectBase("Killed") {}
Survivorslike::~Survivorslike() = default;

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
    ForgetPush();
    if (IsGameOver()) {
        // A new screen's game is a fresh hunt: the kills of the last one do not carry over.
        ResetCount();
        UpdateTask();
        characterTransform->SetLocalPosition({spawnPoint.x, spawnPoint.y, 0.0F});
        StopCharacter();
    } else {
        SetTitleText("");
    }
    MinigameBase::LinkPlayer(player, screen);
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

void Survivorslike::OnWin() {
    // A touch while no hunt runs (won, or the view flying out after a pause) is no kill: Collect counts
    // only while a level runs.
    if (Collect()) {
        StopCharacter();
        MinigameBase::OnWin();
    }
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
