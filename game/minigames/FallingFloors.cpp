#include "game/minigames/FallingFloors.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/content/ContentError.h"
#include "engine/core/Random.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Data.h"
#include "game/minigames/CharacterCollider.h"

namespace game {
namespace {

constexpr float kDefaultRadius = 0.35F;

// What the scripted player keeps to. Heights are of the character's feet over a platform's top.
constexpr float kStanding = 0.25F;    // feet this close over a top stand on it (it sinks in steps)
constexpr float kAbove = 0.05F;       // a top this far over the feet is still under them
constexpr float kLanding = 2.0F;      // feet this close over a top, not rising fast: coming down on it
constexpr float kFastRise = 7.0F;     // rising faster than this: just jumped
constexpr float kBeside = 0.25F;      // room between the character and the platform it jumps past
constexpr float kClear = 0.08F;       // the least of that room for a jump from where it stands
constexpr float kEdge = 0.1F;         // how far in from an edge a running jump leaves
constexpr float kRunUp = 0.9F;        // the run before a jump from an edge
constexpr float kInside = 0.25F;      // how far in from an edge it lands
constexpr float kStandInside = 0.1F;  // how far in from an edge it stands to jump
constexpr float kHeadroom = 0.8F;     // room kept under the top of the picture (the spikes)
constexpr float kOvershoot = 0.3F;    // in the air it pushes on past the point it makes for
constexpr float kAtPoint = 0.2F;
constexpr float kSteer = 3.0F;
constexpr float kDamp = 0.5F;

[[noreturn]] void Refuse(const engine::Component& owner, const std::string& field, const std::string& fault) {
    const engine::Node& node = owner.GetNode();
    throw engine::ContentError("scenes/" + node.GetSceneName() + ".json",
                               node.GetPath() + "/FallingFloors/" + field, fault);
}

void Require(const engine::Component& owner, bool present, const std::string& field,
             const std::string& fault) {
    if (!present) {
        Refuse(owner, field, fault);
    }
}

// The stick toward `target`, full a little way off, easing in as the character comes near.
float SteerTo(float x, float velocity, float target) {
    return std::clamp(kSteer * (target - x) - kDamp * velocity, -1.0F, 1.0F);
}

}  // namespace

FallingFloors::FallingFloors() = default;
FallingFloors::~FallingFloors() = default;

FallingFloors::Difficulty FallingFloors::DifficultyFor(int difficulty) {
    switch (difficulty) {
        case 0:
            return {1.0F, 4, 3.0F};
        case 1:
            return {1.0F, 8, 2.0F};
        default:
            return {1.5F, 8, 1.75F};
    }
}

void FallingFloors::DescribeFields(engine::FieldVisitor& fields) {
    MinigameBase::DescribeFields(fields);
    fields("characterTransform", characterTransform);
    fields("characterRigidbody", characterRigidbody);
    fields("spawnPoint", spawnPoint);
    fields("characterSpeed", characterSpeed);
    fields("jumpForce", jumpForce);
    fields("root", root);
    fields("floors", floors);
    fields("currentLifes", currentLifes);
}

void FallingFloors::OnCreate() {
    MinigameBase::OnCreate();
    Require(*this, static_cast<bool>(characterTransform), "characterTransform", "missing characterTransform");
    Require(*this, static_cast<bool>(characterRigidbody), "characterRigidbody", "missing characterRigidbody");
    Require(*this, static_cast<bool>(root), "root", "missing root");
    Require(*this, !floors.empty(), "floors", "no platforms: the column needs at least one");
    floorBodies_.clear();
    floorHalfSizes_.clear();
    for (std::size_t i = 0; i < floors.size(); ++i) {
        const std::string place = "floors/" + std::to_string(i);
        Require(*this, static_cast<bool>(floors[i]), place, "missing platform");
        engine::Node& floor = *floors[i];
        Require(*this, floor.GetParent() == root.get(), place,
                "a platform sinks only as a child of the root");
        // The bottom line reports only what moves: a platform needs a body of its own.
        auto* body = floor.GetComponent<engine::RigidBody2D>();
        Require(*this, body != nullptr, place, "a platform needs a RigidBody2D");
        Require(*this, floor.CompareTag(CharacterCollider::kObstacleTag), place,
                std::string("a platform is tagged ") + CharacterCollider::kObstacleTag);
        const auto* collider = floor.GetComponent<engine::Collider2D>();
        if (collider == nullptr) {
            Refuse(*this, place, "a platform needs a collider");
        }
        const engine::Collider2DShape shape = collider->GetShape();
        const glm::vec2 size =
            shape.kind == engine::Collider2DShape::Kind::Box ? shape.size : glm::vec2(shape.radius * 2.0F);
        floorBodies_.push_back(body);
        floorHalfSizes_.push_back(glm::abs(size * glm::vec2(floor.GetLocalScale())) * 0.5F);
    }
    counted_.assign(floors.size(), false);
}

void FallingFloors::LinkPlayer(Player& player, ScreenWithMinigame& screen) {
    if (IsGameOver()) {
        characterTransform->SetLocalPosition({spawnPoint.x, spawnPoint.y, 0.0F});
        SetupLevel();
    } else {
        BeginCountdown();
    }
    MinigameBase::LinkPlayer(player, screen);
}

void FallingFloors::SetupLevel() {
    BeginAfterTitle(evaluator_, [this] { BeginCountdown(); });
    passed_ = 0;
    const Data* data = Data::GetInstance();
    ApplyDifficulty(data != nullptr ? data->GetDifficulty() : 1);
    // The count is written once the level knows how many platforms it needs.
    UpdateTask();
    rootPosition_ = glm::vec2(0.0F);
    root->SetLocalPosition({rootPosition_.x, rootPosition_.y, 0.0F});
    for (std::size_t i = 0; i < floors.size(); ++i) {
        const float x = i == 0 ? 0.0F : RandomOffset();
        floors[i]->SetLocalPosition({x, kFirstFloorY + floorHeight * static_cast<float>(i), 0.0F});
    }
    counted_.assign(floors.size(), false);
}

void FallingFloors::ApplyDifficulty(int difficulty) {
    const Difficulty level = DifficultyFor(difficulty);
    speed = level.speed;
    passToWin = level.passToWin;
    randomRange = level.randomRange;
    floorHeight = kFloorHeight;
}

float FallingFloors::RandomOffset() {
    return GetWorld().GetRandom().Range(-randomRange, randomRange);
}

void FallingFloors::BeginCountdown() {
    RunCountdown(evaluator_, kStartWord);
}

void FallingFloors::UpdateTask() {
    SetTaskText("Passed: " + std::to_string(passed_) + "/" + std::to_string(passToWin));
}

bool FallingFloors::Tick(float deltaTime) {
    if (!MinigameBase::Tick(deltaTime)) {
        return false;
    }
    if (evaluator_.IsEvaluate()) {
        HoldCharacter(true);
        evaluator_.Update(deltaTime);
        return false;
    }
    HoldCharacter(false);
    HandleJump();
    HandleMove(deltaTime);
    TickGameLoop(deltaTime);
    return true;
}

void FallingFloors::HandleJump() {
    // No ground check: every press pushes, in the air too.
    if (TakeJump()) {
        characterRigidbody->AddForce({0.0F, jumpForce}, engine::ForceMode2D::Impulse);
    }
}

void FallingFloors::HandleMove(float deltaTime) {
    const float push = MoveAxes().x * deltaTime;
    if (push != 0.0F) {
        characterRigidbody->AddForce({push * characterSpeed, 0.0F}, engine::ForceMode2D::Force);
    }
}

void FallingFloors::TickGameLoop(float deltaTime) {
    rootPosition_.y -= speed * deltaTime;
    root->SetLocalPosition({rootPosition_.x, rootPosition_.y, 0.0F});
    // The platforms go where the root takes them: what the character's landings gave them is dropped.
    for (engine::RigidBody2D* body : floorBodies_) {
        body->SetVelocity(glm::vec2(0.0F));
    }
}

void FallingFloors::HoldCharacter(bool hold) {
    if (characterRigidbody->IsSimulated() == !hold) {
        return;
    }
    characterRigidbody->SetSimulated(!hold);
}

void FallingFloors::StopCharacter() {
    characterRigidbody->SetVelocity(glm::vec2(0.0F));
    HoldCharacter(true);
}

int FallingFloors::FloorIndex(const engine::Node& node) const {
    for (std::size_t i = 0; i < floors.size(); ++i) {
        if (floors[i].get() == &node) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void FallingFloors::OnObstacleCollide(engine::Node& obstacle) {
    // Only the column's own platforms count, each once a trip, and only while a level runs.
    const int index = FloorIndex(obstacle);
    if (!IsPlaying() || index < 0 || counted_[static_cast<std::size_t>(index)]) {
        return;
    }
    counted_[static_cast<std::size_t>(index)] = true;
    passed_ += 1;
    if (passed_ == passToWin) {
        OnWin();
        return;
    }
    const int count = static_cast<int>(floors.size());
    if (passToWin - count >= passed_) {
        const glm::vec3 at = obstacle.GetLocalPosition();
        obstacle.SetLocalPosition({RandomOffset(), at.y + floorHeight * static_cast<float>(count), 0.0F});
        counted_[static_cast<std::size_t>(index)] = false;
    }
    UpdateTask();
}

void FallingFloors::OnDamage() {
    // The pit or the spikes; after a win or a loss the character may still fall into the pit while the
    // view flies out, which costs nothing.
    TakeLife();
}

glm::vec2 FallingFloors::GetCharacterPosition() const {
    return InPlayArea(*characterTransform);
}

glm::vec2 FallingFloors::GetFloorPosition(std::size_t index) const {
    return InPlayArea(*floors[index]);
}

glm::vec2 FallingFloors::GetCharacterVelocity() const {
    return characterRigidbody->GetVelocity();
}

FallingFloors::FloorView FallingFloors::ViewOf(std::size_t index) const {
    return {GetFloorPosition(index), floorHalfSizes_[index]};
}

float FallingFloors::CharacterRadius() const {
    const auto* collider = characterTransform->GetComponent<engine::Collider2D>();
    if (collider == nullptr) {
        return kDefaultRadius;
    }
    const engine::Collider2DShape shape = collider->GetShape();
    return shape.kind == engine::Collider2DShape::Kind::Circle ? shape.radius : shape.size.y * 0.5F;
}

float FallingFloors::JumpRise(float verticalSpeed) const {
    const engine::PhysicsWorld2D* world = engine::PhysicsWorld2D::Above(*characterTransform);
    const float gravity =
        std::abs((world != nullptr ? world->GetGravity().y : -9.81F) * characterRigidbody->GetGravityScale());
    const float v = verticalSpeed + jumpForce / std::max(characterRigidbody->GetMass(), 1e-4F);
    if (v <= 0.0F || gravity <= 0.0F) {
        return v > 0.0F ? 1e6F : 0.0F;
    }
    const float drag = characterRigidbody->GetLinearDrag();
    if (drag <= 0.0F) {
        return v * v / (2.0F * gravity);
    }
    // Under drag the speed falls off both with gravity and with itself.
    return v / drag - gravity / (drag * drag) * std::log1p(drag * v / gravity);
}

float FallingFloors::ViewTop() const {
    const engine::Camera* camera = GetCamera();
    if (camera == nullptr) {
        return 1e6F;
    }
    const glm::vec3 at = GetNode().InverseTransformPoint(camera->GetNode().GetWorldPosition());
    return at.y + camera->orthographicSize;
}

float FallingFloors::ViewHalfWidth() const {
    const engine::Camera* camera = GetCamera();
    if (camera == nullptr) {
        return 1e6F;
    }
    const float aspect =
        camera->targetHeight > 0 && camera->targetWidth > 0
            ? static_cast<float>(camera->targetWidth) / static_cast<float>(camera->targetHeight)
            : 1.0F;
    return camera->orthographicSize * aspect;
}

FallingFloors::JumpPlan FallingFloors::PlanJump(const FloorView& home, const FloorView& next, float radius,
                                                float x) const {
    const float lo = home.at.x - home.half.x + kStandInside;
    const float hi = home.at.x + home.half.x - kStandInside;
    const float reach = ViewHalfWidth() - radius - kBeside;
    JumpPlan best;
    float bestAir = 0.0F;
    bool found = false;
    for (const float side : {-1.0F, 1.0F}) {
        JumpPlan plan;
        plan.away = side;
        plan.beside = next.at.x + side * (next.half.x + radius + kBeside);
        if (std::abs(plan.beside) > reach) {
            continue;
        }
        const float stand = std::clamp(plan.beside, lo, hi);
        // Standing on home clear of the next platform; else a run off home's edge carries it out beside.
        plan.running = std::abs(stand - next.at.x) < next.half.x + radius + kClear;
        plan.from = plan.running ? home.at.x + side * (home.half.x - kEdge) : stand;
        plan.waitAt = plan.running ? std::clamp(plan.from - side * kRunUp, lo, hi) : stand;
        // The way it has to fly before it is out from under the next platform.
        const float air = plan.running ? std::abs(plan.beside - plan.from) : 0.0F;
        const bool better =
            !found || air < bestAir - 1e-4F ||
            (std::abs(air - bestAir) <= 1e-4F && std::abs(plan.waitAt - x) < std::abs(best.waitAt - x));
        if (better) {
            best = plan;
            bestAir = air;
            found = true;
        }
    }
    if (!found) {
        best.beside = best.from = best.waitAt = home.at.x;
        best.away = 1.0F;
    }
    return best;
}

MinigameInput FallingFloors::GetScriptedInput(bool toLose) const {
    MinigameInput input;
    if (evaluator_.IsEvaluate() || !IsPlaying()) {
        return input;
    }
    if (toLose) {
        // Runs off the platform into the pit.
        input.move.x = 1.0F;
        return input;
    }
    const glm::vec2 at = GetCharacterPosition();
    const glm::vec2 velocity = GetCharacterVelocity();
    const float radius = CharacterRadius();
    const float feet = at.y - radius;
    // Home: the highest platform under the feet; next: the lowest one over it.
    int home = -1;
    for (std::size_t i = 0; i < floors.size(); ++i) {
        const float top = ViewOf(i).Top();
        if (top <= feet + kAbove && (home < 0 || top > ViewOf(static_cast<std::size_t>(home)).Top())) {
            home = static_cast<int>(i);
        }
    }
    if (home < 0) {
        return input;
    }
    const FloorView h = ViewOf(static_cast<std::size_t>(home));
    int next = -1;
    for (std::size_t i = 0; i < floors.size(); ++i) {
        const float top = ViewOf(i).Top();
        if (top > h.Top() + kAbove && (next < 0 || top < ViewOf(static_cast<std::size_t>(next)).Top())) {
            next = static_cast<int>(i);
        }
    }
    if (next < 0) {
        // The last platform: it wins as it goes through the line.
        input.move.x = SteerTo(at.x, velocity.x, h.at.x);
        return input;
    }
    const JumpPlan plan = PlanJump(h, ViewOf(static_cast<std::size_t>(next)), radius, at.x);
    const float overHome = feet - h.Top();
    const bool overColumn = std::abs(at.x - h.at.x) <= h.half.x + radius * 0.5F;
    if (overColumn && overHome < kStanding && velocity.y < 0.5F) {
        const bool roomOverhead = at.y + radius + JumpRise(velocity.y) + kHeadroom < ViewTop();
        if (!roomOverhead) {
            input.move.x = SteerTo(at.x, velocity.x, plan.waitAt);
        } else if (plan.running) {
            // A running jump off the edge carries the character out past the platform above.
            input.move.x = plan.away;
            input.jump = (at.x - plan.from) * plan.away >= 0.0F;
        } else {
            input.move.x = SteerTo(at.x, velocity.x, plan.from);
            input.jump = std::abs(at.x - plan.from) < kAtPoint;
        }
        return input;
    }
    if (velocity.y < 0.0F || (overHome < kLanding && velocity.y < kFastRise)) {
        // Coming down on home (or back on it after a jump that fell short): where the next jump waits.
        const float landAt =
            std::clamp(plan.waitAt, h.at.x - h.half.x + kInside, h.at.x + h.half.x - kInside);
        input.move.x = SteerTo(at.x, velocity.x, landAt);
        return input;
    }
    // On the way up: out beside the next platform, away from it, until the feet are over it.
    input.move.x = SteerTo(at.x, velocity.x, plan.beside + plan.away * kOvershoot);
    return input;
}

}  // namespace game
