// The TV man's mind on the real building: how difficulty tunes him, how he picks his patrol points,
// how his timers hold his patrol clock, how a stun ends, and what he does with a path he cannot walk or
// a player he cannot reach.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/scene/Node.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/monster/Monster.h"
#include "game/monster/PatrolPath.h"
#include "game/player/Player.h"
#include "game/world/DoorWithConsole.h"
#include "tests/game/core/TestContent.h"

namespace {

using game::MonsterState;
using game::MonsterTuning;
using game_tests::TheGame;

constexpr float kDt = 0.02F;
// Far from every patrol path, behind the generator room's door: he never sees the player there.
constexpr glm::vec3 kOutOfSight{17.0F, 0.0F, 9.0F};

// A run continued at save point 9: the TV man is out and walks the store's round.
class MonsterInPlay : public ::testing::Test {
protected:
    void SetUp() override {
        session.Load();
        game::Data::GetInstance()->UpdateSave(">>><<9<<");
        ASSERT_TRUE(game_tests::StartRun(session, true));
        player().SetPosition(kOutOfSight);
        session.Frames(2);
        ASSERT_TRUE(monster().IsEnabled());
    }
    game::Monster& monster() { return *TheGame().GetMonster(); }
    game::Player& player() { return *TheGame().GetPlayer(); }
    void Seconds(float seconds) { session.Frames(static_cast<int>(std::lround(seconds / kDt))); }
    // A path of points at `points`, made in the world as content would make it.
    game::PatrolPath& MakePath(const std::string& name, const std::vector<glm::vec3>& points) {
        engine::Node& root = session.World().CreateRoot(name);
        for (std::size_t i = 0; i < points.size(); ++i) {
            session.World().CreateChild(root, "P" + std::to_string(i)).SetLocalPosition(points[i]);
        }
        return root.AddComponent<game::PatrolPath>();
    }

    testing_support::SessionFixture session;
};

// Difficulty.

struct DifficultyCase {
    int difficulty;
    MonsterTuning expected;
};

void PrintTo(const DifficultyCase& c, std::ostream* out) {
    *out << "difficulty " << c.difficulty;
}

class MonsterDifficulty : public MonsterInPlay, public ::testing::WithParamInterface<DifficultyCase> {};

TEST_P(MonsterDifficulty, EveryFinalValueFollowsTheTableFromTheStoredDifficulty) {
    const DifficultyCase c = GetParam();
    EXPECT_EQ(MonsterTuning{}.ForDifficulty(c.difficulty), c.expected);

    game::Data::GetInstance()->UpdateDifficulty(c.difficulty);
    monster().Enable();
    EXPECT_EQ(monster().GetTuning(), c.expected);
    EXPECT_FLOAT_EQ(monster().GetNoticeDistance(), c.expected.chasingTriggerDistance);
    EXPECT_FLOAT_EQ(monster().GetSpeed(), c.expected.patrolingSpeed);
    monster().SetState(MonsterState::Idle);
    EXPECT_FLOAT_EQ(monster().GetNoticeDistance(), c.expected.idleChasingTriggerDistance);
    EXPECT_FLOAT_EQ(monster().GetSpeed(), 0.0F);
    monster().BeginChase(player(), 0.0F);
    EXPECT_FLOAT_EQ(monster().GetActionTimer(), c.expected.baseChaseTime);
    EXPECT_FLOAT_EQ(monster().GetSpeed(), c.expected.chaseSpeed);
}

INSTANTIATE_TEST_SUITE_P(Table, MonsterDifficulty,
                         ::testing::Values(DifficultyCase{0, {2.0F, 6.0F, 10.0F, 2.5F, 4.0F, 20.0F}},
                                           DifficultyCase{1, {2.5F, 7.0F, 12.0F, 3.25F, 4.25F, 30.0F}},
                                           DifficultyCase{2, {3.0F, 8.0F, 14.0F, 4.0F, 4.5F, 40.0F}}));

TEST_F(MonsterInPlay, ADifficultyChangedInPlayTunesAtOnceAndTheRangeFollowsAtTheNextState) {
    game::Data::GetInstance()->UpdateDifficulty(1);
    monster().Enable();
    TheGame().OnDifficultyChangedNofity(2);
    EXPECT_EQ(monster().GetTuning(), MonsterTuning{}.ForDifficulty(2));
    EXPECT_FLOAT_EQ(monster().GetNoticeDistance(), 7.0F);
    monster().SetState(MonsterState::Patroling);
    EXPECT_FLOAT_EQ(monster().GetNoticeDistance(), 8.0F);
    // Switched off he no longer listens.
    monster().Disable();
    TheGame().OnDifficultyChangedNofity(0);
    EXPECT_EQ(monster().GetTuning(), MonsterTuning{}.ForDifficulty(2));
}

// Patrol point choice.

struct PatrolCase {
    const char* name;
    int points;
    bool clockwise;
    std::vector<int> visits;  // the point Init gives, then each one chosen on arrival
};

void PrintTo(const PatrolCase& c, std::ostream* out) {
    *out << c.name;
}

class PatrolChoice : public MonsterInPlay, public ::testing::WithParamInterface<PatrolCase> {};

TEST_P(PatrolChoice, WalksThePointsInItsOrderAndWrapsAround) {
    const PatrolCase c = GetParam();
    std::vector<glm::vec3> points;
    points.reserve(static_cast<std::size_t>(c.points));
    for (int i = 0; i < c.points; ++i) {
        points.emplace_back(static_cast<float>(i) * 10.0F, 0.0F, 0.0F);
    }
    game::PatrolPath& path = MakePath("Round", points);
    path.isClockwise = c.clockwise;
    std::vector<int> visits{static_cast<int>(std::lround(path.Init().x / 10.0F))};
    while (visits.size() < c.visits.size()) {
        EXPECT_FALSE(path.IsInDestination(path.GetCurrentPoint() + glm::vec3(0.0F, 0.0F, 1.0F)));
        const std::optional<glm::vec3> next =
            path.IsInDestination(path.GetCurrentPoint() + glm::vec3(0.0F, 0.0F, 0.99F));
        ASSERT_TRUE(next);
        EXPECT_EQ(*next, path.GetCurrentPoint());
        visits.push_back(static_cast<int>(std::lround(next->x / 10.0F)));
    }
    EXPECT_EQ(visits, c.visits);
}

INSTANTIATE_TEST_SUITE_P(Table, PatrolChoice,
                         ::testing::Values(PatrolCase{"clockwise", 4, true, {0, 1, 2, 3, 0, 1}},
                                           PatrolCase{"counter_clockwise", 4, false, {3, 2, 1, 0, 3, 2}},
                                           PatrolCase{"one_point_clockwise", 1, true, {0, 0, 0}},
                                           PatrolCase{"one_point_counter_clockwise", 1, false, {0, 0, 0}},
                                           PatrolCase{"two_points", 2, true, {0, 1, 0, 1}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(MonsterInPlay, ARandomPathDrawsAnyPointAndKeepsItsPlaceInTheRound) {
    game::PatrolPath& path = MakePath("Random", {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    path.isRandom = true;
    path.Init();
    const int index = path.GetCurrentPointIndex();
    std::vector<int> seen(3, 0);
    for (int draw = 0; draw < 300; ++draw) {
        const std::optional<glm::vec3> next = path.IsInDestination(path.GetCurrentPoint());
        ASSERT_TRUE(next);
        const int drawn = static_cast<int>(std::lround(next->x / 10.0F));
        ASSERT_GE(drawn, 0);
        ASSERT_LT(drawn, 3);
        ++seen[static_cast<std::size_t>(drawn)];
    }
    EXPECT_EQ(path.GetCurrentPointIndex(), index);
    for (int count : seen) {
        EXPECT_GT(count, 50);  // each third comes up about a hundred times
    }
}

// Timers and the patrol clock.

TEST_F(MonsterInPlay, WhileAStunOrASearchRunsThePatrolClockStandsStill) {
    Seconds(0.5F);
    ASSERT_EQ(monster().GetState(), MonsterState::Patroling);
    const float clock = monster().GetActionTimer();
    monster().Stun(1.0F);
    Seconds(0.6F);
    EXPECT_TRUE(monster().IsTimerRunning());
    EXPECT_FLOAT_EQ(monster().GetActionTimer(), clock);
    Seconds(0.6F);  // the stun is over: four seconds of searching
    EXPECT_EQ(monster().GetState(), MonsterState::Idle);
    Seconds(3.0F);
    EXPECT_FLOAT_EQ(monster().GetActionTimer(), clock);
    Seconds(1.2F);
    ASSERT_EQ(monster().GetState(), MonsterState::Patroling);
    EXPECT_FALSE(monster().IsTimerRunning());
    const float resumed = monster().GetActionTimer();
    Seconds(0.5F);
    EXPECT_NEAR(monster().GetActionTimer(), resumed - 0.5F, 0.021F);
}

TEST_F(MonsterInPlay, WhenThePatrolClockRunsOutHeSearchesTwoToFourSecondsThenWalksOn) {
    monster().EndChase();  // the clock at 0
    session.Frames(1);
    EXPECT_EQ(monster().GetState(), MonsterState::Idle);
    const float clock = monster().GetActionTimer();
    EXPECT_GE(clock, 10.0F);
    EXPECT_LE(clock, 20.0F);
    Seconds(1.9F);
    EXPECT_EQ(monster().GetState(), MonsterState::Idle);
    Seconds(2.2F);
    EXPECT_EQ(monster().GetState(), MonsterState::Patroling);
    EXPECT_FLOAT_EQ(monster().GetNoticeDistance(), monster().GetTuning().chasingTriggerDistance);
}

TEST_F(MonsterInPlay, AChaseEndedThenSentToPatrolSearchesFirst) {
    monster().BeginChase(player(), 0.0F);
    ASSERT_EQ(monster().GetState(), MonsterState::Chasing);
    monster().EndChase();
    EXPECT_EQ(monster().GetState(), MonsterState::Chasing);
    EXPECT_TRUE(monster().IsTargetStatic());
    monster().SetState(MonsterState::Patroling);
    session.Frames(1);
    EXPECT_EQ(monster().GetState(), MonsterState::Idle);
    EXPECT_TRUE(monster().IsTimerRunning());
    Seconds(4.1F);
    EXPECT_EQ(monster().GetState(), MonsterState::Patroling);
}

TEST_F(MonsterInPlay, ATimedChaseRunsItsTimeThenHeadsBackToThePatrolPoint) {
    monster().BeginChase(player(), 1.0F);
    EXPECT_FALSE(monster().IsEndlessChase());
    Seconds(0.9F);
    EXPECT_EQ(monster().GetState(), MonsterState::Chasing);
    Seconds(0.2F);
    EXPECT_EQ(monster().GetState(), MonsterState::Idle);
    EXPECT_TRUE(monster().IsTargetStatic());
    const engine::NavAgent& agent = *monster().navigationAgent;
    ASSERT_TRUE(agent.GetDestination());
    EXPECT_LT(glm::distance(*agent.GetDestination(), monster().GetPatrolPath()->GetCurrentPoint()), 0.21F);
}

// Stun exits.

struct StunCase {
    const char* name;
    bool endless;
    MonsterState afterStun;
    bool targetStaticAfter;
    // One second after the stun and five seconds after it.
    MonsterState oneSecondLater;
    MonsterState fiveSecondsLater;
};

void PrintTo(const StunCase& c, std::ostream* out) {
    *out << c.name;
}

class StunExit : public MonsterInPlay, public ::testing::WithParamInterface<StunCase> {};

TEST_P(StunExit, HeStandsThenGoesBackToHisRoundOrAfterThePlayer) {
    const StunCase c = GetParam();
    if (c.endless) {
        monster().BeginChase(player(), game::Monster::kEndlessChase);
        monster().SetChasingSpeed(5.5F);
    }
    monster().Stun(2.0F);
    EXPECT_EQ(monster().GetState(), MonsterState::Stunned);
    EXPECT_FLOAT_EQ(monster().GetSpeed(), 0.0F);
    EXPECT_NEAR(monster().GetStunTime(), 2.0F, 1e-4F);
    Seconds(2.02F);
    EXPECT_EQ(monster().GetState(), c.afterStun);
    EXPECT_EQ(monster().IsTargetStatic(), c.targetStaticAfter);
    EXPECT_FLOAT_EQ(monster().GetSpeed(), 0.0F);
    Seconds(1.02F);
    EXPECT_EQ(monster().GetState(), c.oneSecondLater);
    if (c.endless) {
        // After the player at his own chase speed (not the 5.5 he was given), still only searching.
        EXPECT_FLOAT_EQ(monster().GetSpeed(), monster().GetTuning().chaseSpeed);
        EXPECT_TRUE(monster().IsEndlessChase());
    }
    Seconds(4.0F);
    EXPECT_EQ(monster().GetState(), c.fiveSecondsLater);
}

INSTANTIATE_TEST_SUITE_P(Table, StunExit,
                         ::testing::Values(StunCase{"normal", false, MonsterState::Idle, true,
                                                    MonsterState::Idle, MonsterState::Patroling},
                                           StunCase{"endless_chase", true, MonsterState::Idle, false,
                                                    MonsterState::Idle, MonsterState::Idle}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(MonsterInPlay, SwitchedOffHeWaitsFarAwayAndComesBackAtHisPath) {
    monster().Stun(3.0F);
    monster().Disable();
    EXPECT_EQ(monster().GetState(), MonsterState::Idle);
    EXPECT_EQ(monster().GetPosition(), game::Monster::kParking);
    EXPECT_FALSE(monster().IsTimerRunning());
    monster().BeginChase(player(), 0.0F);  // nothing while he is off
    EXPECT_EQ(monster().GetState(), MonsterState::Idle);
    Seconds(1.0F);
    EXPECT_EQ(monster().GetPosition(), game::Monster::kParking);

    monster().Enable();
    EXPECT_EQ(monster().GetState(), MonsterState::Patroling);
    const glm::vec3 start = monster().GetPatrolPath()->GetCurrentPoint();
    EXPECT_LT(glm::distance(monster().GetPosition(), start), 1e-4F);
    Seconds(1.0F);
    EXPECT_TRUE(monster().navigationAgent->IsOnNavMesh());
}

// Bad input.

struct BadPathCase {
    const char* name;
    std::vector<glm::vec3> points;
    const char* fault;
};

void PrintTo(const BadPathCase& c, std::ostream* out) {
    *out << c.name;
}

class BadPatrolPath : public MonsterInPlay, public ::testing::WithParamInterface<BadPathCase> {
protected:
    void SetUp() override {
        MonsterInPlay::SetUp();
        previous_ = engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Warning) {
                warnings.emplace_back(line);
            }
        });
    }
    void TearDown() override { engine::Log::SetSink(previous_); }

    std::vector<std::string> warnings;

private:
    engine::Log::Sink previous_;
};

TEST_P(BadPatrolPath, HeSearchesWhereHeStandsAndOneWarningNamesThePath) {
    const BadPathCase c = GetParam();
    Seconds(1.0F);
    game::PatrolPath& path = MakePath("BrokenRound", c.points);
    const glm::vec3 stood = monster().GetPosition();
    monster().SetPatrolPath(path);
    monster().SetPatrolPath(path);
    monster().InitPatrolPath();
    EXPECT_EQ(monster().GetState(), MonsterState::Idle);
    Seconds(8.0F);
    EXPECT_NE(monster().GetState(), MonsterState::Patroling);
    EXPECT_LT(glm::distance(monster().GetPosition(), stood), 0.3F);
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_NE(warnings[0].find("BrokenRound"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.fault), std::string::npos) << warnings[0];

    // A good path sets him walking again.
    monster().SetPatrolPath(*session.World().FindPath("PatrolPaths/Store")->GetComponent<game::PatrolPath>());
    Seconds(4.1F);
    EXPECT_EQ(monster().GetState(), MonsterState::Patroling);
    EXPECT_GT(glm::distance(monster().GetPosition(), stood), 0.5F);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadPatrolPath,
    ::testing::Values(BadPathCase{"no_points", {}, "no points"},
                      BadPathCase{"a_point_up_in_the_air", {{2, 0, -3}, {2, 1.5F, -6}}, "point 1"},
                      BadPathCase{"a_point_outside", {{2, 0, -3}, {60, 0, 60}}, "point 1"}),
    [](const auto& param) { return std::string(param.param.name); });

// The closed console door keeps him out of the back room; he waits at it and never goes through.

TEST_F(MonsterInPlay, AClosedConsoleDoorKeepsHimOutAndOpenHeFindsTheWayIn) {
    auto& console = *session.World().FindPath("World/Doors/Console")->GetComponent<game::DoorWithConsole>();
    ASSERT_FALSE(console.IsOpened());
    engine::NavMesh& navigation = session.Session().GetNavigation();
    const glm::vec3 warehouse{-14.0F, 0.0F, -9.0F};
    const glm::vec3 backRoom{-14.0F, 0.0F, -3.0F};
    EXPECT_FALSE(navigation.IsReachable(warehouse, backRoom));

    player().SetPosition(backRoom);
    monster().SetPosition(warehouse);
    session.Frames(2);
    monster().BeginChase(player(), game::Monster::kEndlessChase);
    float nearest = 1e9F;
    for (int frame = 0; frame < 400; ++frame) {
        session.Frames(1);
        ASSERT_LT(monster().GetPosition().z, -5.0F) << "through the closed door at frame " << frame;
        nearest = std::min(nearest, glm::distance(monster().GetPosition(), backRoom));
    }
    // He waits across the wall from the player, as near as he can get.
    EXPECT_EQ(monster().GetState(), MonsterState::Chasing);
    EXPECT_LT(glm::distance(monster().GetPosition(), backRoom), 3.0F);
    EXPECT_LT(glm::distance(monster().GetPosition(), backRoom), nearest + 0.1F);

    console.OnInteract(player());
    EXPECT_TRUE(navigation.IsReachable(warehouse, backRoom));
    ASSERT_TRUE(session.FramesUntil([this] { return monster().GetState() == MonsterState::Jumpscare; }, 400));
    EXPECT_GT(monster().GetPosition().z, -5.0F) << "he caught the player in the back room";
}

}  // namespace
