#include "game/minigames/Collector.h"

#include <algorithm>
#include <string>

#include "engine/content/ContentError.h"
#include "engine/core/Random.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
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

void Collector::DescribeFields(engine::FieldVisitor& fields) {
    MinigameBase::DescribeFields(fields);
    fields("characterTransform", characterTransform);
    fields("characterRigidbody", characterRigidbody);
    fields("spawnPoint", spawnPoint);
    fields("characterSpeed", characterSpeed);
    fields("winObstacle", winObstacle);
    fields("collectToWin", collectToWin);
    fields("winSpawnPoints", winSpawnPoints);
}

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
    collected_ = 0;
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

void Collector::UpdateTask() {
    SetTaskText("Collected: " + std::to_string(collected_) + "/" + std::to_string(collectToWin));
    if (collected_ < collectToWin) {
        RepositionObstacle();
    }
}

void Collector::RepositionObstacle() {
    const int count = static_cast<int>(winSpawnPoints.size());
    const glm::vec2 spot = winSpawnPoints[static_cast<std::size_t>(GetWorld().GetRandom().Range(0, count))];
    winObstacle->SetLocalPosition({spot.x, spot.y, 0.0F});
}

bool Collector::Tick(float deltaTime) {
    if (!MinigameBase::Tick(deltaTime) || !IsControlsEnabled()) {
        return false;
    }
    HandleMove(deltaTime);
    return true;
}

void Collector::HandleMove(float deltaTime) {
    if (finishing_) {
        return;
    }
    const glm::vec2 move = MoveAxes() * deltaTime;
    if (move != glm::vec2(0.0F)) {
        push_ += move * characterSpeed;
    }
}

void Collector::OnPhysicsStep(float dt) {
    (void)dt;
    // Kept until the step, so that stopping the character also drops what the frame had asked for.
    if (push_ != glm::vec2(0.0F)) {
        characterRigidbody->AddForce(push_);
        push_ = glm::vec2(0.0F);
    }
}

void Collector::StopCharacter() {
    push_ = glm::vec2(0.0F);
    characterRigidbody->SetVelocity({0.0F, 0.0F});
}

void Collector::OnWin() {
    // A star touched while no level runs (paused and flying out) or after the last one counts nothing.
    if (!IsPlaying() || finishing_) {
        return;
    }
    collected_ += 1;
    UpdateTask();
    if (collected_ < collectToWin) {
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
    StopCharacter();
    // Escape while the dialogue shows: the game is won already, only the dialogue is still to read.
    if (finishing_) {
        return;
    }
    MinigameBase::OnExit();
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

glm::vec2 Collector::GetCharacterPosition() const {
    const glm::vec3 at = characterTransform->GetLocalPosition();
    return {at.x, at.y};
}

glm::vec2 Collector::GetTargetPosition() const {
    const glm::vec3 at = winObstacle->GetLocalPosition();
    return {at.x, at.y};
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
