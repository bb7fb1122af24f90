// The gravity runner on a store monitor, played through the real game as a person plays it: won by the
// scripted player through the jump button, lost when it flips at the wrong times and tried again, and
// paused with escape and resumed after a countdown with the clock where it stopped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/core/Data.h"
#include "game/cutscenes/Storyboard.h"
#include "game/minigames/Antigravity.h"
#include "game/minigames/ScriptedMinigamePlayer.h"
#include "tests/scenario/MinigameVisit.h"

namespace {

using game::Antigravity;
using game::ScriptedMinigamePlayer;
using testing_support::MinigameVisit;

class AntigravityRun : public MinigameVisit {
protected:
    static constexpr const char* kName = "Antigravity";

    Antigravity& Runner() { return Minigame<Antigravity>("Minigames/Antigravity"); }
    void Start() {
        ContinueAt(10);
        game::Data::GetInstance()->UpdateDifficulty(1);
        Visit(Runner());
    }
    // Waits until the view is at the screen and the countdown is over.
    void WaitForPlay() {
        ASSERT_TRUE(WaitForControls(Runner()));
        ASSERT_TRUE(game.FramesUntil([this] { return !Runner().IsCountingDown(); }, 200, kDt));
    }
};

TEST_F(AntigravityRun, TheScriptedPlayerSurvivesTheTimeAndWins) {
    Start();
    EXPECT_EQ(Runner().GetTitleText(), "\"Antigravity\"");
    EXPECT_FLOAT_EQ(Runner().GetOverlayAlpha(), 1.0F);
    ScriptedMinigamePlayer scripted;
    scripted.Start();
    WaitForPlay();
    EXPECT_EQ(Runner().GetTaskText(), "Time left: 30.00");
    EXPECT_EQ(Runner().GetLifesText(), "") << "no lives line in this game";
    ASSERT_TRUE(WaitForResult(kName, "win", 40.0))
        << "time left " << Runner().GetSurviveTime() << ", at " << Runner().GetCharacterPosition().x << ", "
        << Runner().GetCharacterPosition().y;
    scripted.Stop();
    // The line was written before the time test: the winning frame shows the time below zero.
    EXPECT_EQ(Runner().GetTaskText().rfind("Time left: -0.0", 0), 0U) << Runner().GetTaskText();
    EXPECT_EQ(Runner().GetTitleText(), "YOU WIN!");
    EXPECT_TRUE(Runner().IsCompleted());
    EXPECT_EQ(Runner().GetScreenTip(), "");
    // The win counts for the story: Mia wakes up, and after her words the view comes back.
    ASSERT_NE(TheGame().GetStoryboard(), nullptr);
    ReadDialogue();
    EXPECT_EQ(CurrentIds(), std::vector<int>{11});
    ASSERT_TRUE(ViewBack());
}

TEST_F(AntigravityRun, FlipsAtTheWrongTimeLoseAndTheRetryIsAFreshLevel) {
    Start();
    ScriptedMinigamePlayer reckless(ScriptedMinigamePlayer::Aim::Lose);
    reckless.Start();
    WaitForPlay();
    ASSERT_TRUE(WaitForResult(kName, "lose", 20.0));
    reckless.Stop();
    EXPECT_EQ(Runner().GetTitleText(), "GAME OVER!");
    EXPECT_GT(Runner().GetSurviveTime(), 0.0F);
    ASSERT_TRUE(ViewBack());
    EXPECT_TRUE(Player().IsSubscribed());
    EXPECT_EQ(Runner().GetScreenTip(), "Interact to try again");
    EXPECT_EQ(CurrentIds(), std::vector<int>{10}) << "a loss counts for nothing";

    // Used again (the screen's use): no title, a fresh level.
    Runner().BeginTransitionIn(Player(), Monitor());
    ASSERT_TRUE(Player().IsInMinigame());
    EXPECT_FALSE(Runner().IsTitleShowing());
    EXPECT_EQ(Runner().GetTitleText(), "Ready...");
    EXPECT_EQ(Runner().GetTaskText(), "Time left: 30.00");
    EXPECT_EQ(Runner().GetGravity(), glm::vec2(0.0F, -10.0F));
    EXPECT_EQ(Runner().GetRootPosition(), glm::vec2(0.0F));
    EXPECT_NEAR(Runner().GetCharacterPosition().x, Runner().spawnPoint.x, 1e-4F);
    EXPECT_NEAR(Runner().GetCharacterPosition().y, Runner().spawnPoint.y, 1e-4F);
}

TEST_F(AntigravityRun, EscapePausesAndTheNextVisitCountsDownWithTheClockWhereItStopped) {
    Start();
    ScriptedMinigamePlayer scripted;
    scripted.Start();
    WaitForPlay();
    ASSERT_TRUE(game.FramesUntil([this] { return Runner().GetSurviveTime() < 27.0F; }, 200, kDt));
    scripted.Stop();
    walker.Play({{0.0, "escape"}}, 0.1);
    EXPECT_EQ(Runner().GetTitleText(), "PAUSED");
    EXPECT_EQ(Results(kName), std::vector<std::string>{"exit"});
    const float left = Runner().GetSurviveTime();
    const glm::vec2 track = Runner().GetRootPosition();
    const glm::vec2 pull = Runner().GetGravity();
    ASSERT_TRUE(ViewBack());
    EXPECT_FALSE(Runner().GetNode().IsActiveSelf()) << "a paused game stands still";
    EXPECT_EQ(Runner().GetScreenTip(), "Interact to continue");

    Runner().BeginTransitionIn(Player(), Monitor());
    ASSERT_TRUE(Player().IsInMinigame());
    EXPECT_EQ(Runner().GetTitleText(), "Ready...");
    walker.Wait(2.0);
    EXPECT_FLOAT_EQ(Runner().GetSurviveTime(), left) << "the clock waits for the countdown";
    EXPECT_EQ(Runner().GetRootPosition(), track);
    EXPECT_EQ(Runner().GetGravity(), pull);
    scripted.Start();
    WaitForPlay();
    ASSERT_TRUE(game.FramesUntil([this, left] { return Runner().GetSurviveTime() < left - 1.0F; }, 100, kDt));
    scripted.Stop();
    EXPECT_TRUE(Runner().IsPlaying()) << "the run goes on from where it stopped";
}

}  // namespace
