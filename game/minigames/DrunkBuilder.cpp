#include "game/minigames/DrunkBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/content/ContentError.h"
#include "engine/core/Smoothing.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/core/Data.h"
#include "game/minigames/Floor.h"

namespace game {
namespace {

// What the scripted player waits for and aims with: the last storey at rest, the hanging one above
// the top's middle, and for a miss the swing at its far end.
constexpr float kRestSpeed = 0.05F;
constexpr float kAimTolerance = 0.06F;
constexpr float kSwingEnd = 0.97F;
constexpr float kStraighten = 0.5F;
// Storeys wider than this are the double ones the level starts with.
constexpr float kWideScale = 1.5F;
// The most narrow storeys the scripted player stacks in one column, and how far from the middle the
// two columns of a taller level stand (a narrow storey is 1 wide: they keep a little gap).
constexpr int kTallestColumn = 15;
constexpr float kColumnApart = 0.62F;

void Require(const engine::Component& owner, bool present, const std::string& field) {
    if (present) {
        return;
    }
    const engine::Node& node = owner.GetNode();
    throw engine::ContentError("scenes/" + node.GetSceneName() + ".json",
                               node.GetPath() + "/DrunkBuilder/" + field, "missing " + field);
}

}  // namespace

DrunkBuilder::DrunkBuilder() = default;
DrunkBuilder::~DrunkBuilder() = default;

DrunkBuilder::Difficulty DrunkBuilder::DifficultyFor(int difficulty) {
    switch (difficulty) {
        case 1:
            return {3, 10, 30, 6.0F, 1};
        case 2:
            return {3, 20, 35, 4.0F, 2};
        default:
            return {2, 30, 40, 2.0F, 3};
    }
}

int DrunkBuilder::WideFloors(int difficulty) {
    if (difficulty > 2) {
        return 0;
    }
    return difficulty == 1 ? 5 : 2;
}

float DrunkBuilder::SwingDegrees(float lifetime, int timeAmplitude, int degreesAmplitude) {
    return std::sin(lifetime * static_cast<float>(timeAmplitude)) * static_cast<float>(degreesAmplitude);
}

float DrunkBuilder::BobHeight(float lifetime, int timeAmplitude) {
    return std::sin(lifetime * static_cast<float>(timeAmplitude) * kBobRate) * kBobAmplitude + kBobHeight;
}

void DrunkBuilder::DescribeFields(engine::FieldVisitor& fields) {
    MinigameBase::DescribeFields(fields);
    fields("craneCenter", craneCenter);
    fields("craneRoot", craneRoot);
    fields("craneHead", craneHead);
    fields("spawnCenter", spawnCenter);
    fields("rootPosition", rootPosition);
    fields("floorTemplate", floorTemplate);
    fields("floorRoot", floorRoot);
    fields("foundation", foundation);
    fields("placeToWin", placeToWin);
    fields("craneDegreesAmplitude", craneDegreesAmplitude);
    fields("craneTimeAmplitude", craneTimeAmplitude);
}

void DrunkBuilder::OnCreate() {
    MinigameBase::OnCreate();
    Require(*this, static_cast<bool>(craneRoot), "craneRoot");
    Require(*this, static_cast<bool>(craneHead), "craneHead");
    Require(*this, static_cast<bool>(spawnCenter), "spawnCenter");
    Require(*this, static_cast<bool>(floorTemplate), "floorTemplate");
    Require(*this, static_cast<bool>(floorRoot), "floorRoot");
    Require(*this, static_cast<bool>(foundation), "foundation");
    Require(*this, static_cast<bool>(cameraTransform), "cameraTransform");
}

void DrunkBuilder::LinkPlayer(Player& player, ScreenWithMinigame& screen) {
    if (IsGameOver()) {
        SetupLevel();
    } else {
        BeginCountdown();
    }
    MinigameBase::LinkPlayer(player, screen);
}

void DrunkBuilder::SetupLevel() {
    BeginAfterTitle(evaluator_, [this] { BeginCountdown(); });
    ClearTower();
    const Data* data = Data::GetInstance();
    difficulty = data != nullptr ? data->GetDifficulty() : 1;
    ApplyDifficulty(difficulty);
    SpawnFloor();
    UpdateTask();
    UpdateLifes();
}

void DrunkBuilder::ClearTower() {
    if (currentFloor != nullptr) {
        currentFloor->Unlink();
        GetWorld().Destroy(currentFloor->GetNode());
        currentFloor = nullptr;
    }
    // The storeys go at the end of the frame: until then none may report to this level.
    engine::Node& root = *floorRoot;
    for (std::size_t i = root.GetChildCount(); i > 0; --i) {
        engine::Node& child = root.GetChild(i - 1);
        if (auto* floor = child.GetComponent<Floor>()) {
            floor->Unlink();
        }
        GetWorld().Destroy(child);
    }
    droppedFloors.clear();
}

void DrunkBuilder::ApplyDifficulty(int level) {
    difficulty = level;
    floorEvaluator_.Stop();
    placed = 0;
    height = 0.0F;
    centerPosition = glm::vec2(0.0F);
    cameraTransform->SetLocalPosition(glm::vec3(0.0F));
    const Difficulty values = DifficultyFor(level);
    currentLifes = values.lifes;
    placeToWin = values.placeToWin;
    craneDegreesAmplitude = values.craneDegreesAmplitude;
    craneTimeAmplitude = values.craneTimeAmplitude;
    glm::vec3 scale = foundation->GetLocalScale();
    scale.x = values.foundationWidth;
    foundation->SetLocalScale(scale);
    // The foundation's collider takes its new width only when it joins its world again.
    if (auto* collider = foundation->GetComponent<engine::Collider2D>()) {
        if (collider->IsEnabled()) {
            collider->SetEnabled(false);
            collider->SetEnabled(true);
        }
    }
    // The whole tower fits without the list growing during play.
    droppedFloors.reserve(static_cast<std::size_t>(std::max(placeToWin, 0)));
}

void DrunkBuilder::BeginCountdown() {
    // The swing starts from the middle.
    RunCountdown(evaluator_, kStartWord, [this] { lifetime = 0.0F; });
}

void DrunkBuilder::UpdateTask() {
    SetTaskText("Dropped: " + std::to_string(placed) + "/" + std::to_string(placeToWin));
}

void DrunkBuilder::UpdateLifes() {
    SetLifesText("Lifes: " + std::to_string(currentLifes));
}

bool DrunkBuilder::Tick(float deltaTime) {
    if (!MinigameBase::Tick(deltaTime)) {
        return false;
    }
    if (evaluator_.IsEvaluate()) {
        evaluator_.Update(deltaTime);
        return false;
    }
    HandleJump();
    TickGameLoop(deltaTime);
    return true;
}

void DrunkBuilder::HandleJump() {
    if (TakeJump()) {
        ReleaseFloor();
    }
}

void DrunkBuilder::TickGameLoop(float deltaTime) {
    if (floorEvaluator_.IsEvaluate()) {
        floorEvaluator_.Update(deltaTime);
        const float value = floorEvaluator_.GetValue();
        centerPosition.y = value;
        cameraTransform->SetLocalPosition({centerPosition.x, value, 0.0F});
    }
    const float degrees = SwingDegrees(lifetime, craneTimeAmplitude, craneDegreesAmplitude);
    rootRotation = degrees;
    headRotation = -degrees;
    craneRoot->SetLocalRotation(engine::FromEulerDegrees({0.0F, 0.0F, rootRotation}));
    craneHead->SetLocalRotation(engine::FromEulerDegrees({0.0F, 0.0F, headRotation}));
    rootPosition.y = BobHeight(lifetime, craneTimeAmplitude);
    craneRoot->SetLocalPosition(rootPosition);
}

void DrunkBuilder::SpawnFloor() {
    engine::Node& node = floorTemplate.get()->Instantiate(GetWorld(), spawnCenter.get());
    Floor* floor = node.GetComponent<Floor>();
    if (floor == nullptr || node.GetComponent<engine::Collider2D>() == nullptr ||
        node.GetComponent<engine::RigidBody2D>() == nullptr) {
        const std::string name = floorTemplate.get()->GetName();
        GetWorld().Destroy(node);
        throw engine::ContentError("templates/" + name + ".json", "components",
                                   "a storey needs a Floor, a RigidBody2D and a Collider2D");
    }
    currentFloor = floor;
    if (placed < WideFloors(difficulty)) {
        node.SetLocalScale({2.0F, 1.0F, 1.0F});
    }
}

void DrunkBuilder::ReleaseFloor() {
    if (currentFloor == nullptr) {
        return;
    }
    OnWin();
    const float target = FindHighestFloor();
    Floor& floor = *currentFloor;
    floor.Link(*this);
    floor.GetTransform().SetParent(floorRoot.get(), true);
    droppedFloors.push_back(&floor);
    currentFloor = nullptr;
    floorEvaluator_.Evaluate(height, target, kRiseTime, -1);
    floorEvaluator_.OnComplete([this] { SpawnFloor(); }, true);
    height = target;
}

float DrunkBuilder::FindHighestFloor() const {
    if (droppedFloors.empty()) {
        return kFirstHeight;
    }
    float highest = 0.0F;
    for (const Floor* floor : droppedFloors) {
        highest = std::max(highest, floor->GetTransform().GetLocalPosition().y);
    }
    return highest + kStoreyRise;
}

void DrunkBuilder::OnWin() {
    // Only a release counts.
    if (!IsPlaying()) {
        return;
    }
    placed += 1;
    UpdateTask();
    if (placed >= placeToWin) {
        MinigameBase::OnWin();
    }
}

void DrunkBuilder::OnDamage() {
    // A storey that lands while no level runs (won, lost, or the view flying out after a pause) costs
    // nothing, and a miss with the first storey is free.
    if (!IsPlaying() || placed == 1) {
        return;
    }
    currentLifes -= 1;
    UpdateLifes();
    if (currentLifes <= 0) {
        OnLose();
    }
}

bool DrunkBuilder::IsTowerAtRest() const {
    if (!droppedFloors.empty() && !droppedFloors.back()->IsLanded()) {
        return false;
    }
    // A tall tower sways a while after each landing: a storey dropped onto it before it stands still
    // brings it down. What fell off lies on the ground and does not count.
    return std::none_of(droppedFloors.begin(), droppedFloors.end(), [](const Floor* floor) {
        return !floor->IsDamaged() && glm::length(floor->GetVelocity()) > kRestSpeed;
    });
}

float DrunkBuilder::LocalX(const engine::Node& node) const {
    return floorRoot->InverseTransformPoint(node.GetWorldPosition()).x;
}

float DrunkBuilder::AimX() const {
    const float baseX = LocalX(*foundation);
    const bool wide = currentFloor->GetTransform().GetLocalScale().x > kWideScale;
    // One narrow column taller than a few storeys falls over by itself; two side by side on the wide
    // storeys lean on each other. The next storey goes on the lower of the two.
    const bool twin = !wide && placeToWin - WideFloors(difficulty) > kTallestColumn;
    std::array<float, 2> topY{-1.0F, -1.0F};
    std::array<float, 2> topX{baseX - kColumnApart, baseX + kColumnApart};
    float singleY = -1.0F;
    float singleX = baseX;
    for (const Floor* floor : droppedFloors) {
        const engine::Node& node = floor->GetTransform();
        const float y = node.GetLocalPosition().y;
        if (!floor->IsLanded() || floor->IsDamaged()) {
            continue;
        }
        if (y > singleY) {
            singleY = y;
            singleX = LocalX(node);
        }
        const std::size_t side = LocalX(node) < baseX ? 0 : 1;
        if (node.GetLocalScale().x <= kWideScale && y > topY[side]) {
            topY[side] = y;
            topX[side] = LocalX(node);
        }
    }
    float centre = baseX;
    float top = singleX;
    if (twin) {
        const std::size_t side = topY[1] < topY[0] ? 1 : 0;
        centre = baseX + (side == 0 ? -kColumnApart : kColumnApart);
        top = topX[side];
    }
    // Over the top storey, but leaning back toward the column's middle: a tower built true keeps its
    // weight over its base, while one that follows every small miss grows a lean that brings it down.
    return top + (centre - top) * kStraighten;
}

float DrunkBuilder::HangingX() const {
    return floorRoot->InverseTransformPoint(currentFloor->GetTransform().GetWorldPosition()).x;
}

MinigameInput DrunkBuilder::GetScriptedInput(bool toLose) const {
    MinigameInput input;
    if (!IsPlaying() || evaluator_.IsEvaluate() || currentFloor == nullptr) {
        return input;
    }
    if (toLose) {
        // Lets go at the far end of the swing, away from the top, once the last storey let go is down.
        if (!droppedFloors.empty() && !droppedFloors.back()->IsLanded()) {
            return input;
        }
        const float swing = std::sin(lifetime * static_cast<float>(craneTimeAmplitude));
        input.jump = std::abs(swing) >= kSwingEnd && std::abs(HangingX() - AimX()) >= std::abs(HangingX());
    } else {
        input.jump = IsTowerAtRest() && std::abs(HangingX() - AimX()) <= kAimTolerance;
    }
    return input;
}

}  // namespace game
