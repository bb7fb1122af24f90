#include "game/minigames/CrossTheRoad.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/content/ContentError.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/core/Data.h"
#include "game/minigames/Car.h"

namespace game {
namespace {

// How a car's picture and its collider relate: the collider is 0.9 of the car's length.
constexpr float kCarHalfLength = 0.45F;
constexpr float kCharacterRadius = 0.3F;
// What the scripted player wants free in front of it: the hop, and a while standing on the lane.
constexpr float kSafeAhead = 1.3F;
constexpr float kDangerAhead = 0.6F;
constexpr float kSafetyMargin = 0.25F;

void Require(const engine::Component& owner, bool present, const std::string& field) {
    if (present) {
        return;
    }
    const engine::Node& node = owner.GetNode();
    throw engine::ContentError("scenes/" + node.GetSceneName() + ".json",
                               node.GetPath() + "/CrossTheRoad/" + field, "missing " + field);
}

}  // namespace

CrossTheRoad::CrossTheRoad() = default;
CrossTheRoad::~CrossTheRoad() {
    // The idle cars are nodes of the world, which is taking them down with this game.
    destroying_ = true;
    carsPool_.reset();
}

CrossTheRoad::Difficulty CrossTheRoad::DifficultyFor(int difficulty) {
    switch (difficulty) {
        case 0:
            return {0.5F, 4, 2, 1.0F};
        case 1:
            return {1.0F, 2, 4, 1.0F};
        default:
            return {1.5F, 2, 6, 0.5F};
    }
}

void CrossTheRoad::DescribeFields(engine::FieldVisitor& fields) {
    MinigameBase::DescribeFields(fields);
    fields("characterTransform", characterTransform);
    fields("spawnPoint", spawnPoint);
    fields("characterSpeed", characterSpeed);
    fields("winColliders", winColliders);
    fields("carTemplate", carTemplate);
    fields("linesRoot", linesRoot);
    fields("lines", lines);
    fields("speed", speed);
}

void CrossTheRoad::OnCreate() {
    MinigameBase::OnCreate();
    Require(*this, static_cast<bool>(characterTransform), "characterTransform");
    Require(*this, static_cast<bool>(carTemplate), "carTemplate");
    Require(*this, static_cast<bool>(linesRoot), "linesRoot");
    if (winColliders.size() != 2) {
        Require(*this, false, "winColliders (the upper and the lower goal)");
    }
    for (std::size_t i = 0; i < winColliders.size(); ++i) {
        Require(*this, static_cast<bool>(winColliders[i]), "winColliders/" + std::to_string(i));
    }
    if (lines.size() != kLanes) {
        Require(*this, false, "lines (four lanes)");
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Require(*this, static_cast<bool>(lines[i]), "lines/" + std::to_string(i));
    }
    cars_.reserve(kPoolCapacity);
    carsPool_ = std::make_unique<engine::ObjectPool<Car*>>([this] { return CreateCar(); },
                                                           [](Car*& car) { car->Revoke(); },
                                                           [](Car*& car) { car->GetNode().SetActive(false); },
                                                           [this](Car*& car) {
                                                               if (destroying_) {
                                                                   return;
                                                               }
                                                               std::erase(cars_, car);
                                                               GetWorld().Destroy(car->GetNode());
                                                           },
                                                           kMaxIdleCars);
}

Car* CrossTheRoad::CreateCar() {
    engine::Node& node = carTemplate.get()->Instantiate(GetWorld(), linesRoot.get());
    Car* car = node.GetComponent<Car>();
    if (car == nullptr) {
        const engine::Node& own = GetNode();
        throw engine::ContentError("scenes/" + own.GetSceneName() + ".json",
                                   own.GetPath() + "/CrossTheRoad/carTemplate",
                                   "the car template has no Car");
    }
    car->_transform = &node;
    cars_.push_back(car);
    return car;
}

Car& CrossTheRoad::GetCar() {
    return *carsPool_->Get();
}

void CrossTheRoad::ReturnCar(Car& car) {
    carsPool_->Release(&car);
}

void CrossTheRoad::LinkPlayer(Player& player, ScreenWithMinigame& screen) {
    if (IsGameOver()) {
        characterTransform->SetLocalPosition({spawnPoint.x, spawnPoint.y, 0.0F});
        SetupLevel();
    } else {
        BeginCountdown();
    }
    MinigameBase::LinkPlayer(player, screen);
}

void CrossTheRoad::SetupLevel() {
    if (IsFirstLaunch()) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            lines[i]->SetLocalPosition({0.0F, static_cast<float>(i), 0.0F});
        }
    }
    BeginAfterTitle(evaluator_, [this] { BeginCountdown(); });
    characterEvaluator_.Stop();
    upTriggerEnabled_ = true;
    ChangeWinTriggers();
    passed_ = 0;
    const Data* data = Data::GetInstance();
    ApplyDifficulty(data != nullptr ? data->GetDifficulty() : 1);
    UpdateTask();
    UpdateLifes();
    engine::Random& random = GetWorld().GetRandom();
    for (float& timer : launchTimer_) {
        timer = static_cast<float>(random.Range(-1, 5));
    }
}

void CrossTheRoad::ApplyDifficulty(int difficulty) {
    const Difficulty level = DifficultyFor(difficulty);
    innerDifficulty = level.innerDifficulty;
    currentLifes = level.lifes;
    passToWin = level.passToWin;
    characterSpeed = level.characterSpeed;
}

void CrossTheRoad::BeginCountdown() {
    RunCountdown(evaluator_, kStartWord);
}

void CrossTheRoad::UpdateTask() {
    SetTaskText("Passed: " + std::to_string(passed_) + "/" + std::to_string(passToWin));
}

void CrossTheRoad::UpdateLifes() {
    SetLifesText("Lifes: " + std::to_string(currentLifes));
}

bool CrossTheRoad::Tick(float deltaTime) {
    if (!MinigameBase::Tick(deltaTime)) {
        return false;
    }
    if (evaluator_.IsEvaluate()) {
        evaluator_.Update(deltaTime);
        return false;
    }
    jumpCooldown_ -= deltaTime;
    ProcessInput();
    if (characterEvaluator_.IsEvaluate()) {
        characterEvaluator_.Update(deltaTime);
        MoveCharacter(characterEvaluator_.GetValue());
    }
    TickGameLoop(deltaTime);
    return true;
}

void CrossTheRoad::ProcessInput() {
    // The jump button has no use here.
    TakeJump();
    const float vertical = MoveAxes().y;
    if (vertical != 0.0F) {
        Jump(vertical > 0.0F);
    }
}

void CrossTheRoad::Jump(bool up) {
    if (characterEvaluator_.IsEvaluate() || jumpCooldown_ > 0.0F) {
        return;
    }
    const glm::vec3 at = characterTransform->GetLocalPosition();
    if ((up && at.y == kTopRow) || (!up && at.y == kBottomRow)) {
        return;
    }
    scaleOnMove_ = 0.5F;
    baseCharacterPosition_ = {at.x, at.y};
    nextCharacterPosition_ = {at.x, at.y + (up ? 1.0F : -1.0F)};
    characterEvaluator_.EvaluateInOut(0.0F, 1.0F, characterSpeed * kHopTime);
    characterEvaluator_.OnComplete([this] { jumpCooldown_ = kHopCooldown; }, true);
}

void CrossTheRoad::MoveCharacter(float progress) {
    const float p = std::clamp(progress, 0.0F, 1.0F);
    const glm::vec2 at = baseCharacterPosition_ + (nextCharacterPosition_ - baseCharacterPosition_) * p;
    characterTransform->SetLocalPosition({at.x, at.y, 0.0F});
    const float scale = (0.5F - std::abs(progress - 0.5F)) * scaleOnMove_ + 1.0F;
    characterScale_ = glm::vec3(scale);
    characterTransform->SetLocalScale(characterScale_);
}

void CrossTheRoad::TickGameLoop(float deltaTime) {
    const float step = speed * deltaTime;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        engine::Node& lane = *lines[i];
        glm::vec3 at = lane.GetWorldPosition();
        at.x += i < 2 ? -step : step;
        lane.SetWorldPosition(at);
    }
    engine::Random& random = GetWorld().GetRandom();
    for (int i = 0; i < kLanes; ++i) {
        float& timer = launchTimer_[static_cast<std::size_t>(i)];
        timer -= deltaTime;
        if (timer >= 0.0F) {
            continue;
        }
        if (random.Range(0.0F, 10.0F) >= 10.0F - innerDifficulty) {
            timer = static_cast<float>(random.Range(1, 5)) + 3.0F - innerDifficulty;
            LaunchCar(i);
        }
    }
}

void CrossTheRoad::LaunchCar(int line) {
    Car& car = GetCar();
    car.Link(*this);
    engine::Random& random = GetWorld().GetRandom();
    int length = 1;
    if (random.Range(1, 10) >= 5) {
        length = random.Range(1, 10) > 7 ? 3 : 2;
    }
    engine::Node& node = car.GetTransform();
    node.SetLocalScale({static_cast<float>(length), 1.0F, 1.0F});
    node.SetParent(linesRoot.get(), false);
    node.SetLocalPosition({line < 2 ? kLaunchX : -kLaunchX, static_cast<float>(line), 0.0F});
    node.SetParent(lines[static_cast<std::size_t>(line)].get(), true);
    car.FaceLeft(line < 2);
    // The collider takes the new length only when it joins its world again.
    if (auto* collider = node.GetComponent<engine::Collider2D>()) {
        collider->SetEnabled(false);
        collider->SetEnabled(true);
    }
}

void CrossTheRoad::ChangeWinTriggers() {
    winColliders[0]->SetEnabled(upTriggerEnabled_);
    winColliders[1]->SetEnabled(!upTriggerEnabled_);
}

void CrossTheRoad::OnWin() {
    // A goal touched while no level runs (won, lost, or flying out after a pause) counts nothing.
    if (!IsPlaying()) {
        return;
    }
    NS_LOG_INFO("Win");
    upTriggerEnabled_ = !upTriggerEnabled_;
    ChangeWinTriggers();
    jumpCooldown_ = 0.0F;
    passed_ += 1;
    UpdateTask();
    if (passed_ >= passToWin) {
        MinigameBase::OnWin();
    }
}

void CrossTheRoad::OnDamage() {
    if (!IsPlaying() || characterEvaluator_.IsEvaluate()) {
        return;
    }
    BounceToSide();
    currentLifes -= 1;
    UpdateLifes();
    if (currentLifes <= 0) {
        OnLose();
    }
}

void CrossTheRoad::BounceToSide() {
    const glm::vec3 at = characterTransform->GetLocalPosition();
    baseCharacterPosition_ = {at.x, at.y};
    nextCharacterPosition_ = {0.0F, upTriggerEnabled_ ? kBottomRow : kTopRow};
    scaleOnMove_ = std::abs(at.y - nextCharacterPosition_.y) * 0.5F + 0.5F;
    characterEvaluator_.EvaluateInOut(0.0F, 1.0F, characterSpeed * kBounceTime);
    characterEvaluator_.OnComplete({}, true);
}

glm::vec2 CrossTheRoad::GetCharacterPosition() const {
    const glm::vec3 at = characterTransform->GetLocalPosition();
    return {at.x, at.y};
}

int CrossTheRoad::RowLane(float row) const {
    const engine::Node* parent = characterTransform->GetParent();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const glm::vec3 lane = parent != nullptr ? parent->InverseTransformPoint(lines[i]->GetWorldPosition())
                                                 : lines[i]->GetWorldPosition();
        if (std::abs(lane.y - row) < 0.25F) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool CrossTheRoad::LaneBusy(int lane, float ahead) const {
    const engine::Node* parent = characterTransform->GetParent();
    const engine::Node* laneNode = lines[static_cast<std::size_t>(lane)].get();
    const float direction = lane < 2 ? -1.0F : 1.0F;
    const float x = characterTransform->GetLocalPosition().x;
    const float reach = kCharacterRadius + kSafetyMargin;
    for (const Car* car : cars_) {
        const engine::Node& node = car->GetTransform();
        if (!node.IsActiveSelf() || node.GetParent() != laneNode) {
            continue;
        }
        const glm::vec3 at = parent != nullptr ? parent->InverseTransformPoint(node.GetWorldPosition())
                                               : node.GetWorldPosition();
        const float half = node.GetLocalScale().x * kCarHalfLength;
        const float travel = direction * speed * ahead;
        const float from = std::min(at.x, at.x + travel) - half;
        const float to = std::max(at.x, at.x + travel) + half;
        if (from < x + reach && to > x - reach) {
            return true;
        }
    }
    return false;
}

MinigameInput CrossTheRoad::GetScriptedInput(bool toLose) const {
    MinigameInput input;
    if (evaluator_.IsEvaluate() || characterEvaluator_.IsEvaluate()) {
        return input;
    }
    const float row = characterTransform->GetLocalPosition().y;
    const float forward = upTriggerEnabled_ ? 1.0F : -1.0F;
    const int here = RowLane(row);
    if (toLose) {
        // Steps onto the first lane and waits there for a car.
        if (here < 0) {
            input.move.y = forward;
        }
        return input;
    }
    const auto safe = [this](float target, float ahead) {
        const int lane = RowLane(target);
        return lane < 0 || !LaneBusy(lane, ahead);
    };
    const bool canForward = std::abs(row + forward) <= kTopRow && safe(row + forward, kSafeAhead);
    if (here >= 0 && LaneBusy(here, kDangerAhead)) {
        if (canForward) {
            input.move.y = forward;
        } else if (std::abs(row - forward) <= kTopRow && safe(row - forward, kDangerAhead)) {
            input.move.y = -forward;
        }
        return input;
    }
    if (canForward) {
        input.move.y = forward;
    }
    return input;
}

}  // namespace game
