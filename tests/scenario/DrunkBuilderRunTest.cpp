// The drunk builder on a store monitor, played through the real game as a person plays it: the tower
// built by the scripted player with the jump button at difficulty 1, a game lost at the hardest setting
// and tried again on a fresh site, and escape pausing with the tower kept for the next visit.
#include <gtest/gtest.h>

#include <string>

#include "game/core/Data.h"
#include "game/minigames/DrunkBuilder.h"
#include "game/minigames/Floor.h"
#include "game/minigames/ScriptedMinigamePlayer.h"
#include "tests/scenario/MinigameVisit.h"

namespace {

using game::CameraTransition;
using game::DrunkBuilder;
using game::ScriptedMinigamePlayer;
using testing_support::MinigameVisit;

constexpr const char* kName = "Drunk builder";

class DrunkBuilderRun : public MinigameVisit {
protected:
    DrunkBuilder& Builder() { return Minigame<DrunkBuilder>("Minigames/DrunkBuilder"); }
    // Past the title and the countdown, with the swing going.
    void WaitForPlay() {
        ASSERT_TRUE(WaitForControls(Builder()));
        ASSERT_TRUE(game.FramesUntil([this] { return !Builder().IsCountingDown(); }, 200, kDt));
    }
};

TEST_F(DrunkBuilderRun, TheScriptedPlayerBuildsTheTowerAtDifficultyOne) {
    ContinueAt(10);
    game::Data::GetInstance()->UpdateDifficulty(1);
    Visit(Builder());
    EXPECT_EQ(Builder().GetTitleText(), "\"Drunk builder\"");
    ScriptedMinigamePlayer scripted;
    scripted.Start();
    WaitForPlay();
    EXPECT_EQ(Builder().GetTaskText(), "Dropped: 0/10");
    EXPECT_EQ(Builder().GetLifesText(), "Lifes: 3");
    ASSERT_TRUE(WaitForResult(kName, "win", 90.0))
        << "dropped " << Builder().GetPlaced() << ", lives " << Builder().GetCurrentLifes();
    scripted.Stop();
    EXPECT_EQ(Builder().GetTaskText(), "Dropped: 10/10");
    EXPECT_EQ(Builder().GetLifesText(), "Lifes: 3") << "no storey missed";
    EXPECT_EQ(Builder().GetTitleText(), "YOU WIN!");
    EXPECT_TRUE(Builder().IsCompleted());
    // The view rose with the tower: nine storeys stand on the foundation under the tenth.
    EXPECT_GT(Builder().GetViewHeight(), 8.0F);
    int standing = 0;
    for (const game::Floor* floor : Builder().GetDroppedFloors()) {
        standing += floor->IsLanded() && !floor->IsDamaged() ? 1 : 0;
    }
    EXPECT_GE(standing, 9);
}

TEST_F(DrunkBuilderRun, ALossAtTheHardestShowsGameOverAndTheRetryStartsAFreshSite) {
    ContinueAt(10);
    game::Data::GetInstance()->UpdateDifficulty(0);
    Visit(Builder());
    ScriptedMinigamePlayer reckless(ScriptedMinigamePlayer::Aim::Lose);
    reckless.Start();
    WaitForPlay();
    EXPECT_EQ(Builder().GetLifesText(), "Lifes: 2");
    ASSERT_TRUE(WaitForResult(kName, "lose", 40.0))
        << "dropped " << Builder().GetPlaced() << ", lives " << Builder().GetCurrentLifes();
    reckless.Stop();
    EXPECT_EQ(Builder().GetTitleText(), "GAME OVER!");
    EXPECT_EQ(Builder().GetLifesText(), "Lifes: 0");
    ASSERT_TRUE(ViewBack());
    EXPECT_TRUE(Player().IsSubscribed());
    EXPECT_EQ(Builder().GetScreenTip(), "Interact to try again");
    EXPECT_EQ(CurrentIds(), std::vector<int>{10}) << "a loss counts for nothing";

    Builder().BeginTransitionIn(Player(), Monitor());
    ASSERT_TRUE(Player().IsInMinigame());
    EXPECT_FALSE(Builder().IsTitleShowing());
    EXPECT_EQ(Builder().GetTitleText(), "Ready...");
    EXPECT_EQ(Builder().GetTaskText(), "Dropped: 0/30");
    EXPECT_EQ(Builder().GetLifesText(), "Lifes: 2");
    EXPECT_TRUE(Builder().GetDroppedFloors().empty());
}

TEST_F(DrunkBuilderRun, EscapePausesWithTheTowerKeptAndTheNextVisitCountsDownAgain) {
    ContinueAt(10);
    game::Data::GetInstance()->UpdateDifficulty(1);
    Visit(Builder());
    ScriptedMinigamePlayer scripted;
    scripted.Start();
    WaitForPlay();
    ASSERT_TRUE(game.FramesUntil([this] { return Builder().GetPlaced() >= 2 && !Builder().IsRising(); }, 600,
                                 kDt));
    scripted.Stop();
    // Let the second storey come to rest on the first.
    walker.Wait(1.5);
    const int placed = Builder().GetPlaced();
    const float view = Builder().GetViewHeight();

    walker.Play({{0.0, "escape"}}, 0.1);
    EXPECT_EQ(Builder().GetTitleText(), "PAUSED");
    EXPECT_EQ(Results(kName), std::vector<std::string>{"exit"});
    EXPECT_EQ(Builder().GetCameraTransition().State(), CameraTransition::kMovingOut);
    ASSERT_TRUE(ViewBack());
    EXPECT_FALSE(Builder().GetNode().IsActiveSelf()) << "a paused game stands still";
    EXPECT_EQ(Builder().GetScreenTip(), "Interact to continue");

    Builder().BeginTransitionIn(Player(), Monitor());
    ASSERT_TRUE(Player().IsInMinigame());
    EXPECT_EQ(Builder().GetTitleText(), "Ready...");
    EXPECT_EQ(Builder().GetPlaced(), placed);
    EXPECT_EQ(Builder().GetDroppedFloors().size(), static_cast<std::size_t>(placed));
    EXPECT_FLOAT_EQ(Builder().GetViewHeight(), view);
    WaitForPlay();
    walker.Wait(kDt);
    EXPECT_NEAR(Builder().GetRootRotation(), 0.0F, 3.0F) << "the swing starts from the middle again";
    EXPECT_EQ(Builder().GetPlaced(), placed);
    EXPECT_EQ(Builder().GetLifesText(), "Lifes: 3");
}

}  // namespace
