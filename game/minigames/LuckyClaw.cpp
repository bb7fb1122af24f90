/*
 * Runs a ball-dropping game in which Tick steers the claw, reads the jump, then advances the ball
 * and the swaying row, as long as the base Tick says play is on. A released ball is out until
 * OnScore adds its points, hangs it back and, with enough points, wins. isBallDropped ties these
 * steps together: it blocks a second release, tells OnExit and OnResume whether there is a ball to
 * freeze, and keeps the scripted player still. Levels are set up in LinkPlayer, not in Tick.
 */
#include "game/minigames/LuckyClaw.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/content/ContentError.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Data.h"
#include "game/minigames/Ball.h"
#include "game/minigames/PointZone.h"

namespace game {
namespace {

// How the scripted player steers: the stick eases off near the target, and lets go within kAimed.
constexpr float kAimGain = 2.5F;
// Has to be wider than zero, because the eased stick closes in on the target in ever smaller
// steps.
constexpr float kAimed = 0.05F;

// Throws at load, naming the scene and a path ending such as "/LuckyClaw/zones/2", so the rest of
// the class can use these references without checking them.
void Require(const engine::Component& owner, bool present, const std::string& field,
             const std::string& what) {
    if (present) {
        return;
    }
    const engine::Node& node = owner.GetNode();
    throw engine::ContentError("scenes/" + node.GetSceneName() + ".json",
                               node.GetPath() + "/LuckyClaw/" + field, what);
}

}  // namespace

LuckyClaw::LuckyClaw() = default;
LuckyClaw::~LuckyClaw() = default;

LuckyClaw::Difficulty LuckyClaw::DifficultyFor(int difficulty) {
    switch (difficulty) {
        case 1:
            return {50, false, false, false};
        case 2:
            return {100, true, false, true};
        default:
            return {200, true, true, true};
    }
}

void LuckyClaw::DescribeFields(engine::FieldVisitor& fields) {
    MinigameBase::DescribeFields(fields);
    fields("claw", claw);
    fields("spawnCenter", spawnCenter);
    fields("ball", ball);
    fields("clawPosition", clawPosition);
    fields("zones", zones);
    fields("mediumObstacles", mediumObstacles);
    fields("hardObstacles", hardObstacles);
}

void LuckyClaw::OnCreate() {
    MinigameBase::OnCreate();
    Require(*this, static_cast<bool>(claw), "claw", "missing claw");
    Require(*this, static_cast<bool>(spawnCenter), "spawnCenter", "missing spawnCenter");
    Require(*this, static_cast<bool>(ball), "ball", "missing ball");
    Require(*this, static_cast<bool>(mediumObstacles), "mediumObstacles", "missing mediumObstacles");
    Require(*this, static_cast<bool>(hardObstacles), "hardObstacles", "missing hardObstacles");
    Require(*this, !zones.empty(), "zones", "no zones: the ball would have nowhere to score");
    for (std::size_t i = 0; i < zones.size(); ++i) {
        // A null zone throws on the first check, before the second one calls into it.
        const std::string place = "zones/" + std::to_string(i);
        Require(*this, static_cast<bool>(zones[i]), place, "missing zone");
        Require(*this, zones[i]->HasParts(), place,
                "the zone needs a TextMesh for its value and a ParticleEffect");
    }
}

// Asks about game over before the base call, which clears that flag. After a finished run the
// level starts afresh; a paused one keeps its score, zone values and ball.
void LuckyClaw::LinkPlayer(Player& player, ScreenWithMinigame& screen) {
    if (IsGameOver()) {
        SetupLevel();
    }
    MinigameBase::LinkPlayer(player, screen);
}

void LuckyClaw::UpdateTask() {
    SetTaskText("Score: " + std::to_string(score) + "/" + std::to_string(scoreToWin));
}

void LuckyClaw::SetupLevel() {
    const Data* data = Data::GetInstance();
    difficulty = data != nullptr ? data->GetDifficulty() : 1;
    // Comes before UpdateTask, which shows the score and goal set here.
    ApplyDifficulty();
    UpdateTask();
    spawnCenter->SetLocalPosition(kSpawnCenter);
    ball->Revoke(*spawnCenter);
    isBallDropped = false;
}

void LuckyClaw::ApplyDifficulty() {
    floorEvaluator.Stop();
    score = 0;
    const Difficulty level = DifficultyFor(difficulty);
    scoreToWin = level.scoreToWin;
    mediumObstacles->SetActive(level.mediumObstacles);
    hardObstacles->SetActive(level.hardObstacles);
    // Doubles as the sway switch: while it is null, TickGameLoop leaves the row where it is. Of
    // the position read below, y is what lasts, since the sway rewrites x.
    mediumObstaclesTransform = level.sway ? mediumObstacles.get() : nullptr;
    if (mediumObstaclesTransform != nullptr) {
        const glm::vec3 at = mediumObstaclesTransform->GetLocalPosition();
        mediumObstaclesPosition = {at.x, at.y};
    }
    RandomZones();
}

void LuckyClaw::RandomZones() {
    engine::Random& random = GetWorld().GetRandom();
    for (const auto& zone : zones) {
        zone->SetScore(PointZone::DrawValue(random));
    }
}

bool LuckyClaw::Tick(float deltaTime) {
    if (!MinigameBase::Tick(deltaTime)) {
        return false;
    }
    HandleMove(deltaTime);
    HandleJump();
    TickGameLoop(deltaTime);
    return true;
}

void LuckyClaw::HandleMove(float deltaTime) {
    const float d = MoveAxes().x * deltaTime;
    if (d == 0.0F) {
        return;
    }
    // At full stick the claw covers 4 units a second, so it goes from the middle to either end in
    // one second. It can move while the ball is falling too.
    clawPosition.x = std::clamp(clawPosition.x + kClawSpeed * d, -kClawReach, kClawReach);
    claw->SetLocalPosition(clawPosition);
}

void LuckyClaw::HandleJump() {
    // TakeJump has to come first: it uses up a press made while the ball is falling. With the
    // tests swapped, that press would wait and drop the next ball as soon as it was back.
    if (TakeJump() && !isBallDropped) {
        ReleaseBall();
    }
}

void LuckyClaw::ReleaseBall() {
    isBallDropped = true;
    // Into the play area's own root rather than the scene's top: its 2D world is what moves the ball,
    // and the ball goes quiet with the rest of the game when the screen lets it go.
    ball->Launch(GetNode());
}

void LuckyClaw::TickGameLoop(float deltaTime) {
    if (floorEvaluator.IsEvaluate()) {
        floorEvaluator.Update(deltaTime);
    }
    ball->Tick(deltaTime);
    if (mediumObstaclesTransform != nullptr) {
        // Swings between -0.5 and 0.5 around x = 0, one full swing in about 6.3 seconds. The base
        // Tick advances lifetime only during play, so the row goes on from the same place after a
        // pause.
        mediumObstaclesPosition.x = kSway * std::sin(lifetime);
        mediumObstaclesTransform->SetLocalPosition(
            {mediumObstaclesPosition.x, mediumObstaclesPosition.y, 0.0F});
    }
}

void LuckyClaw::OnScore(int amount) {
    score += amount;
    UpdateTask();
    // Going past the goal counts as well: 40 points plus 20 wins at 50.
    if (score >= scoreToWin) {
        OnWin();
    }
    ball->Revoke(*spawnCenter);
    isBallDropped = false;
}

void LuckyClaw::OnExit() {
    MinigameBase::OnExit();
    // Frozen whether or not the title shows: a ball left falling while the view flies out would score
    // with nobody at the screen.
    if (isBallDropped) {
        ball->Freeze();
    }
}

void LuckyClaw::OnResume() {
    MinigameBase::OnResume();
    // Takes down the paused title that the base OnExit put up.
    SetTitleText("");
    if (isBallDropped) {
        ball->Unfreeze();
    }
}

float LuckyClaw::ZoneX(const PointZone& zone) const {
    return GetNode().InverseTransformPoint(zone.GetNode().GetWorldPosition()).x;
}

MinigameInput LuckyClaw::GetScriptedInput(bool toLose) const {
    (void)toLose;  // nothing loses here
    MinigameInput input;
    if (isBallDropped || IsTitleShowing() || !IsControlsEnabled()) {
        return input;
    }
    // The best value on show; of equals, the one nearest the claw.
    const PointZone* best = nullptr;
    // Zones past the claw's reach are aimed at from the end of its run. Unclamped, a zone at 5
    // would leave an error of at least 1 and the ball would never be released.
    float bestX = 0.0F;
    for (const auto& zone : zones) {
        const float x = std::clamp(ZoneX(*zone), -kClawReach, kClawReach);
        // The strict comparison keeps the earlier zone when value and distance are both equal, and
        // moving towards it then makes it the nearer one.
        if (best == nullptr || zone->GetScore() > best->GetScore() ||
            (zone->GetScore() == best->GetScore() &&
             std::abs(x - clawPosition.x) < std::abs(bestX - clawPosition.x))) {
            best = zone.get();
            bestX = x;
        }
    }
    const float error = bestX - clawPosition.x;
    if (std::abs(error) <= kAimed) {
        input.jump = true;
    } else {
        // Full stick until the error is below 0.4, then in proportion: 0.2 away gives half stick.
        input.move.x = std::clamp(error * kAimGain, -1.0F, 1.0F);
    }
    return input;
}

}  // namespace game
