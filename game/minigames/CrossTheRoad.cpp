/*
 * Runs a road-crossing game in which the character hops from row to row while pooled cars ride on
 * lane nodes that slide sideways. LinkPlayer sets up a level after a game over or goes on with a
 * countdown; once evaluator_ is done, Tick reads the input, advances the hop, then moves the lanes
 * and launches cars. Contacts come back through OnWin, which switches the active goal, and
 * OnDamage, which throws the character back and takes a life. The last part is a scripted player
 * that projects the cars over time and searches for a clear way across.
 */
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
// The scripted player's look ahead: its step, and the room it keeps between the character and a car.
constexpr float kPlanStep = 0.05F;
// With kCharacterRadius this makes the 0.55 on each side of the character that FillRowClear wants
// free of cars.
constexpr float kSafetyMargin = 0.25F;

// Throws an error naming the scene, the node and the field, so a scene with a missing part stops
// at load.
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
    // Goes while destroying_ is set, so the pool's destroy callback returns at once and leaves
    // cars_ and the world alone.
    carsPool_.reset();
}

// A value other than 0 or 1, negative ones included, gets the last set.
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
    // ChangeWinTriggers reads entries 0 and 1 by index, the upper goal first.
    if (winColliders.size() != 2) {
        Require(*this, false, "winColliders (the upper and the lower goal)");
    }
    for (std::size_t i = 0; i < winColliders.size(); ++i) {
        Require(*this, static_cast<bool>(winColliders[i]), "winColliders/" + std::to_string(i));
    }
    // Lane loops use both lines.size() and kLanes, and a lane's index decides which way it drives,
    // so the count must match.
    if (lines.size() != kLanes) {
        Require(*this, false, "lines (four lanes)");
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Require(*this, static_cast<bool>(lines[i]), "lines/" + std::to_string(i));
    }
    cars_.reserve(kPoolCapacity);
    // The callbacks create a car, ready it when taken, switch it off when given back, and destroy
    // it.
    carsPool_ = std::make_unique<engine::ObjectPool<Car*>>([this] { return CreateCar(); },
                                                           [](Car*& car) { car->Revoke(); },
                                                           [](Car*& car) { car->GetNode().SetActive(false); },
                                                           [this](Car*& car) {
                                                               if (destroying_) {
                                                                   return;
                                                               }
                                                               // The pointer leaves cars_ before the node is
                                                               // destroyed, or FillRowClear would follow it into a
                                                               // dead car.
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
    // Set here, so GetTransform works even if the car's own OnCreate has not run yet.
    car->_transform = &node;
    // cars_ holds idle cars as well as riding ones: a car is added on creation and removed only on
    // destruction.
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
    // Without a game over this is a return from a pause: lifes, passes and cars stay as they were,
    // behind a new countdown.
    if (IsGameOver()) {
        characterTransform->SetLocalPosition({spawnPoint.x, spawnPoint.y, 0.0F});
        SetupLevel();
    } else {
        BeginCountdown();
    }
    MinigameBase::LinkPlayer(player, screen);
}

void CrossTheRoad::SetupLevel() {
    // Later launches leave the lanes wherever they have slid to; LaunchCar allows for that offset.
    if (IsFirstLaunch()) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            lines[i]->SetLocalPosition({0.0F, static_cast<float>(i), 0.0F});
        }
    }
    BeginAfterTitle(evaluator_, [this] { BeginCountdown(); });
    // A move left over from the last level would drag the character off the spawn point LinkPlayer
    // has just set.
    characterEvaluator_.Stop();
    // Each level begins with the upper goal active, so the first pass is a way up and the next a
    // way down.
    upTriggerEnabled_ = true;
    ChangeWinTriggers();
    passed_ = 0;
    const Data* data = Data::GetInstance();
    // Comes before the two text updates, which show the values it sets. Without a Data instance,
    // setting 1 applies.
    ApplyDifficulty(data != nullptr ? data->GetDifficulty() : 1);
    UpdateTask();
    UpdateLifes();
    engine::Random& random = GetWorld().GetRandom();
    // A lane whose timer is drawn at zero or below can roll for a car in the first running frame;
    // the others wait their seconds out.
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
    // While evaluator_ runs, as in the countdown, input, hops and cars all stand still, including
    // the frame in which it finishes.
    if (evaluator_.IsEvaluate()) {
        evaluator_.Update(deltaTime);
        return false;
    }
    // Counted down before the input is read, so a hop can start in the very frame the pause runs
    // out.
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
    // Only the sign counts: a slight tilt hops a whole row, and a held axis hops again after each
    // cooldown.
    if (vertical != 0.0F) {
        Jump(vertical > 0.0F);
    }
}

void CrossTheRoad::Jump(bool up) {
    if (characterEvaluator_.IsEvaluate() || jumpCooldown_ > 0.0F) {
        return;
    }
    const glm::vec3 at = characterTransform->GetLocalPosition();
    // The comparison is exact, so an edge is recognised only if every move ends right on its row
    // and the spawn point lies whole steps from kTopRow and kBottomRow.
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
    // Swells to the middle of the move and is back at 1 at both ends: a hop with scaleOnMove_ 0.5
    // peaks at 0.5 * 0.5 + 1 = 1.25.
    const float scale = (0.5F - std::abs(progress - 0.5F)) * scaleOnMove_ + 1.0F;
    characterScale_ = glm::vec3(scale);
    characterTransform->SetLocalScale(characterScale_);
}

void CrossTheRoad::TickGameLoop(float deltaTime) {
    const float step = speed * deltaTime;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        engine::Node& lane = *lines[i];
        glm::vec3 at = lane.GetWorldPosition();
        // Lanes 0 and 1 slide left, 2 and 3 right, and carry their cars along as children.
        // LaunchCar and FillRowClear repeat this split at 2 and must change with it.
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
        // The timer stays below zero after a failed roll, so the lane rolls again every frame.
        // With innerDifficulty 0.5 the draw has to reach 9.5, about one chance in twenty; a higher
        // value brings cars sooner.
        if (random.Range(0.0F, 10.0F) >= 10.0F - innerDifficulty) {
            // Besides the random whole seconds there is a fixed wait of 3 - innerDifficulty: 2.5 s
            // at 0.5, 1.5 s at 1.5.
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
    // Draws of 6 and 8 give length 3, 6 and 4 give length 2, and a first draw of 3 gives length 1.
    if (random.Range(1, 10) >= 5) {
        length = random.Range(1, 10) > 7 ? 3 : 2;
    }
    engine::Node& node = car.GetTransform();
    node.SetLocalScale({static_cast<float>(length), 1.0F, 1.0F});
    // Placed under linesRoot first, then handed to the lane with its world pose kept. Placing it
    // straight under the lane would add the distance the lane has already slid.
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
    // One goal is on at a time, so the goal just reached cannot count again until the other has
    // been touched.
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
    // Lifts a cooldown already running, so the way back can begin at once.
    jumpCooldown_ = 0.0F;
    passed_ += 1;
    UpdateTask();
    if (passed_ >= passToWin) {
        MinigameBase::OnWin();
    }
}

void CrossTheRoad::OnDamage() {
    // A character in mid-move cannot be hurt, so the bounce started below also shields it from
    // further hits until it lands.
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
    // Back to the side this crossing started from, at x 0: the bottom row while the upper goal is
    // active.
    nextCharacterPosition_ = {0.0F, upTriggerEnabled_ ? kBottomRow : kTopRow};
    // A longer throw swells more: from three rows away this is 3 * 0.5 + 0.5 = 2, which peaks at
    // scale 2.
    scaleOnMove_ = std::abs(at.y - nextCharacterPosition_.y) * 0.5F + 0.5F;
    characterEvaluator_.EvaluateInOut(0.0F, 1.0F, characterSpeed * kBounceTime);
    // The empty callback stands in for the hop's, so landing from a bounce starts no cooldown.
    characterEvaluator_.OnComplete({}, true);
}

glm::vec2 CrossTheRoad::GetCharacterPosition() const {
    const glm::vec3 at = characterTransform->GetLocalPosition();
    return {at.x, at.y};
}

// Finds the lane within 0.25 of a row, or -1 where there is none. Lanes are brought into the space
// of the character's parent, because the row is a local y there.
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

// Fills a table of rows and time steps telling where the character's present x stays free of cars.
// Cells start as clear and cars only turn them false, so the order of the cars does not matter.
void CrossTheRoad::FillRowClear(RowClear& clear) const {
    for (auto& row : clear) {
        row.fill(true);
    }
    const engine::Node* parent = characterTransform->GetParent();
    const float x = characterTransform->GetLocalPosition().x;
    const float reach = kCharacterRadius + kSafetyMargin;
    for (const Car* car : cars_) {
        const engine::Node& node = car->GetTransform();
        const engine::Node* laneNode = node.GetParent();
        // Skips the idle cars of the pool, which are still in cars_ but switched off.
        if (!node.IsActiveSelf() || laneNode == nullptr) {
            continue;
        }
        int lane = -1;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            lane = lines[i].get() == laneNode ? static_cast<int>(i) : lane;
        }
        if (lane < 0) {
            continue;
        }
        const glm::vec3 at = parent != nullptr ? parent->InverseTransformPoint(node.GetWorldPosition())
                                               : node.GetWorldPosition();
        const int row = static_cast<int>(std::lround(at.y - kBottomRow));
        // The first and last rows are the pavements, which stay clear at every step.
        if (row <= 0 || row >= kRows - 1) {
            continue;
        }
        const float half = node.GetLocalScale().x * kCarHalfLength;
        const float velocity = (lane < 2 ? -1.0F : 1.0F) * speed;
        auto& steps = clear[static_cast<std::size_t>(row)];
        for (std::size_t step = 0; step < steps.size(); ++step) {
            // The car's stretch over the whole step, so that a step between two frames is covered too.
            const float t0 = static_cast<float>(step) * kPlanStep;
            const float a = at.x + velocity * t0;
            const float b = a + velocity * kPlanStep;
            // At speed 2, a car of length 2 driving left from 3 units right of the character has
            // half 0.9 against a reach of 0.55, so steps 15 to 44 are blocked.
            if (std::min(a, b) - half < x + reach && std::max(a, b) + half > x - reach) {
                steps[step] = false;
            }
        }
    }
}

// Counts flight and cooldown together, rounded up with one step to spare: 0.42 s would be 9 + 1 =
// 10 steps.
int CrossTheRoad::HopSteps() const {
    const float hop = characterSpeed * kHopTime + kHopCooldown;
    return static_cast<int>(std::ceil(hop / kPlanStep)) + 1;
}

// Writes the move to make now into hop, -1 down, 0 wait or 1 up, and leaves hop untouched when it
// returns false.
bool CrossTheRoad::PlanFirstHop(const RowClear& clear, int from, int goal, int& hop) const {
    // Earliest arrival over (row, step), breadth first in time: each entry keeps the first move that led
    // there. A hop needs both rows clear for all its steps; standing needs the row clear for the step.
    constexpr int kUnseen = 2;
    std::array<std::array<int, kPlanSteps + kPlanSlack>, kRows> first{};
    for (auto& row : first) {
        row.fill(kUnseen);
    }
    // Capped at the slack columns, so a hop begun in the last planned step still lands inside the
    // array.
    const int hopSteps = std::min(HopSteps(), kPlanSlack);
    const auto clearFor = [&clear](int row, int step, int steps) {
        for (int s = step; s < step + steps; ++s) {
            if (!clear[static_cast<std::size_t>(row)][static_cast<std::size_t>(s)]) {
                return false;
            }
        }
        return true;
    };
    const auto reach = [&first](int row, int step, int move) {
        int& seen = first[static_cast<std::size_t>(row)][static_cast<std::size_t>(step)];
        if (seen == kUnseen) {
            seen = move;
        }
    };
    first[static_cast<std::size_t>(from)][0] = 0;
    for (int step = 0; step < kPlanSteps; ++step) {
        for (int row = 0; row < kRows; ++row) {
            const int move = first[static_cast<std::size_t>(row)][static_cast<std::size_t>(step)];
            if (move == kUnseen) {
                continue;
            }
            // Steps are visited in rising order, so the first hit is the earliest arrival. When
            // from is already the goal, this ends at step 0 with hop 0.
            if (row == goal) {
                hop = move;
                return true;
            }
            // Only step 0 chooses a move; later cells inherit it. A plan that waits first and hops
            // up at step 4 therefore returns 0, and the next call plans afresh.
            const bool start = step == 0;
            if (clearFor(row, step, 1)) {
                reach(row, step + 1, start ? 0 : move);
            }
            for (const int dir : {-1, 1}) {
                const int to = row + dir;
                // Where the character stands now it is anyway: only the row it goes to must be clear.
                if (to >= 0 && to < kRows && clearFor(to, step, hopSteps) &&
                    (start || clearFor(row, step, hopSteps))) {
                    reach(to, step + hopSteps, start ? dir : move);
                }
            }
        }
    }
    return false;
}

MinigameInput CrossTheRoad::GetScriptedInput(bool toLose) const {
    MinigameInput input;
    // Nothing to decide during a hop, or in the pause after it, when a press would be refused.
    if (evaluator_.IsEvaluate() || characterEvaluator_.IsEvaluate() || jumpCooldown_ > kPlanStep) {
        return input;
    }
    const float y = characterTransform->GetLocalPosition().y;
    const float forward = upTriggerEnabled_ ? 1.0F : -1.0F;
    if (toLose) {
        // Steps onto the first lane and waits there for a car.
        if (RowLane(y) < 0) {
            input.move.y = forward;
        }
        return input;
    }
    // A person who knows the game waits on the pavement until the whole way over is clear, reading
    // where each car will be: cars come at a steady speed, and a new one is seconds away.
    const int row = std::clamp(static_cast<int>(std::lround(y - kBottomRow)), 0, kRows - 1);
    const int goal = upTriggerEnabled_ ? kRows - 1 : 0;
    RowClear clear{};
    FillRowClear(clear);
    int hop = 0;
    // With no clear way to the goal it looks for one to the other pavement, so a character out on
    // the road can turn back. On the starting pavement that second search succeeds at once with 0,
    // which means waiting.
    if (!PlanFirstHop(clear, row, goal, hop) && !PlanFirstHop(clear, row, kRows - 1 - goal, hop)) {
        hop = 0;
    }
    input.move.y = static_cast<float>(hop);
    return input;
}

}  // namespace game
