// The gravity runner: its difficulty table and time line, the look ahead its scripted player uses, and
// on the real content its level setup, the flip and its wait for a touch, the slabs coming round, the
// clock, a loss and its content errors.
#include "game/minigames/Antigravity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/scene/Node.h"
#include "game/core/Data.h"
#include "game/minigames/GravityFlight.h"
#include "game/player/PlayerInput.h"
#include "game/world/ScreenWithMinigame.h"
#include "tests/game/core/TestContent.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace {

using game::Antigravity;
using game::GravityFlight;
using game_tests::Path;

struct DifficultyCase {
    int difficulty;
    Antigravity::Difficulty expected;
};
std::ostream& operator<<(std::ostream& out, const DifficultyCase& c) {
    return out << "difficulty " << c.difficulty;
}

class AntigravityDifficulty : public ::testing::TestWithParam<DifficultyCase> {};

TEST_P(AntigravityDifficulty, SetsSpeedSpacingTimeAndPull) {
    const DifficultyCase c = GetParam();
    const Antigravity::Difficulty got = Antigravity::DifficultyFor(c.difficulty);
    EXPECT_FLOAT_EQ(got.speed, c.expected.speed);
    EXPECT_FLOAT_EQ(got.spaceBetween, c.expected.spaceBetween);
    EXPECT_FLOAT_EQ(got.surviveTime, c.expected.surviveTime);
    EXPECT_FLOAT_EQ(got.gravityY, c.expected.gravityY);
}

INSTANTIATE_TEST_SUITE_P(Table, AntigravityDifficulty,
                         ::testing::Values(DifficultyCase{0, {3.0F, 8.0F, 20.0F, -10.0F}},
                                           DifficultyCase{1, {4.0F, 6.0F, 30.0F, -10.0F}},
                                           DifficultyCase{2, {5.0F, 4.0F, 40.0F, -15.0F}},
                                           DifficultyCase{7, {5.0F, 4.0F, 40.0F, -15.0F}},
                                           DifficultyCase{-1, {5.0F, 4.0F, 40.0F, -15.0F}}),
                         [](const auto& param) {
                             const int d = param.param.difficulty;
                             return d < 0 ? std::string("Minus") + std::to_string(-d) : std::to_string(d);
                         });

struct LineCase {
    const char* name;
    float time;
    const char* expected;
};
std::ostream& operator<<(std::ostream& out, const LineCase& c) {
    return out << c.name;
}

class AntigravityTaskLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(AntigravityTaskLine, WritesTheTimeLeftWithTwoDecimals) {
    EXPECT_EQ(Antigravity::TaskLine(GetParam().time), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Times, AntigravityTaskLine,
                         ::testing::Values(LineCase{"Whole", 30.0F, "Time left: 30.00"},
                                           LineCase{"RoundsUp", 4.567F, "Time left: 4.57"},
                                           LineCase{"RoundsDown", 12.341F, "Time left: 12.34"},
                                           LineCase{"AlmostNothing", 0.004F, "Time left: 0.00"},
                                           LineCase{"PastZero", -0.02F, "Time left: -0.02"},
                                           LineCase{"Long", 1000.5F, "Time left: 1000.50"}),
                         [](const auto& param) { return std::string(param.param.name); });

// The look ahead over a fixture of slabs 5 wide and 0.5 thick, scrolling at 4 a second, a character of
// radius 0.3 at x 0, gravity 10.
struct FlightCase {
    const char* name;
    std::vector<glm::vec2> slabs;  // centres
    glm::vec2 at;
    float accel;
    bool riding;  // on the first slab
    GravityFlight::Outcome expected;
};
std::ostream& operator<<(std::ostream& out, const FlightCase& c) {
    return out << c.name;
}

class Flight : public ::testing::TestWithParam<FlightCase> {};

TEST_P(Flight, FollowsTheCharacterToItsEnd) {
    const FlightCase& c = GetParam();
    GravityFlight flight(4.0F, 0.3F, 5.2F);
    for (const glm::vec2& centre : c.slabs) {
        flight.AddSlab(centre, {2.5F, 0.25F});
    }
    const int riding = flight.SupportOf(c.at, c.accel);
    EXPECT_EQ(riding, c.riding ? 0 : -1);
    EXPECT_EQ(flight.Follow(c.at, 0.0F, c.accel, riding), c.expected);
}

using Outcome = GravityFlight::Outcome;
INSTANTIATE_TEST_SUITE_P(
    Cases, Flight,
    ::testing::Values(
        // Off the end of its slab onto a lower one that follows closely.
        FlightCase{"DropsOntoTheNextSlab",
                   {{1.5F, -1.0F}, {7.0F, -2.0F}},
                   {0.0F, -0.45F},
                   -10.0F,
                   true,
                   Outcome::Lands},
        // Off the end with nothing below: out of the play area.
        FlightCase{"DropsIntoNothing", {{1.5F, -1.0F}}, {0.0F, -0.45F}, -10.0F, true, Outcome::Falls},
        // Flipped under a slab passing overhead: lands on its bottom face.
        FlightCase{"FlipsUpOntoASlabOverhead",
                   {{2.0F, -1.0F}, {3.5F, 1.0F}},
                   {0.0F, -0.45F},
                   10.0F,
                   false,
                   Outcome::Lands},
        // A slab at the character's own height runs into it from the right.
        FlightCase{"BumpsIntoASlabsEdge",
                   {{1.5F, -1.0F}, {4.0F, -0.4F}},
                   {0.0F, -0.45F},
                   -10.0F,
                   true,
                   Outcome::Bumps},
        // Up where the slab overhead has gone by the time the character gets there.
        FlightCase{
            "UpIntoNothing", {{1.0F, -1.0F}, {-1.9F, 1.0F}}, {0.0F, -0.45F}, 10.0F, false, Outcome::Falls},
        // Up under a slab that is nearly gone: its very end is no landing.
        FlightCase{"OntoTheVeryEndIsNoLanding",
                   {{1.0F, -1.0F}, {-0.6F, 1.0F}},
                   {0.0F, -0.45F},
                   10.0F,
                   false,
                   Outcome::Bumps}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(FlightEdges, ASlabLongerThanTheLookAheadIsStillRidden) {
    GravityFlight flight(4.0F, 0.3F, 5.2F);
    flight.AddSlab({20.0F, -1.0F}, {25.0F, 0.25F});
    const glm::vec2 at{0.0F, -0.45F};
    ASSERT_EQ(flight.SupportOf(at, -10.0F), 0);
    EXPECT_EQ(flight.Follow(at, 0.0F, -10.0F, 0), Outcome::Rides);
    // Pulled the other way it leaves the slab and flies out at the top.
    EXPECT_EQ(flight.Follow(at, 0.0F, 10.0F, -1), Outcome::Falls);
}

// The gravity runner on the real content, linked to a store monitor and past its countdown.
class AntigravityPlay : public player_tests::PlayingTest {
protected:
    Antigravity& game() { return *Path(session, "Minigames/Antigravity").GetComponent<Antigravity>(); }
    game::ScreenWithMinigame& monitor() {
        return *Path(session, "World/TaskObjects/Monitors/Monitor1").GetComponent<game::ScreenWithMinigame>();
    }
    void Link(int difficulty) {
        game::Data::GetInstance()->UpdateDifficulty(difficulty);
        game().Revoke();
        game().Enable();
        game().BeginTransitionIn(player(), monitor());
    }
    void Begin(int difficulty) {
        Link(difficulty);
        // The title and the start delay (2 s), then the countdown (3 s).
        Seconds(5.1F);
        ASSERT_FALSE(game().IsCountingDown());
        ASSERT_EQ(game().GetTitleText(), "");
    }
    // The button goes down and is held: the game reads the press from the held flag.
    void Press() { player().GetInput()->OnJump(true); }
    void Release() { player().GetInput()->OnJump(false); }
    void ExpectAtSpawn() {
        EXPECT_NEAR(game().GetCharacterPosition().x, game().spawnPoint.x, 1e-4F);
        EXPECT_NEAR(game().GetCharacterPosition().y, game().spawnPoint.y, 1e-4F);
    }
    engine::Node& slab(std::size_t i) { return *game().obstacles[i]; }
};

TEST_F(AntigravityPlay, ALevelLaysTheSlabsOutAtItsSpacingWithTheFirstBelow) {
    for (const int difficulty : {0, 1, 2}) {
        Link(difficulty);
        const Antigravity::Difficulty level = Antigravity::DifficultyFor(difficulty);
        EXPECT_FLOAT_EQ(game().GetSurviveTime(), level.surviveTime) << difficulty;
        EXPECT_EQ(game().GetGravity(), glm::vec2(0.0F, level.gravityY)) << difficulty;
        EXPECT_EQ(game().GetRootPosition(), glm::vec2(0.0F)) << difficulty;
        EXPECT_EQ(game().GetTaskText(), Antigravity::TaskLine(level.surviveTime));
        ExpectAtSpawn();
        EXPECT_LT(slab(0).GetLocalPosition().y, 0.0F) << "the first slab is below the middle";
        for (std::size_t i = 0; i < game().obstacles.size(); ++i) {
            const glm::vec3 at = slab(i).GetLocalPosition();
            EXPECT_FLOAT_EQ(at.x, 6.5F + level.spaceBetween * static_cast<float>(i)) << i;
            EXPECT_GE(std::abs(at.y), 1.0F) << i;
            EXPECT_LE(std::abs(at.y), 4.0F) << i;
        }
        game().ForceExit(true);
    }
}

TEST_F(AntigravityPlay, TheClockRunsOnlyWhileTheGameDoes) {
    Link(1);
    Seconds(4.0F);
    ASSERT_TRUE(game().IsCountingDown());
    EXPECT_FLOAT_EQ(game().GetSurviveTime(), 30.0F) << "not during the title or the countdown";
    EXPECT_FLOAT_EQ(game().GetRootPosition().x, 0.0F);
    Seconds(2.1F);
    ASSERT_FALSE(game().IsCountingDown());
    const float left = game().GetSurviveTime();
    EXPECT_LT(left, 30.0F);
    EXPECT_NEAR(game().GetRootPosition().x, -(30.0F - left) * 4.0F, 1e-3F) << "the track scrolls left";
    EXPECT_EQ(game().GetTaskText(), Antigravity::TaskLine(left));

    player().GetInput()->OnEscape();
    EXPECT_EQ(game().GetTitleText(), "PAUSED");
    Seconds(2.0F);
    EXPECT_FLOAT_EQ(game().GetSurviveTime(), left) << "not while paused";
    EXPECT_EQ(game().characterRigidbody->GetVelocity(), glm::vec2(0.0F));
}

TEST_F(AntigravityPlay, AFlipWaitsForATouchAndAPressInTheAirFlipsOnLanding) {
    Begin(1);
    // Standing on the starting floor.
    Seconds(0.3F);
    ASSERT_TRUE(game().IsCanJump());
    Press();
    Seconds(0.02F);
    EXPECT_EQ(game().GetGravity(), glm::vec2(0.0F, 10.0F));
    EXPECT_FALSE(game().IsCanJump());
    EXPECT_LT(Path(session, "Minigames/Antigravity/Character/Figure").GetLocalScale().y, 0.0F)
        << "the figure hangs upside down";
    Release();
    Seconds(0.1F);
    EXPECT_GT(game().characterRigidbody->GetVelocity().y, 0.0F) << "it falls upwards";
    // A second press in the air, held, stays pending.
    Press();
    Seconds(0.02F);
    EXPECT_EQ(game().GetGravity(), glm::vec2(0.0F, 10.0F)) << "no second flip in the air";
    EXPECT_TRUE(player().GetInput()->isJumpingButtonPressed);
    // The touch of a slab lets the pending press flip at once.
    game().OnCharacterCollide();
    Seconds(0.02F);
    EXPECT_EQ(game().GetGravity(), glm::vec2(0.0F, -10.0F));
    EXPECT_GT(Path(session, "Minigames/Antigravity/Character/Figure").GetLocalScale().y, 0.0F);
    EXPECT_FALSE(player().GetInput()->isJumpingButtonPressed);
    EXPECT_FALSE(game().IsCanJump());
}

// The pull is the same at any frame rate, however many physics steps a frame takes.
class AntigravityPull : public AntigravityPlay, public ::testing::WithParamInterface<double> {};

TEST_P(AntigravityPull, GathersTheSameSpeedOverTheSameTime) {
    Begin(1);
    Seconds(0.2F);
    const double dt = GetParam();
    const int frames = static_cast<int>(std::lround(0.3 / dt));
    Press();
    session.Frames(frames, dt);
    Release();
    ASSERT_EQ(game().GetGravity(), glm::vec2(0.0F, 10.0F));
    const float flown = static_cast<float>(frames * dt);
    // Nothing is above the starting floor: it rises freely, a frame's pull behind at most.
    EXPECT_NEAR(game().characterRigidbody->GetVelocity().y, 10.0F * flown, 10.0F * dt + 0.1F);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, AntigravityPull, ::testing::Values(0.02, 1.0 / 60.0, 0.05, 0.1),
                         [](const auto& param) {
                             return "Frame" +
                                    std::to_string(static_cast<int>(std::lround(param.param * 1000.0))) +
                                    "ms";
                         });

TEST_F(AntigravityPlay, ASlabOutAtTheLeftComesRoundAtTheRightAndNothingElseDoes) {
    Begin(1);
    const float spacing = game().GetSpaceBetween();
    const std::size_t count = game().obstacles.size();
    for (std::size_t i = 0; i < count; ++i) {
        const float x = slab(i).GetLocalPosition().x;
        game().OnObstacleCollide(slab(i));
        const glm::vec3 at = slab(i).GetLocalPosition();
        EXPECT_FLOAT_EQ(at.x, x + spacing * static_cast<float>(count)) << i;
        EXPECT_GE(std::abs(at.y), 1.0F) << i;
        EXPECT_LE(std::abs(at.y), 4.0F) << i;
    }
    engine::Node& floor = Path(session, "Minigames/Antigravity/Track/StartFloor");
    const glm::vec3 floorAt = floor.GetLocalPosition();
    game().OnObstacleCollide(floor);
    EXPECT_EQ(floor.GetLocalPosition(), floorAt) << "the starting floor is no slab that comes round";
}

TEST_F(AntigravityPlay, ATouchedEdgeLosesAndTheRetryStartsAFreshLevel) {
    Begin(1);
    Press();
    Seconds(0.5F);
    Release();
    ASSERT_EQ(game().GetGravity().y, 10.0F);
    game().OnDamage();
    EXPECT_TRUE(game().IsGameOver());
    EXPECT_EQ(game().GetTitleText(), "GAME OVER!");
    EXPECT_EQ(game().GetScreenTip(), "Interact to try again");
    EXPECT_EQ(game().characterRigidbody->GetVelocity(), glm::vec2(0.0F));
    // Edges touched on the way out cost nothing more.
    const int lifes = game().GetCurrentLifes();
    game().OnDamage();
    EXPECT_EQ(game().GetCurrentLifes(), lifes);
    Seconds(1.0F);
    ASSERT_FALSE(player().IsInMinigame());

    game().BeginTransitionIn(player(), monitor());
    EXPECT_EQ(game().GetTitleText(), "Ready...");
    EXPECT_FALSE(game().IsTitleShowing());
    EXPECT_EQ(game().GetGravity(), glm::vec2(0.0F, -10.0F)) << "a new level pulls down again";
    EXPECT_FLOAT_EQ(game().GetSurviveTime(), 30.0F);
    EXPECT_EQ(game().GetRootPosition(), glm::vec2(0.0F));
    ExpectAtSpawn();
}

// A copy of the real content whose template the test edits.
class BrokenAntigravity : public ::testing::TestWithParam<const char*> {};

TEST_P(BrokenAntigravity, IsAContentErrorNamingFileAndPlace) {
    game_tests::TestContent content("bad_minigames/Unchanged.json");
    const std::filesystem::path file = content.Path() / "templates" / "minigames" / "Antigravity.json";
    nlohmann::json root = nlohmann::json::parse(std::ifstream(file));
    root["components"][0].erase(GetParam());
    if (std::string(GetParam()) == "obstacles") {
        root["components"][0]["obstacles"] = nlohmann::json::array();
    }
    std::ofstream(file) << root.dump(2);
    testing_support::SessionFixture session(content.Path());
    try {
        session.Load();
        ADD_FAILURE() << "the broken game was not reported";
    } catch (const engine::ContentError& error) {
        EXPECT_NE(error.File().find("Interactive"), std::string::npos) << error.what();
        EXPECT_NE(error.Place().find("Antigravity/" + std::string(GetParam())), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, BrokenAntigravity,
                         ::testing::Values("obstacles", "root", "characterRigidbody", "characterTransform"),
                         [](const auto& param) { return std::string(param.param); });

}  // namespace
