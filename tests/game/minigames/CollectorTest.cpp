// The star collector on the real content: its difficulty table, the count and the star's spots, the last
// star and its "Greetings" dialogue before the win, the title that holds the controls, a pause that keeps
// the level, and its content errors.
#include "game/minigames/Collector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/Data.h"
#include "game/cutscenes/Storyboard.h"
#include "game/player/PlayerInput.h"
#include "game/player/TouchInput.h"
#include "game/world/ScreenWithMinigame.h"
#include "tests/game/core/TestContent.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace {

using game::CameraTransition;
using game::Collector;
using game_tests::Path;
using game_tests::TheGame;

// One row feeds both suites below: the plain table lookup and a whole played level. The braces
// fill expected in member order, so {4, 300.0F} means 4 stars to collect and a push of 300.
struct DifficultyCase {
    int difficulty;
    Collector::Difficulty expected;
};
// GoogleTest prints a failing parameter through this operator; without it the report would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const DifficultyCase& c) {
    return out << "difficulty " << c.difficulty;
}
// A test name can't hold a minus sign, so -1 becomes "Minus1" while 3 stays "3". The names must
// also differ within a suite, so a difficulty may stand in the table only once.
std::string CaseName(const ::testing::TestParamInfo<DifficultyCase>& info) {
    const int d = info.param.difficulty;
    return d < 0 ? std::string("Minus") + std::to_string(-d) : std::to_string(d);
}

// The rows for 3 and -1 lie outside the range 0 to 2 and expect the same 16 stars and push of 500
// as difficulty 2, which pins the fallback on both sides.
const auto kTable = ::testing::Values(DifficultyCase{0, {4, 300.0F}}, DifficultyCase{1, {8, 400.0F}},
                                      DifficultyCase{2, {16, 500.0F}}, DifficultyCase{3, {16, 500.0F}},
                                      DifficultyCase{-1, {16, 500.0F}});

class CollectorDifficulty : public ::testing::TestWithParam<DifficultyCase> {};

TEST_P(CollectorDifficulty, SetsTheStarsToCollectAndThePush) {
    const DifficultyCase c = GetParam();
    const Collector::Difficulty got = Collector::DifficultyFor(c.difficulty);
    EXPECT_EQ(got.collectToWin, c.expected.collectToWin);
    EXPECT_FLOAT_EQ(got.characterSpeed, c.expected.characterSpeed);
}

INSTANTIATE_TEST_SUITE_P(Table, CollectorDifficulty, kTable, CaseName);

// The collector on a store monitor, as a screen puts it there.
class CollectorPlay : public player_tests::PlayingTest {
protected:
    // With the on-screen controls, which the dialogue hides.
    void SetUp() override {
        // Set ahead of the base set-up, so that touch input is already on for everything the base
        // set-up does.
        session.Session().GetInput().SetMouseAsTouch(true);
        PlayingTest::SetUp();
    }
    Collector& collector() { return *Path(session, "Minigames/Collector").GetComponent<Collector>(); }
    game::ScreenWithMinigame& monitor() {
        return *Path(session, "World/TaskObjects/Monitors/Monitor1").GetComponent<game::ScreenWithMinigame>();
    }
    game::PlayerInput& input() { return *player().GetInput(); }
    // The order matters: the difficulty is stored first, then the collector is revoked and enabled
    // again so that its level follows the new value, and only then does the player go in. No time
    // runs here, so the title is still up on return.
    void Begin(int difficulty) {
        game::Data::GetInstance()->UpdateDifficulty(difficulty);
        collector().Revoke();
        collector().Enable();
        collector().BeginTransitionIn(player(), monitor());
    }
    // The 2-second title of a first visit.
    void PastTitle() {
        // The extra 0.1 s leaves room for the frame on which the title ends.
        Seconds(2.1F);
        ASSERT_TRUE(collector().IsControlsEnabled());
        ASSERT_EQ(collector().GetTitleText(), "");
    }
    // The play area sits far from the world's origin: its positions are good to a few millionths.
    static bool Near(glm::vec2 a, glm::vec2 b) { return glm::distance(a, b) < 1e-3F; }
    // Compares with a tolerance and accepts whichever spot in the list matches. It doesn't ask
    // that the star moved, so a star put on the same spot twice running still passes.
    bool StarOnASpot() {
        const glm::vec2 star = collector().GetTargetPosition();
        const auto& spots = collector().winSpawnPoints;
        return std::any_of(spots.begin(), spots.end(), [star](glm::vec2 spot) { return Near(star, spot); });
    }
    // Takes the goal from the running level, so at difficulty 0 one star gives "Collected: 1/4".
    std::string Count(int collected) {
        return "Collected: " + std::to_string(collected) + "/" +
               std::to_string(collector().GetCollectToWin());
    }
    // Null when no dialogue is up; the tests use that both as "not started yet" and as "ended".
    game::Storyboard* ShownDialogue() { return TheGame().GetStoryboard(); }
    // Presses jump (as the dialogue hears it) until the dialogue is gone.
    void ReadDialogue() {
        // The limit of 100 presses turns a dialogue that never closes into a failure instead of an
        // endless loop. The dialogue is fetched anew on each round because a press may have ended
        // it.
        for (int press = 0; press < 100 && ShownDialogue() != nullptr; ++press) {
            ShownDialogue()->OnSkipClick();
            Seconds(0.3F);
        }
        ASSERT_EQ(ShownDialogue(), nullptr) << "the dialogue did not end";
    }
    bool TouchControlsShown() {
        const game::TouchInput* touch = input().GetVirtualInput();
        // Missing controls are reported here, since a bare false would satisfy the callers that
        // expect the controls to be hidden.
        EXPECT_TRUE(touch != nullptr && touch->_canvasGroup) << "no on-screen controls";
        if (touch == nullptr || !touch->_canvasGroup) {
            return false;
        }
        // Shown means both visible and taking touches; an alpha of 0 or a group that lets touches
        // through counts as hidden.
        return touch->_canvasGroup->GetAlpha() > 0.0F && touch->_canvasGroup->blocksRaycasts;
    }
    // Collects every star but the last one, checking the count and the star's spot on the way.
    void CollectAllButOne() {
        // Starts at 1 and stops short of the goal: with 4 to collect it takes three stars and
        // expects 1/4, 2/4 and 3/4. The caller takes the last star itself.
        for (int collected = 1; collected < collector().GetCollectToWin(); ++collected) {
            collector().OnWin();
            ASSERT_EQ(collector().GetTaskText(), Count(collected));
            ASSERT_TRUE(StarOnASpot()) << "after star " << collected;
            ASSERT_EQ(ShownDialogue(), nullptr) << "after star " << collected;
        }
    }
};

// CollectorPlay already brings in the GoogleTest fixture base, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class CollectorLevel : public CollectorPlay, public ::testing::WithParamInterface<DifficultyCase> {};

TEST_P(CollectorLevel, TheLastStarShowsGreetingsAndTheWinFollowsItsEnd) {
    const DifficultyCase c = GetParam();
    Begin(c.difficulty);
    PastTitle();
    EXPECT_EQ(collector().GetCollectToWin(), c.expected.collectToWin);
    EXPECT_FLOAT_EQ(collector().GetCharacterSpeed(), c.expected.characterSpeed);
    EXPECT_EQ(collector().GetTaskText(), Count(0));
    EXPECT_TRUE(StarOnASpot());
    EXPECT_TRUE(Near(collector().GetCharacterPosition(), collector().spawnPoint));
    EXPECT_TRUE(TouchControlsShown());
    CollectAllButOne();

    int notified = 0;
    // The handler holds a reference to the local counter, so it is removed under the same key once
    // the count has been checked.
    TheGame().OnMinigameComplete.AddWithId(engine::CallbackId::Key(this), [&notified] { ++notified; });
    // The stick is held so that the character is moving when the last star is taken; otherwise the
    // zero velocity below would prove nothing.
    input().OnMove({1.0F, 0.0F});
    Seconds(0.3F);
    const glm::vec2 lastStar = collector().GetTargetPosition();
    collector().OnWin();
    EXPECT_EQ(collector().GetTaskText(), Count(c.expected.collectToWin));
    EXPECT_EQ(collector().GetTargetPosition(), lastStar) << "the last star stays where it was taken";
    EXPECT_EQ(collector().characterRigidbody->GetVelocity(), glm::vec2(0.0F)) << "the character stops";
    ASSERT_NE(ShownDialogue(), nullptr) << "the dialogue starts in the step of the last star";
    EXPECT_EQ(ShownDialogue()->GetDialogueName(), "Greetings");
    EXPECT_FALSE(TouchControlsShown());
    // A second touch in the same step counts nothing more.
    collector().OnWin();
    EXPECT_EQ(collector().GetTaskText(), Count(c.expected.collectToWin));
    // The world stands still under the dialogue, though the stick is still held.
    const glm::vec2 stopped = collector().GetCharacterPosition();
    Seconds(0.5F);
    EXPECT_TRUE(Near(collector().GetCharacterPosition(), stopped));

    ReadDialogue();
    // Exactly one notice, although OnWin was called twice for the last star.
    EXPECT_EQ(notified, 1);
    TheGame().OnMinigameComplete.RemoveId(engine::CallbackId::Key(this));
    EXPECT_TRUE(collector().IsCompleted());
    EXPECT_EQ(collector().GetTitleText(), "YOU WIN!");
    EXPECT_FLOAT_EQ(collector().GetOverlayAlpha(), 1.0F);
    EXPECT_EQ(collector().GetScreenTip(), "");
    EXPECT_TRUE(TouchControlsShown());
    EXPECT_EQ(collector().GetCameraTransition().State(), CameraTransition::kMovingOut);
    Seconds(1.0F);
    EXPECT_FALSE(player().IsInMinigame());
    input().OnMove({0.0F, 0.0F});
}

INSTANTIATE_TEST_SUITE_P(Table, CollectorLevel, kTable, CaseName);

TEST_F(CollectorPlay, TheTitleHoldsTheControlsThenBothAxesPushTheCharacter) {
    Begin(1);
    const glm::vec2 spawn = collector().spawnPoint;
    input().OnMove({1.0F, 1.0F});
    // Ends just inside the 2-second title. The next 0.8 s reaches 2.7 s, which leaves about 0.7 s
    // of real pushing.
    Seconds(1.9F);
    EXPECT_TRUE(Near(collector().GetCharacterPosition(), spawn)) << "no push during the title";
    Seconds(0.8F);
    const glm::vec2 pushed = collector().GetCharacterPosition() - spawn;
    EXPECT_GT(pushed.x, 0.1F);
    EXPECT_GT(pushed.y, 0.1F);
    input().OnMove({-1.0F, 0.0F});
    const glm::vec2 before = collector().GetCharacterPosition();
    // A full second, because the character still carries its speed to the right and must be slowed
    // before it can end up left of where it was.
    Seconds(1.0F);
    EXPECT_LT(collector().GetCharacterPosition().x, before.x) << "the push turns with the stick";
    input().OnMove({0.0F, 0.0F});
    // The walls keep the character in the play area, however long it is pushed.
    input().OnMove({0.0F, -1.0F});
    Seconds(6.0F);
    EXPECT_GT(collector().GetCharacterPosition().y, -3.2F);
    input().OnMove({0.0F, 0.0F});
}

TEST_F(CollectorPlay, APauseKeepsTheLevelAndTheNextVisitPlaysAtOnce) {
    Begin(1);
    PastTitle();
    // One star is taken first, so that a kept level (count 1) can be told from a fresh one (count
    // 0).
    collector().OnWin();
    input().OnMove({1.0F, 0.0F});
    Seconds(0.5F);
    input().OnEscape();
    EXPECT_EQ(collector().characterRigidbody->GetVelocity(), glm::vec2(0.0F)) << "stopped on leaving";
    EXPECT_EQ(collector().GetTitleText(), "PAUSED");
    EXPECT_EQ(collector().GetScreenTip(), "Interact to continue");
    input().OnMove({0.0F, 0.0F});
    Seconds(1.0F);
    ASSERT_FALSE(player().IsInMinigame());
    // Read once the player is out, so these are the resting places that the next visit must show
    // again.
    const glm::vec2 at = collector().GetCharacterPosition();
    const glm::vec2 star = collector().GetTargetPosition();

    collector().BeginTransitionIn(player(), monitor());
    EXPECT_EQ(collector().GetTitleText(), "") << "no countdown after a pause";
    EXPECT_EQ(collector().GetTaskText(), Count(1));
    EXPECT_TRUE(Near(collector().GetCharacterPosition(), at));
    EXPECT_TRUE(Near(collector().GetTargetPosition(), star));
    input().OnMove({-1.0F, 0.0F});
    // Short enough that the camera is still flying in, which the next check confirms.
    Seconds(0.4F);
    EXPECT_EQ(collector().GetCameraTransition().State(), CameraTransition::kMovingIn);
    EXPECT_LT(collector().GetCharacterPosition().x, at.x)
        << "the controls work from the start of the flight in";
    input().OnMove({0.0F, 0.0F});
}

TEST_F(CollectorPlay, EscapeWhileGreetingsShowsLeavesTheWinAsItIs) {
    Begin(0);
    PastTitle();
    CollectAllButOne();
    collector().OnWin();
    ASSERT_NE(ShownDialogue(), nullptr);
    // The last star is already taken here, so the pause must not replace the pending win; the
    // dialogue still has to be read to its end.
    input().OnEscape();
    EXPECT_NE(collector().GetTitleText(), "PAUSED");
    ReadDialogue();
    EXPECT_TRUE(collector().IsCompleted());
    EXPECT_EQ(collector().GetTitleText(), "YOU WIN!");
    Seconds(1.0F);
    EXPECT_FALSE(player().IsInMinigame());
    EXPECT_EQ(collector().GetScreenTip(), "");
}

TEST(CollectorContent, NoSpotForTheStarIsAContentErrorNamingFileAndPlace) {
    // Declared before the session, so it is destroyed after the session that loads from its path.
    game_tests::TestContent content("bad_minigames/CollectorNoSpots.json");
    testing_support::SessionFixture session(content.Path());
    try {
        session.Load();
        // Reached only when the load throws nothing; without it a silent load would pass the test.
        ADD_FAILURE() << "the empty list of spots was not reported";
    } catch (const engine::ContentError& error) {
        EXPECT_NE(error.File().find("Interactive"), std::string::npos) << error.what();
        EXPECT_NE(error.Place().find("Collector/winSpawnPoints"), std::string::npos) << error.what();
    }
}

}  // namespace
