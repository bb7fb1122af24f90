#include "game/minigames/Collector.h"

#include <algorithm>
#include <string>

#include "engine/content/ContentError.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/scene/Node.h"
#include "game/core/Data.h"
#include "game/cutscenes/Storyboard.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"

namespace game {
namespace {

// The scripted player's steering: pull toward the star, brake with the speed it already has.
constexpr float kSteerPull = 2.0F;
constexpr float kSteerBrake = 0.5F;
// Deeper than this in the star, the star came back to the same spot under the character: it has to step
// out of the star (farther than kOutOfStar) and come back in.
constexpr float kInsideStar = 0.45F;
constexpr float kOutOfStar = 1.0F;

void Require(const engine::Component& owner, bool present, const std::string& field) {
    if (present) {
        return;
    }
    const engine::Node& node = owner.GetNode();
    throw engine::ContentError("scenes/" + node.GetSceneName() + ".json",
                               node.GetPath() + "/Collector/" + field, "missing " + field);
}

}  // namespace

Collector::Difficulty Collector::DifficultyFor(int difficulty) {
    switch (difficulty) {
        case 0:
            return {4, 300.0F};
        case 1:
            return {8, 400.0F};
        default:
            return {16, 500.0F};
    }
}

Collector::Collector() : MinigameCollectBase("Collected") {}

void Collector::OnCreate() {
    MinigameBase::OnCreate();
    Require(*this, static_cast<bool>(characterTransform), "characterTransform");
    Require(*this, static_cast<bool>(characterRigidbody), "characterRigidbody");
    Require(*this, static_cast<bool>(winObstacle), "winObstacle");
    Require(*this, !winSpawnPoints.empty(), "winSpawnPoints (at least one spot for the star)");
}

void Collector::LinkPlayer(Player& player, ScreenWithMinigame& screen) {
    if (IsGameOver()) {
        SetupLevel();
    } else {
        // Back from a pause: no countdown, the game goes on at once.
        SetTitleText("");
    }
    MinigameBase::LinkPlayer(player, screen);
}

void Collector::SetupLevel() {
    characterTransform->SetLocalPosition({spawnPoint.x, spawnPoint.y, 0.0F});
    StopCharacter();
    ResetCount();
    finishing_ = false;
    const Data* data = Data::GetInstance();
    ApplyDifficulty(data != nullptr ? data->GetDifficulty() : 1);
    UpdateTask();
}

void Collector::ApplyDifficulty(int difficulty) {
    const Difficulty level = DifficultyFor(difficulty);
    collectToWin = level.collectToWin;
    characterSpeed = level.characterSpeed;
}

bool Collector::Tick(float deltaTime) {
    if (!MinigameBase::Tick(deltaTime) || !IsControlsEnabled()) {
        return false;
    }
    // The last star is in: the character waits for the dialogue.
    if (!finishing_) {
        HandleMove(deltaTime);
    }
    return true;
}

void Collector::OnWin() {
    // A star touched while no level runs (paused and flying out) or after the last one counts nothing.
    if (finishing_ || !Collect()) {
        return;
    }
    StopCharacter();
    SetVirtualInputShown(false);
    // The win itself waits for the dialogue's end: it tells the story that a game was won, and a task
    // that then shows a dialogue of its own would otherwise take the screen from this one at once.
    finishing_ = true;
    if (Storyboard* storyboard = Storyboard::GetInstance()) {
        storyboard->Show(kCutscene, [this] { OnEnd(); });
    } else {
        OnEnd();
    }
}

void Collector::OnEnd() {
    if (!finishing_) {
        return;
    }
    finishing_ = false;
    SetVirtualInputShown(true);
    MinigameBase::OnWin();
    Player* player = GetPlayer();
    if (player != nullptr && player->GetLinkedMinigame() != nullptr) {
        player->GetLinkedMinigame()->ForceExit(false);
    }
}

void Collector::OnExit() {
    // Escape while the dialogue shows: the game is won already, only the dialogue is still to read.
    if (finishing_) {
        StopCharacter();
        return;
    }
    MinigameCollectBase::OnExit();
}

void Collector::SetVirtualInputShown(bool shown) {
    Player* player = GetPlayer();
    PlayerInput* input = player != nullptr ? player->GetInput() : GetInput();
    if (input == nullptr) {
        return;
    }
    if (shown) {
        input->ShowVirtualInput(true);
    } else {
        input->HideVirtualInput(true);
    }
}

MinigameInput Collector::GetScriptedInput(bool toLose) const {
    MinigameInput input;
    // A collector cannot be lost: a player out to lose just stands still.
    if (toLose || finishing_ || !IsControlsEnabled()) {
        return input;
    }
    const glm::vec2 toStar = GetTargetPosition() - GetCharacterPosition();
    const float distance = glm::length(toStar);
    if (distance < kInsideStar) {
        scriptedStepsOut_ = true;
    } else if (distance > kOutOfStar) {
        scriptedStepsOut_ = false;
    }
    glm::vec2 steer = toStar * kSteerPull - characterRigidbody->GetVelocity() * kSteerBrake;
    if (scriptedStepsOut_) {
        // Towards the middle of the play area, where no star spot is.
        steer = -GetCharacterPosition() * kSteerPull;
    }
    const float length = glm::length(steer);
    if (length > 1.0F) {
        steer /= length;
    }
    input.move = steer;
    return input;
}

}  // namespace game
