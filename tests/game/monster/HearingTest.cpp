// The monster's ears on the real game, beside a wall of their own far from the building: which noises
// he hears at which distances, in the open and through the wall; when he is not listening; how awareness
// ebbs after a chase; a run that begins with him knowing nothing; a bad loudness table.
#include "game/monster/Hearing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/content/ContentError.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/cutscenes/Storyboard.h"
#include "game/monster/Monster.h"
#include "game/player/Player.h"
#include "tests/game/core/TestContent.h"

namespace {

using game::Hearing;
using game_tests::StartRun;
using game_tests::TheGame;
using testing_support::SessionFixture;
using Noise = game::Hearing::Noise;

// The ears in the yard listen 1 unit east of its wall (x = 100), at ground level so that distances
// read straight off the ground; a crate on the items layer stands 3 units north of them.
const glm::vec3 kEars{101.0F, 0.0F, 0.0F};

Hearing::Loudness Loud(float reach, float awareness, float minSpeed = 0.0F, float fullSpeed = 0.0F) {
    Hearing::Loudness loudness;
    loudness.reach = reach;
    loudness.awareness = awareness;
    loudness.minSpeed = minSpeed;
    loudness.fullSpeed = fullSpeed;
    return loudness;
}

// A run continued at task 9 (the monster is on), with a loudness table of the test's own.
class HearingYard : public ::testing::Test {
protected:
    void SetUp() override {
        session.Load();
        game::Data::GetInstance()->UpdateSave(">>><<9<<");
        ASSERT_TRUE(StartRun(session, true));
        ASSERT_TRUE(monster().IsEnabled());
        Hearing& ears = hearing();
        ears.sprint = Loud(12.0F, 15.0F);
        ears.landing = Loud(8.0F, 10.0F, 3.0F, 6.0F);
        ears.itemLanding = Loud(6.0F, 4.0F, 1.0F, 5.0F);
        ears.consoleDoor = Loud(10.0F, 6.0F);
        ears.wallFraction = 0.5F;
        session.Frames(2);
        ForgetEverything();
    }
    // A door worked at the monster's feet: whenever he listens, he hears it.
    static Hearing::Heard DoorAtHisFeet() {
        return hearing().OnNoise(Noise::ConsoleDoor, monster().GetPosition(), 0.0F);
    }
    static Hearing& hearing() { return *Hearing::GetInstance(); }
    static game::Monster& monster() { return *TheGame().GetMonster(); }
    static void ForgetEverything() { TheGame().UpdateAwareness(-1000.0F); }

    game_tests::TestContent content{"hearing_yard/InteractiveRoots.json"};
    SessionFixture session{content.Path()};
};

struct NoiseCase {
    const char* name;
    Noise noise;
    float speed;  // a landing's impact speed; for the sprint, its seconds
    glm::vec3 at;
    bool heard;
    bool throughWall;
    float awareness;
};

std::ostream& operator<<(std::ostream& out, const NoiseCase& c) {
    return out << c.name;
}

class HearingDistances : public HearingYard, public ::testing::WithParamInterface<NoiseCase> {};

TEST_P(HearingDistances, HeardWithinReachAndThroughTheWallAtHalfOfIt) {
    const NoiseCase& c = GetParam();
    const Hearing::Heard heard = hearing().Listen(c.noise, c.at, c.speed, kEars);
    EXPECT_EQ(heard.heard, c.heard);
    if (c.heard || c.throughWall) {
        EXPECT_EQ(heard.throughWall, c.throughWall);
    }
    EXPECT_NEAR(heard.awareness, c.awareness, 1e-4F);
}

// East of the ears is open ground, west of x = 100 is behind the wall.
INSTANTIATE_TEST_SUITE_P(
    Table, HearingDistances,
    ::testing::Values(
        NoiseCase{"DoorInTheOpenWithinReach", Noise::ConsoleDoor, 0.0F, {110.5F, 0, 0}, true, false, 6.0F},
        NoiseCase{"DoorInTheOpenBeyondReach", Noise::ConsoleDoor, 0.0F, {111.5F, 0, 0}, false, false, 0.0F},
        NoiseCase{
            "DoorThroughTheWallWithinHalfReach", Noise::ConsoleDoor, 0.0F, {96.2F, 0, 0}, true, true, 3.0F},
        NoiseCase{
            "DoorThroughTheWallBeyondHalfReach", Noise::ConsoleDoor, 0.0F, {95.5F, 0, 0}, false, true, 0.0F},
        NoiseCase{
            "DoorBehindACrateIsInTheOpen", Noise::ConsoleDoor, 0.0F, {101.0F, 0, 6.0F}, true, false, 6.0F},
        NoiseCase{"HardLandingInTheOpen", Noise::Landing, 6.0F, {108.9F, 0, 0}, true, false, 10.0F},
        NoiseCase{"HalfSpeedLandingWithinHalfReach", Noise::Landing, 3.0F, {104.9F, 0, 0}, true, false, 5.0F},
        NoiseCase{
            "HalfSpeedLandingBeyondHalfReach", Noise::Landing, 3.0F, {105.5F, 0, 0}, false, false, 0.0F},
        NoiseCase{"SoftLandingIsSilent", Noise::Landing, 2.9F, {101.5F, 0, 0}, false, false, 0.0F},
        NoiseCase{"FastFallThroughTheWallAtFullNoiseAndHalfReach",
                  Noise::Landing,
                  12.0F,
                  {97.1F, 0, 0},
                  true,
                  true,
                  5.0F},
        NoiseCase{"ItemDroppedInTheOpen", Noise::ItemLanding, 5.0F, {106.5F, 0, 0}, true, false, 4.0F},
        NoiseCase{"ItemRollingIsSilent", Noise::ItemLanding, 0.5F, {101.5F, 0, 0}, false, false, 0.0F},
        NoiseCase{"ItemThrownThroughTheWall", Noise::ItemLanding, 10.0F, {98.2F, 0, 0}, true, true, 2.0F},
        NoiseCase{
            "ItemThrownBeyondTheWallsReach", Noise::ItemLanding, 10.0F, {97.5F, 0, 0}, false, true, 0.0F},
        NoiseCase{"HalfASecondsSprintInTheOpen", Noise::Sprint, 0.5F, {112.5F, 0, 0}, true, false, 7.5F},
        NoiseCase{"SprintBeyondReach", Noise::Sprint, 0.5F, {113.5F, 0, 0}, false, false, 0.0F},
        NoiseCase{"ASecondsSprintThroughTheWall", Noise::Sprint, 1.0F, {95.5F, 0, 0}, true, true, 7.5F},
        NoiseCase{"SprintBeyondTheWallsReach", Noise::Sprint, 1.0F, {94.5F, 0, 0}, false, true, 0.0F}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(HearingYard, WhatHeHearsIsWhatTheGameLearns) {
    const Hearing::Heard heard = DoorAtHisFeet();
    EXPECT_TRUE(heard.heard);
    EXPECT_FALSE(heard.throughWall);
    EXPECT_FLOAT_EQ(heard.awareness, 6.0F);
    EXPECT_FLOAT_EQ(TheGame().GetAwareness(), 6.0F);
}

TEST_F(HearingYard, HeNeitherHearsWhileOffNorWhileChasingNorStunned) {
    monster().BeginChase(*TheGame().GetPlayer(), 9999.0F);
    EXPECT_FALSE(DoorAtHisFeet().heard)
        << "a noise heard in a chase would make the story's endless chase a timed one";
    monster().EndChase();
    monster().SetState(game::MonsterState::Patroling);

    monster().Stun(4.0F);
    EXPECT_FALSE(DoorAtHisFeet().heard);
    monster().SetState(game::MonsterState::Patroling);
    EXPECT_TRUE(DoorAtHisFeet().heard);
    ForgetEverything();

    TheGame().LinkStoryboard(game::Storyboard::GetInstance());
    EXPECT_FALSE(DoorAtHisFeet().heard) << "the world stands still while a cutscene shows";
    TheGame().LinkStoryboard(nullptr);

    monster().Disable();
    EXPECT_FALSE(DoorAtHisFeet().heard);
    EXPECT_FLOAT_EQ(TheGame().GetAwareness(), 0.0F);
}

TEST_F(HearingYard, APlayerOutOfPlayMakesNoSprintOfTheMoveStateItWasLeftIn) {
    game::Player& player = *TheGame().GetPlayer();
    player.SetPosition(monster().GetPosition());
    player.Unsubscribe();  // a code lock or a minigame holds the controls
    player.SetPlayerState(game::Player::PlayerState::Sprint);
    session.Frames(25);
    EXPECT_FLOAT_EQ(TheGame().GetAwareness(), 0.0F);
}

TEST_F(HearingYard, AwarenessEbbsToNothingAndNeverBelow) {
    TheGame().UpdateAwareness(5.0F);
    float before = TheGame().GetAwareness();
    for (int frame = 0; frame < 200; ++frame) {
        session.Frames(1);
        const float now = TheGame().GetAwareness();
        ASSERT_GE(now, 0.0F);
        ASSERT_LE(now, before);
        before = now;
    }
    EXPECT_FLOAT_EQ(TheGame().GetAwareness(), 0.0F);
}

TEST_F(HearingYard, AfterAChaseOneNoiseDoesNotStartTheNext) {
    TheGame().UpdateAwareness(18.0F);
    DoorAtHisFeet();
    ASSERT_TRUE(monster().IsChasing()) << "18 and a door make 24, past the game's 20";
    session.Frames(1);
    EXPECT_FLOAT_EQ(TheGame().GetAwareness(), game::Game::kAwarenessToChase)
        << "once the chase has begun, awareness drops back to the limit at once";

    monster().EndChase();
    monster().Stun(30.0F);  // out of the way while awareness ebbs: he sees no one
    session.Frames(600);    // 12 s, longer than 20 takes to ebb at 2 a second
    EXPECT_FLOAT_EQ(TheGame().GetAwareness(), 0.0F);
    monster().SetState(game::MonsterState::Patroling);
    EXPECT_TRUE(DoorAtHisFeet().heard);
    EXPECT_FALSE(monster().IsChasing());
    EXPECT_FLOAT_EQ(TheGame().GetAwareness(), 6.0F);
}

TEST_F(HearingYard, ARunBeginsWithTheMonsterKnowingNothing) {
    TheGame().UpdateAwareness(15.0F);
    TheGame().ToMainMenu(false);
    session.Frames(50);
    EXPECT_FLOAT_EQ(TheGame().GetAwareness(), 15.0F) << "nothing ebbs on the menu";
    ASSERT_TRUE(StartRun(session, true));
    EXPECT_FLOAT_EQ(TheGame().GetAwareness(), 0.0F);
}

TEST(HearingContent, ANegativeLoudnessIsAContentErrorNamingItsPlace) {
    game_tests::TestContent content("hearing_bad/InteractiveRoots.json");
    SessionFixture session(content.Path());
    try {
        session.Load();
        ADD_FAILURE() << "the negative loudness was not reported";
    } catch (const engine::ContentError& error) {
        EXPECT_NE(error.File().find("Interactive"), std::string::npos) << error.what();
        EXPECT_NE(error.Place().find("Hearing/landing"), std::string::npos) << error.what();
    }
}

}  // namespace
