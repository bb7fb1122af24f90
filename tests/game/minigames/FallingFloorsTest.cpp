// Falling floors: the difficulty table, a level's platforms, the passes through the bottom line and their
// recycling to the top, the character's pushes and jumps, damage, and the content it refuses.
#include "game/minigames/FallingFloors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/core/Event.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/scene/Node.h"
#include "game/core/Data.h"
#include "game/player/PlayerInput.h"
#include "game/world/ScreenWithMinigame.h"
#include "tests/game/core/TestContent.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace {

using game::FallingFloors;
using game_tests::Path;
using game_tests::TheGame;

// Shared by the suites below. The minus sign is spelled out because gtest refuses it in a case
// name.
std::string DifficultyName(int difficulty) {
    return difficulty < 0 ? "Minus" + std::to_string(-difficulty) : std::to_string(difficulty);
}

// The braces in expected give speed, passToWin and randomRange in that order.
struct DifficultyCase {
    int difficulty;
    FallingFloors::Difficulty expected;
};
std::ostream& operator<<(std::ostream& out, const DifficultyCase& c) {
    return out << "difficulty " << c.difficulty;
}

class FloorsDifficulty : public ::testing::TestWithParam<DifficultyCase> {};

TEST_P(FloorsDifficulty, SetsSinkingSpeedPassesAndOffsets) {
    const DifficultyCase c = GetParam();
    const FallingFloors::Difficulty got = FallingFloors::DifficultyFor(c.difficulty);
    EXPECT_FLOAT_EQ(got.speed, c.expected.speed);
    EXPECT_EQ(got.passToWin, c.expected.passToWin);
    EXPECT_FLOAT_EQ(got.randomRange, c.expected.randomRange);
}

// Here 0 is the mildest row, with 4 passes, unlike the drunk builder's table. The values 3 and -1
// stand for unknown settings and must get the same row as 2.
INSTANTIATE_TEST_SUITE_P(Table, FloorsDifficulty,
                         ::testing::Values(DifficultyCase{0, {1.0F, 4, 3.0F}},
                                           DifficultyCase{1, {1.0F, 8, 2.0F}},
                                           DifficultyCase{2, {1.5F, 8, 1.75F}},
                                           DifficultyCase{3, {1.5F, 8, 1.75F}},
                                           DifficultyCase{-1, {1.5F, 8, 1.75F}}),
                         [](const auto& param) { return DifficultyName(param.param.difficulty); });

// Falling floors on the real content, linked to a store monitor and past its title and countdown.
class FloorsPlay : public player_tests::PlayingTest {
protected:
    FallingFloors& floors() {
        return *Path(session, "Minigames/FallingFloors").GetComponent<FallingFloors>();
    }
    game::ScreenWithMinigame& monitor() {
        return *Path(session, "World/TaskObjects/Monitors/Monitor1").GetComponent<game::ScreenWithMinigame>();
    }
    // Index 0 is the lowest platform, the one that starts centred; higher indexes start higher in
    // the column.
    engine::Node& floor(std::size_t index) { return *floors().floors[index]; }
    game::PlayerInput& input() { return *player().GetInput(); }
    // Links the game fresh; `play` waits out the title, the start delay (2 s) and the countdown (3 s).
    void Begin(int difficulty, bool play = true) {
        // The difficulty is set before the link, which builds the level from it. With play false
        // the function returns straight after the link, while the countdown state and the starting
        // positions can still be seen.
        game::Data::GetInstance()->UpdateDifficulty(difficulty);
        floors().Revoke();
        floors().Enable();
        floors().BeginTransitionIn(player(), monitor());
        if (play) {
            // A tenth more than the 2 + 3 seconds of title and countdown, so that play has begun.
            Seconds(5.1F);
            ASSERT_FALSE(floors().IsCountingDown());
            ASSERT_EQ(floors().GetTitleText(), "");
        }
    }
    // Each platform of the column in turn through the bottom line, as the sinking brings them.
    void PassNext() {
        // Calls the collision handler directly, without waiting for the column to sink. The
        // remainder wraps the index: with n platforms, pass n + 1 takes platform 0 again.
        floors().OnObstacleCollide(floor(static_cast<std::size_t>(passes_++) % floors().floors.size()));
    }

    // Zero for each test, since gtest builds a new fixture every time, but not reset by Begin:
    // after a second Begin in one test, PassNext would go on from the old index.
    int passes_ = 0;
};

struct LevelCase {
    int difficulty;
    const char* task;
    float randomRange;
};
std::ostream& operator<<(std::ostream& out, const LevelCase& c) {
    return out << "difficulty " << c.difficulty;
}

class FloorsLevel : public FloorsPlay, public ::testing::WithParamInterface<LevelCase> {};

// The count shows the level's own goal from the first frame of the first visit, before the countdown.
TEST_P(FloorsLevel, StartsWithItsGoalTheFirstPlatformCentredAndTheOthersStackedWithinTheRange) {
    const LevelCase c = GetParam();
    // Stops before the wait, as the goal text and the start positions must already be right at
    // this point.
    Begin(c.difficulty, false);
    EXPECT_EQ(floors().GetTaskText(), c.task);
    EXPECT_TRUE(floors().IsCountingDown());
    EXPECT_EQ(floors().GetRootPosition(), glm::vec2(0.0F));
    bool offset = false;
    for (std::size_t i = 0; i < floors().floors.size(); ++i) {
        const glm::vec3 at = floor(i).GetLocalPosition();
        // Platforms start 4 apart from 2.5 up: 2.5, 6.5, 10.5 and so on.
        EXPECT_FLOAT_EQ(at.y, 2.5F + 4.0F * static_cast<float>(i)) << "platform " << i;
        if (i == 0) {
            EXPECT_EQ(at.x, 0.0F);
        } else {
            EXPECT_LE(std::abs(at.x), c.randomRange) << "platform " << i;
            // One platform off centre is enough. A single random offset could in principle be
            // zero, so no platform is required to differ by itself.
            offset = offset || at.x != 0.0F;
        }
    }
    EXPECT_TRUE(offset) << "the platforms over the first are placed at random";
    // Nothing sinks during the title, the start delay and the countdown.
    Seconds(4.9F);
    // 4.9 seconds is just short of the 5 that title, delay and countdown take, so an early start
    // of the sinking would show.
    EXPECT_EQ(floors().GetRootPosition(), glm::vec2(0.0F));
}

INSTANTIATE_TEST_SUITE_P(Difficulties, FloorsLevel,
                         ::testing::Values(LevelCase{0, "Passed: 0/4", 3.0F},
                                           LevelCase{1, "Passed: 0/8", 2.0F},
                                           LevelCase{2, "Passed: 0/8", 1.75F}),
                         [](const auto& param) { return DifficultyName(param.param.difficulty); });

struct PassCase {
    int difficulty;
    int passToWin;
    float speed;
};
std::ostream& operator<<(std::ostream& out, const PassCase& c) {
    return out << "difficulty " << c.difficulty;
}

class FloorsPasses : public FloorsPlay, public ::testing::WithParamInterface<PassCase> {};

// Each pass counts; the platform goes back on top of the column while the level still needs platforms
// beyond those on screen; the last pass wins once and leaves the count one short.
TEST_P(FloorsPasses, CountRecycleUntilEnoughAreSuppliedAndTheLastWinsOnce) {
    const PassCase c = GetParam();
    Begin(c.difficulty);
    // The loop below runs to this goal, so a mismatch stops the test before its numbers lose their
    // meaning.
    ASSERT_EQ(floors().GetPassToWin(), c.passToWin);
    const auto count = static_cast<int>(floors().floors.size());
    int notified = 0;
    // Counts the completion notices; the key made from this lets the same callback be taken off
    // again at the end.
    TheGame().OnMinigameComplete.AddWithId(engine::CallbackId::Key(this), [&notified] { ++notified; });
    for (int pass = 1; pass <= c.passToWin; ++pass) {
        // The same index that PassNext is about to use: its counter starts at 0 and the loop's
        // pass at 1.
        engine::Node& platform = floor(static_cast<std::size_t>(pass - 1) % floors().floors.size());
        const glm::vec3 before = platform.GetLocalPosition();
        PassNext();
        ASSERT_EQ(floors().GetPassed(), pass);
        // The winning pass follows other rules for the text, which is checked after the loop.
        if (pass == c.passToWin) {
            break;
        }
        EXPECT_EQ(floors().GetTaskText(),
                  "Passed: " + std::to_string(pass) + "/" + std::to_string(c.passToWin));
        const glm::vec3 after = platform.GetLocalPosition();
        // Only as many platforms go back up as the goal still needs. With a goal of 8 and, say, 5
        // platforms, passes 1 to 3 recycle and later ones do not, so 5 + 3 = 8 platforms are
        // supplied in all.
        if (c.passToWin - count >= pass) {
            // The lowest platform is count - 1 steps of 4 below the top one, so moving it up by
            // count steps puts it exactly one step over the top.
            EXPECT_FLOAT_EQ(after.y, before.y + 4.0F * static_cast<float>(count)) << "pass " << pass;
            EXPECT_LE(std::abs(after.x), floors().GetRandomRange()) << "pass " << pass;
        } else {
            // Exact equality holds because the sinking moves the column's root and not the
            // platforms' local positions.
            EXPECT_EQ(after, before) << "pass " << pass << ": the last platforms are not brought back";
        }
        EXPECT_FALSE(floors().IsCompleted());
    }
    EXPECT_TRUE(floors().IsCompleted());
    EXPECT_EQ(floors().GetTitleText(), "YOU WIN!");
    // The win leaves the text as the pass before it wrote it, so difficulty 0 ends on "Passed:
    // 3/4" although GetPassed gives 4.
    EXPECT_EQ(floors().GetTaskText(),
              "Passed: " + std::to_string(c.passToWin - 1) + "/" + std::to_string(c.passToWin));
    // The character goes on falling into the pit while the view flies out: the win stands.
    floors().OnDamage();
    // One more platform through the line after the win must neither raise the count nor send a
    // second notice.
    floors().OnObstacleCollide(floor(0));
    EXPECT_EQ(floors().GetTitleText(), "YOU WIN!");
    EXPECT_EQ(floors().GetPassed(), c.passToWin);
    EXPECT_EQ(notified, 1);
    // The callback refers to a local counter, so it is taken off before that goes out of scope.
    TheGame().OnMinigameComplete.RemoveId(engine::CallbackId::Key(this));
}

INSTANTIATE_TEST_SUITE_P(Difficulties, FloorsPasses,
                         ::testing::Values(PassCase{0, 4, 1.0F}, PassCase{1, 8, 1.0F}, PassCase{2, 8, 1.5F}),
                         [](const auto& param) { return DifficultyName(param.param.difficulty); });

TEST_F(FloorsPlay, TheColumnSinksAtItsSpeedAndOnlyItsOwnPlatformsCountEachOnceATrip) {
    Begin(2);
    Seconds(1.0F);
    // Difficulty 2 sinks 1.5 units a second, so one second takes the root from 0 to about -1.5.
    // The tolerance covers only some 0.03 s of extra sinking.
    EXPECT_NEAR(floors().GetRootPosition().y, -1.5F, 0.05F);
    // This position includes the root's movement, unlike the platform's local position: 2.5 - 1.5
    // is 1.0.
    EXPECT_NEAR(floors().GetFloorPosition(0).y, 2.5F - 1.5F, 0.05F);
    // Something else tagged as an obstacle, or a platform reported again before it went back on top.
    floors().OnObstacleCollide(Path(session, "Minigames/FallingFloors/Character"));
    EXPECT_EQ(floors().GetPassed(), 0);
    // A fresh level, so platform 0 starts its trip unpassed and the second of the two reports
    // below is the one to be ignored.
    Begin(0);
    floors().OnObstacleCollide(floor(0));
    floors().OnObstacleCollide(floor(0));
    EXPECT_EQ(floors().GetPassed(), 1);
    EXPECT_EQ(floors().GetTaskText(), "Passed: 1/4");
}

TEST_F(FloorsPlay, PushesMoveTheCharacterAndEveryJumpAddsItsImpulseInTheAirToo) {
    Begin(1);
    engine::RigidBody2D& body = *floors().characterRigidbody;
    const glm::vec2 start = floors().GetCharacterPosition();
    EXPECT_NEAR(start.x, 0.0F, 1e-3F);
    input().OnMove({1.0F, 0.0F});
    Seconds(0.3F);
    input().OnMove({0.0F, 0.0F});
    EXPECT_GT(floors().GetCharacterPosition().x, start.x + 0.1F);
    // Read after the stick was let go: the character coasts on and does not stop dead.
    EXPECT_GT(body.GetVelocity().x, 0.5F);

    // An impulse divided by the mass is the change of speed it gives. The checks ask for 0.7 of
    // it, which leaves room for what gravity takes off within the frame.
    const float kick = floors().jumpForce / body.GetMass();
    input().isJumpingButtonPressed = true;
    session.Frames(1);
    const float first = body.GetVelocity().y;
    EXPECT_GT(first, kick * 0.7F);
    session.Frames(3);
    ASSERT_GT(floors().GetCharacterPosition().y, start.y + 0.3F) << "in the air";
    const float before = body.GetVelocity().y;
    input().isJumpingButtonPressed = true;
    session.Frames(1);
    // Measured against the speed just before the press, so a jump that set the speed instead of
    // adding to it would fail while the character still rises.
    EXPECT_GT(body.GetVelocity().y, before + kick * 0.7F) << "a second press in the air pushes again";
    EXPECT_FALSE(input().isJumpingButtonPressed) << "each press is used once";
}

TEST_F(FloorsPlay, DamageLosesTheRunAndStopsTheCharacterAndEscapeStopsItToo) {
    Begin(1);
    engine::RigidBody2D& body = *floors().characterRigidbody;
    input().OnMove({1.0F, 0.0F});
    Seconds(0.4F);
    input().OnMove({0.0F, 0.0F});
    ASSERT_GT(std::abs(body.GetVelocity().x), 0.3F);
    floors().OnExit();
    EXPECT_EQ(body.GetVelocity(), glm::vec2(0.0F));
    EXPECT_EQ(floors().GetTitleText(), "PAUSED");
    // Lets the view fly out before the game is linked again.
    Seconds(1.0F);

    Begin(1);
    input().isJumpingButtonPressed = true;
    // The jump gives the character clear upward speed, so that a damage handler that failed to
    // stop it would be noticed.
    session.Frames(2);
    ASSERT_GT(body.GetVelocity().y, 1.0F);
    const glm::vec2 at = floors().GetCharacterPosition();
    floors().OnDamage();
    EXPECT_TRUE(floors().IsGameOver());
    EXPECT_EQ(floors().GetTitleText(), "GAME OVER!");
    EXPECT_EQ(floors().GetScreenTip(), "Interact to try again");
    EXPECT_EQ(body.GetVelocity(), glm::vec2(0.0F));
    Seconds(0.5F);
    // A speed above 1 kept for half a second would carry the character far more than a thousandth
    // of a unit, so this shows that it is really held still.
    EXPECT_LT(glm::distance(floors().GetCharacterPosition(), at), 1e-3F)
        << "no fall while the view flies out";
}

// Broken content: each case is a play area missing something the game needs.
struct BrokenCase {
    const char* name;
    // The content file handed to TestContent, each with a single part of the play area broken.
    const char* overlay;
    const char* place;
};
std::ostream& operator<<(std::ostream& out, const BrokenCase& c) {
    return out << c.name;
}

class FloorsContent : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(FloorsContent, IsAContentErrorNamingFileAndPlace) {
    const BrokenCase c = GetParam();
    game_tests::TestContent content(c.overlay);
    testing_support::SessionFixture session(content.Path());
    // The error is due while loading, before any level is played; reaching the line after Load
    // means it was missed.
    try {
        session.Load();
        ADD_FAILURE() << "the broken play area was not reported";
    } catch (const engine::ContentError& error) {
        EXPECT_NE(error.File().find("Interactive"), std::string::npos) << error.what();
        // The place must lead through the play area down to the field. For a list it carries the
        // index counted from 0, so "floors/1" is the second platform.
        EXPECT_NE(error.Place().find(std::string("BrokenFloors/FallingFloors/") + c.place), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FloorsContent,
    ::testing::Values(
        BrokenCase{"NoPlatforms", "bad_minigames/FloorsWithoutPlatforms.json", "floors"},
        BrokenCase{"PlatformWithoutBody", "bad_minigames/FloorsPlatformWithoutBody.json", "floors/1"},
        BrokenCase{"NoCharacterBody", "bad_minigames/FloorsWithoutCharacterBody.json", "characterRigidbody"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
