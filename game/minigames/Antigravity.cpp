#include "game/minigames/Antigravity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/content/ContentError.h"
#include "engine/core/Random.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Data.h"
#include "game/minigames/CharacterCollider.h"
#include "game/minigames/GravityFlight.h"
#include "game/player/PlayerInput.h"

namespace game {
namespace {

// Past this height the character has left the play area (its damage strips lie just beyond).
constexpr float kPlayHalfHeight = 4.9F;
constexpr std::size_t kTaskLineRoom = 32;
// The character's picture, a child of its node, turned over with the pull.
constexpr const char* kFigure = "Figure";

void Require(const engine::Component& owner, bool present, const std::string& field) {
    if (present) {
        return;
    }
    const engine::Node& node = owner.GetNode();
    throw engine::ContentError("scenes/" + node.GetSceneName() + ".json",
                               node.GetPath() + "/Antigravity/" + field, "missing " + field);
}

// Writes the time left with two decimals into `out`, reusing its room.
void FormatTaskLine(float surviveTime, std::string& out) {
    std::array<char, kTaskLineRoom> buffer{};
    const int length = std::snprintf(buffer.data(), buffer.size(), "Time left: %.2f", surviveTime);
    out.assign(buffer.data(),
               static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(kTaskLineRoom) - 1)));
}

}  // namespace

Antigravity::Antigravity() {
    taskLine_.reserve(kTaskLineRoom);
}
Antigravity::~Antigravity() = default;

Antigravity::Difficulty Antigravity::DifficultyFor(int difficulty) {
    switch (difficulty) {
        case 0:
            return {3.0F, 8.0F, 20.0F, -10.0F};
        case 1:
            return {4.0F, 6.0F, 30.0F, -10.0F};
        default:
            return {5.0F, 4.0F, 40.0F, -15.0F};
    }
}

std::string Antigravity::TaskLine(float surviveTime) {
    std::string line;
    FormatTaskLine(surviveTime, line);
    return line;
}

void Antigravity::DescribeFields(engine::FieldVisitor& fields) {
    MinigameBase::DescribeFields(fields);
    fields("characterTransform", characterTransform);
    fields("characterRigidbody", characterRigidbody);
    fields("spawnPoint", spawnPoint);
    fields("root", root);
    fields("obstacles", obstacles);
    fields("speed", speed);
    fields("spaceBetween", spaceBetween);
}

void Antigravity::OnCreate() {
    MinigameBase::OnCreate();
    Require(*this, static_cast<bool>(characterTransform), "characterTransform");
    Require(*this, static_cast<bool>(characterRigidbody), "characterRigidbody");
    Require(*this, static_cast<bool>(root), "root");
    Require(*this, !obstacles.empty(), "obstacles (at least one)");
    for (std::size_t i = 0; i < obstacles.size(); ++i) {
        Require(*this, static_cast<bool>(obstacles[i]), "obstacles/" + std::to_string(i));
    }
    figure_ = characterTransform->Find(kFigure);
}

void Antigravity::LinkPlayer(Player& player, ScreenWithMinigame& screen) {
    if (IsGameOver()) {
        characterTransform->SetLocalPosition({spawnPoint.x, spawnPoint.y, 0.0F});
        SetupLevel();
    } else {
        BeginCountdown();
    }
    MinigameBase::LinkPlayer(player, screen);
}

void Antigravity::SetupLevel() {
    BeginAfterTitle(evaluator_, [this] { BeginCountdown(); });
    const Data* data = Data::GetInstance();
    ApplyDifficulty(data != nullptr ? data->GetDifficulty() : 1);
    UpdateTask();
    rootPosition_ = glm::vec2(0.0F);
    root->SetLocalPosition({rootPosition_.x, rootPosition_.y, 0.0F});
    // The first slab is always below the middle line, so that the run starts falling onto it.
    for (std::size_t i = 0; i < obstacles.size(); ++i) {
        const bool up = i > 0 && GetWorld().GetRandom().Range(0, 10) < 5;
        const float x = kFirstObstacleX + spaceBetween * static_cast<float>(i);
        obstacles[i]->SetLocalPosition({x, DrawHeight(up), 0.0F});
    }
    StopCharacter();
    ShowPull();
}

void Antigravity::ApplyDifficulty(int difficulty) {
    const Difficulty level = DifficultyFor(difficulty);
    speed = level.speed;
    spaceBetween = level.spaceBetween;
    surviveTime_ = level.surviveTime;
    gravity_.y = level.gravityY;
}

float Antigravity::DrawHeight(bool up) {
    const float height = GetWorld().GetRandom().Range(kMinHeight, kMaxHeight);
    return up ? height : -height;
}

void Antigravity::BeginCountdown() {
    RunCountdown(evaluator_, kStartWord);
}

void Antigravity::UpdateTask() {
    FormatTaskLine(surviveTime_, taskLine_);
    SetTaskText(taskLine_);
}

bool Antigravity::Tick(float deltaTime) {
    if (!MinigameBase::Tick(deltaTime)) {
        return false;
    }
    if (evaluator_.IsEvaluate()) {
        evaluator_.Update(deltaTime);
        return false;
    }
    HandleJump();
    TickGameLoop(deltaTime);
    ShowPull();
    return true;
}

void Antigravity::ShowPull() {
    if (figure_ == nullptr) {
        return;
    }
    // The figure stands on its feet the way it is pulled: upside down under a slab.
    glm::vec3 scale = figure_->GetLocalScale();
    const float upright = gravity_.y > 0.0F ? -std::abs(scale.y) : std::abs(scale.y);
    if (scale.y != upright) {
        scale.y = upright;
        figure_->SetLocalScale(scale);
    }
}

void Antigravity::HandleJump() {
    PlayerInput* input = GetInput();
    // A press that cannot flip yet stays pending until the character touches a slab.
    if (input == nullptr || !isCanJump_ || !input->isJumpingButtonPressed) {
        return;
    }
    gravity_ = -gravity_;
    isCanJump_ = false;
    input->isJumpingButtonPressed = false;
}

void Antigravity::TickGameLoop(float deltaTime) {
    rootPosition_.x -= speed * deltaTime;
    root->SetLocalPosition({rootPosition_.x, rootPosition_.y, 0.0F});
    // The pull acts over the whole frame: given as the momentum it adds, it does not depend on how many
    // physics steps the frame took.
    characterRigidbody->AddForce(gravity_ * deltaTime, engine::ForceMode2D::Impulse);
    surviveTime_ -= deltaTime;
    UpdateTask();
    if (surviveTime_ < 0.0F) {
        OnWin();
    }
}

void Antigravity::OnObstacleCollide(engine::Node& obstacle) {
    // Only the slabs that come round again; anything else that scrolls out (the starting floor) stays
    // gone until the next level.
    const bool cycles =
        std::any_of(obstacles.begin(), obstacles.end(),
                    [&obstacle](const engine::NodeRef& each) { return each.get() == &obstacle; });
    if (!cycles) {
        return;
    }
    const bool up = GetWorld().GetRandom().Range(0, 10) < 5;
    const float x = obstacle.GetLocalPosition().x + spaceBetween * static_cast<float>(obstacles.size());
    obstacle.SetLocalPosition({x, DrawHeight(up), 0.0F});
}

void Antigravity::OnCharacterCollide() {
    isCanJump_ = true;
}

void Antigravity::OnDamage() {
    // The edge of the play area.
    TakeLife();
}

void Antigravity::StopCharacter() {
    characterRigidbody->SetVelocity(glm::vec2(0.0F));
}

glm::vec2 Antigravity::GetCharacterPosition() const {
    return InPlayArea(*characterTransform);
}

void Antigravity::AddSlab(GravityFlight& flight, const engine::Node& slab) const {
    const engine::BoxCollider2D* box = slab.GetComponent<engine::BoxCollider2D>();
    if (box == nullptr) {
        return;
    }
    const glm::vec2 scale = glm::abs(glm::vec2(slab.GetLocalScale()));
    const glm::vec2 centre =
        glm::vec2(GetNode().InverseTransformPoint(slab.GetWorldPosition())) + box->GetOffset() * scale;
    glm::vec2 half = box->GetShape().size * scale * 0.5F;
    // Rounded ends are circles on children of the slab: they make it that much longer.
    for (std::size_t i = 0; i < slab.GetChildCount(); ++i) {
        const engine::Node& end = slab.GetChild(i);
        if (const engine::CircleCollider2D* circle = end.GetComponent<engine::CircleCollider2D>()) {
            const float reach = std::abs(end.GetLocalPosition().x * scale.x) + circle->GetShape().radius;
            half.x = std::max(half.x, reach);
        }
    }
    flight.AddSlab(centre, half);
}

bool Antigravity::PlanFlip(const GravityFlight::Choices& choices) const {
    constexpr float kStep = GravityFlight::kFlipStep;
    if (choices.withoutFlip >= GravityFlight::kPlanHorizon) {
        plannedFlip_ = -1.0F;
        return false;
    }
    // A flip chosen earlier stands while it still works: the look ahead sees only from now on, so a
    // window of good flip times is picked once, in its middle, rather than put off frame after frame
    // until its last moment.
    const int planned =
        plannedFlip_ < 0.0F ? -1 : static_cast<int>(std::lround((plannedFlip_ - lifetime) / kStep));
    if (planned < 0 || !choices.Works(planned)) {
        const int pick = choices.Pick();
        if (pick < 0) {
            plannedFlip_ = -1.0F;
            return false;
        }
        plannedFlip_ = lifetime + static_cast<float>(pick) * kStep;
    }
    if (plannedFlip_ - lifetime > 0.5F * kStep) {
        return false;
    }
    plannedFlip_ = -1.0F;
    return true;
}

MinigameInput Antigravity::GetScriptedInput(bool toLose) const {
    MinigameInput input;
    if (!IsPlaying() || evaluator_.IsEvaluate() || !isCanJump_) {
        plannedFlip_ = -1.0F;
        return input;
    }
    const engine::CircleCollider2D* body = characterTransform->GetComponent<engine::CircleCollider2D>();
    GravityFlight flight(speed, body != nullptr ? body->GetShape().radius : 0.3F, kPlayHalfHeight);
    for (std::size_t i = 0; i < root->GetChildCount(); ++i) {
        const engine::Node& slab = root->GetChild(i);
        if (slab.IsActiveInHierarchy() && slab.CompareTag(CharacterCollider::kObstacleTag)) {
            AddSlab(flight, slab);
        }
    }
    const glm::vec2 at = GetCharacterPosition();
    const float vy = characterRigidbody->GetVelocity().y;
    const float mass = std::max(characterRigidbody->GetMass(), 0.001F);
    const float accel = gravity_.y / mass;
    if (toLose) {
        // Flips whenever the flip would end off a slab.
        input.jump = flight.Follow(at, vy, -accel, -1) == GravityFlight::Outcome::Falls;
        return input;
    }
    const int support = flight.SupportOf(at, accel);
    input.jump = PlanFlip(flight.Choose(at, vy, accel, support));
    return input;
}

}  // namespace game
