// Falling floors on a store monitor, played through the real game: won by the scripted player jumping up
// the sinking column, lost in the pit and tried again, and paused with escape while a platform is still
// in the bottom line, to come back to the same count after the countdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/core/Data.h"
#include "game/minigames/FallingFloors.h"
#include "game/minigames/ScriptedMinigamePlayer.h"
#include "tests/scenario/MinigameVisit.h"

namespace {

using game::CameraTransition;
using game::FallingFloors;
using game::ScriptedMinigamePlayer;
using testing_support::MinigameVisit;

constexpr const char* kName = "Falling floors";

class FallingFloorsRun : public MinigameVisit {
protected:
    FallingFloors& Floors() { return Minigame<FallingFloors>("Minigames/FallingFloors"); }
    void VisitAt(int difficulty) {
        game::Data::GetInstance()->UpdateDifficulty(difficulty);
        Visit(Floors());
    }
    // Waits until the countdown is over and the column sinks.
    bool WaitForPlay() {
        return game.FramesUntil(
            [this] { return Floors().GetTitleText().empty() && !Floors().IsCountingDown(); }, 200, kDt);
    }
    bool WaitForResult(const std::string& result, double seconds) {
        return MinigameVisit::WaitForResult(kName, result, seconds);
    }
    // Where the scripted player left the character, for the failure message.
    std::string Where() {
        const glm::vec2 at = Floors().GetCharacterPosition();
        return "passed " + std::to_string(Floors().GetPassed()) + ", character at " + std::to_string(at.x) +
               ", " + std::to_string(at.y);
    }
};

TEST_F(FallingFloorsRun, TheScriptedPlayerJumpsUpTheColumnUntilEightPlatformsHavePassed) {
    ContinueAt(10);
    VisitAt(1);
    EXPECT_EQ(Floors().GetTitleText(), "\"Falling floors\"");
    EXPECT_EQ(Floors().GetTaskText(), "Passed: 0/8");
    ScriptedMinigamePlayer scripted;
    scripted.Start();
    ASSERT_TRUE(WaitForControls(Floors()));
    ASSERT_TRUE(WaitForPlay());
    const float start = Floors().GetCharacterPosition().y;
    ASSERT_TRUE(game.FramesUntil([this] { return Floors().GetPassed() >= 1; }, 400, kDt));
    // By the first pass the character stands on a higher platform than the one it started on.
    EXPECT_GT(Floors().GetCharacterPosition().y, start - 4.0F + 1.0F) << Where();
    ASSERT_TRUE(WaitForResult("win", 40.0)) << Where();
    scripted.Stop();
    EXPECT_TRUE(Floors().IsCompleted());
    EXPECT_EQ(Floors().GetTitleText(), "YOU WIN!");
    EXPECT_EQ(Floors().GetTaskText(), "Passed: 7/8") << "the winning pass is not written";
    EXPECT_EQ(Floors().GetScreenTip(), "");
    EXPECT_EQ(Floors().GetCameraTransition().State(), CameraTransition::kMovingOut);
}

TEST_F(FallingFloorsRun, RunningIntoThePitIsGameOverAndTheNextVisitStartsAFreshColumn) {
    ContinueAt(10);
    VisitAt(1);
    ScriptedMinigamePlayer reckless(ScriptedMinigamePlayer::Aim::Lose);
    reckless.Start();
    ASSERT_TRUE(WaitForControls(Floors()));
    ASSERT_TRUE(WaitForResult("lose", 10.0)) << Where();
    reckless.Stop();
    EXPECT_EQ(Floors().GetTitleText(), "GAME OVER!");
    EXPECT_LT(Floors().GetCharacterPosition().y, -1.5F) << "it fell out of the picture";
    ASSERT_TRUE(ViewBack());
    EXPECT_TRUE(Player().IsSubscribed());
    EXPECT_EQ(Floors().GetScreenTip(), "Interact to try again");
    EXPECT_EQ(CurrentIds(), std::vector<int>{10}) << "a loss counts for nothing";

    // The screen's use again: a new level without the title screen, the character back on the first
    // platform, which stands where a level starts.
    Floors().BeginTransitionIn(Player(), Monitor());
    ASSERT_TRUE(Player().IsInMinigame());
    EXPECT_FALSE(Floors().IsTitleShowing());
    EXPECT_EQ(Floors().GetTitleText(), "Ready...");
    EXPECT_EQ(Floors().GetTaskText(), "Passed: 0/8");
    EXPECT_EQ(Floors().GetRootPosition(), glm::vec2(0.0F));
    EXPECT_LT(glm::distance(Floors().GetCharacterPosition(), Floors().spawnPoint), 1e-4F);
    ASSERT_TRUE(WaitForPlay());
    EXPECT_NEAR(Floors().GetCharacterPosition().y, Floors().spawnPoint.y, 0.05F)
        << "it waited on the platform";
}

// The easy column has no platform to spare: each of the four stays in sight until it has sunk through the
// line. Paused while one is in the line, the next visit's fresh 2D world finds it there again; it still
// counts once.
TEST_F(FallingFloorsRun, EscapeWithAPlatformInTheLinePausesAndTheCountdownResumesTheSameCount) {
    ContinueAt(10);
    VisitAt(0);
    ScriptedMinigamePlayer scripted;
    scripted.Start();
    ASSERT_TRUE(WaitForControls(Floors()));
    ASSERT_TRUE(WaitForPlay());
    EXPECT_EQ(Floors().GetTaskText(), "Passed: 0/4");
    ASSERT_TRUE(game.FramesUntil([this] { return Floors().GetPassed() >= 1; }, 400, kDt)) << Where();
    scripted.Stop();
    walker.Play({{0.0, "escape"}}, 0.05);
    EXPECT_EQ(Floors().GetTitleText(), "PAUSED");
    EXPECT_EQ(MinigameVisit::Results(kName), std::vector<std::string>{"exit"});
    const glm::vec2 at = Floors().GetCharacterPosition();
    const glm::vec2 column = Floors().GetRootPosition();
    ASSERT_TRUE(ViewBack());
    EXPECT_FALSE(Floors().GetNode().IsActiveSelf()) << "a paused game stands still";
    EXPECT_EQ(Floors().GetScreenTip(), "Interact to continue");

    Floors().BeginTransitionIn(Player(), Monitor());
    EXPECT_EQ(Floors().GetTitleText(), "Ready...");
    ASSERT_TRUE(WaitForPlay());
    EXPECT_EQ(Floors().GetPassed(), 1);
    EXPECT_EQ(Floors().GetTaskText(), "Passed: 1/4");
    EXPECT_EQ(Floors().GetRootPosition(), column);
    EXPECT_LT(glm::distance(Floors().GetCharacterPosition(), at), 0.02F)
        << "held still through the countdown";

    scripted.Start();
    ASSERT_TRUE(game.FramesUntil([this] { return Floors().IsGameOver(); }, 400, kDt)) << Where();
    scripted.Stop();
    EXPECT_EQ(MinigameVisit::Results(kName), (std::vector<std::string>{"exit", "win"}));
    EXPECT_EQ(Floors().GetTaskText(), "Passed: 3/4");
}

}  // namespace
