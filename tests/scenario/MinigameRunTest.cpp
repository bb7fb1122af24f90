// The old monitors played through the real game as a person plays them: the floppy into a store
// monitor, Cross the road won by the scripted player through the move axes, Mia waking up, and Mia on
// her monitor in the office; a lost game and its retry; escape pausing and the countdown on the way
// back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/cutscenes/Storyboard.h"
#include "game/minigames/CrossTheRoad.h"
#include "game/minigames/MinigameBase.h"
#include "game/minigames/ScriptedMinigamePlayer.h"
#include "game/player/Inventory.h"
#include "tests/scenario/MinigameVisit.h"

namespace {

using game::CameraTransition;
using game::CrossTheRoad;
using game::ScriptedMinigamePlayer;
using testing_support::MinigameVisit;

class MinigameRun : public MinigameVisit {
protected:
    CrossTheRoad& Road() { return Minigame<CrossTheRoad>("Minigames/CrossTheRoad"); }
    // Waits until the view has arrived at the screen and the countdown is over.
    void WaitForPlay() {
        ASSERT_TRUE(game.FramesUntil(
            [this] {
                return Road().GetTitleText().empty() && !Road().IsCountingDown() &&
                       Road().IsControlsEnabled();
            },
            400, kDt));
    }
    bool WaitForResult(const std::string& result, double seconds) {
        return MinigameVisit::WaitForResult("Cross the road", result, seconds);
    }
    std::vector<std::string> Results() const {
        EXPECT_EQ(game.TraceEvents("minigame").size(), MinigameVisit::Results("Cross the road").size())
            << "only Cross the road is played here";
        return MinigameVisit::Results("Cross the road");
    }
};

TEST_F(MinigameRun, TheFloppyCrossTheRoadWonMiaAwakensAndMiaOnHerMonitor) {
    ContinueAt(9);
    ASSERT_EQ(CurrentIds(), std::vector<int>{9});
    ASSERT_EQ(Player().GetInventory().GetItemInHands()->item->id, 5);

    // 9: from the hall round to the store's monitors; the floppy goes into one.
    ASSERT_TRUE(
        walker.WalkThrough({{-7.0F, 10.0F}, {-7.0F, 0.0F}, {-5.0F, 0.0F}, {-5.0F, 3.2F}, {5.5F, 3.2F}}));
    ASSERT_TRUE(walker.WalkTo(5.5F, -7.1F));
    ASSERT_TRUE(walker.WalkThrough({{kAtMonitor.x, -8.0F}, kAtMonitor}));
    walker.LookAt(kMonitorGlass);
    walker.Wait(0.5);
    EXPECT_EQ(Monitor().Tip(), "Insert floppy");
    walker.Use(kMonitorGlass);
    EXPECT_EQ(CurrentIds(), std::vector<int>{10});
    EXPECT_TRUE(Player().GetInventory().GetItemInHands() == nullptr) << "the floppy is used up";
    EXPECT_EQ(Monitor().GetMinigame(), &Road());
    EXPECT_TRUE(Player().IsInMinigame());
    EXPECT_FALSE(Player().IsSubscribed());
    // The title over the overlay during the flight in; then the countdown.
    EXPECT_EQ(Road().GetTitleText(), "\"Cross the road\"");
    EXPECT_FLOAT_EQ(Road().GetOverlayAlpha(), 1.0F);

    // 10: the scripted player wins at the default difficulty through the move axes.
    ScriptedMinigamePlayer scripted;
    scripted.Start();
    WaitForPlay();
    EXPECT_EQ(Road().GetCameraTransition().State(), CameraTransition::kAtScreen);
    EXPECT_EQ(Road().GetTaskText(), "Passed: 0/4");
    EXPECT_EQ(Road().GetLifesText(), "Lifes: 2");
    ASSERT_TRUE(WaitForResult("win", 150.0))
        << "passes " << Road().GetPassed() << ", lives " << Road().GetCurrentLifes();
    scripted.Stop();
    EXPECT_EQ(Road().GetTaskText(), "Passed: 4/4");
    EXPECT_EQ(Road().GetTitleText(), "YOU WIN!");
    EXPECT_TRUE(Road().IsCompleted());
    EXPECT_EQ(Road().GetScreenTip(), "");

    // Won, Mia wakes up; the task ends with her dialogue and the view comes back from the screen.
    ASSERT_NE(TheGame().GetStoryboard(), nullptr);
    ASSERT_EQ(game.TraceEvents("dialogue").size(), 1U);
    EXPECT_EQ(game.TraceEvents("dialogue")[0]["name"], "MiaAwakens");
    ReadDialogue();
    EXPECT_EQ(CurrentIds(), std::vector<int>{11});
    ASSERT_TRUE(ViewBack());
    EXPECT_TRUE(Player().IsSubscribed());
    EXPECT_EQ(Monitor().Tip(), "Storage medium required");
    // The character stood in the goal while the view flew out: the count stays where the win left it.
    EXPECT_EQ(Road().GetTaskText(), "Passed: 4/4");

    // 11: Mia's monitor on the office desk.
    ASSERT_TRUE(walker.WalkThrough({{5.5F, -7.1F},
                                    {5.5F, 3.2F},
                                    {-5.0F, 3.2F},
                                    {-5.0F, 0.0F},
                                    {-7.0F, 0.0F},
                                    {-7.0F, 5.0F},
                                    {-10.0F, 5.0F},
                                    {-12.5F, 5.0F},
                                    {-12.5F, 9.0F},
                                    {-13.3F, 9.4F}}));
    walker.Use({-14.0F, 1.08F, 11.05F});
    ASSERT_TRUE(Player().IsInMinigame());
    ASSERT_TRUE(game.FramesUntil([] { return TheGame().GetStoryboard() != nullptr; }, 100, kDt));
    EXPECT_EQ(game.TraceEvents("dialogue").back()["name"], "MiaTalk");
    ReadDialogue();
    ASSERT_TRUE(ViewBack());
    EXPECT_EQ(CurrentIds(), std::vector<int>{12});
    EXPECT_TRUE(Player().IsSubscribed());

    std::vector<int> completed;
    for (const auto& line : game.TraceEvents("task_completed")) {
        completed.push_back(line["id"].get<int>());
    }
    EXPECT_EQ(completed, (std::vector<int>{9, 10, 11}));
    EXPECT_EQ(Results(), std::vector<std::string>{"win"});
}

TEST_F(MinigameRun, ALossShowsGameOverAndTheNextUseTriesAgainWithoutTheTitle) {
    ContinueAt(10);
    UseMonitorFromTheStore();
    ScriptedMinigamePlayer reckless(ScriptedMinigamePlayer::Aim::Lose);
    reckless.Start();
    WaitForPlay();
    ASSERT_TRUE(WaitForResult("lose", 90.0));
    reckless.Stop();
    EXPECT_EQ(Road().GetTitleText(), "GAME OVER!");
    EXPECT_EQ(Road().GetLifesText(), "Lifes: 0");
    ASSERT_TRUE(ViewBack());
    EXPECT_TRUE(Player().IsSubscribed());
    EXPECT_EQ(Monitor().Tip(), "Interact to try again");
    EXPECT_EQ(CurrentIds(), std::vector<int>{10}) << "a loss counts for nothing";

    // No medium needed to try again; a fresh level without the title screen.
    walker.Use(kMonitorGlass);
    ASSERT_TRUE(Player().IsInMinigame());
    EXPECT_FALSE(Road().IsTitleShowing());
    EXPECT_EQ(Road().GetTitleText(), "Ready...");
    EXPECT_EQ(Road().GetLifesText(), "Lifes: 2");
    EXPECT_EQ(Road().GetTaskText(), "Passed: 0/4");
}

TEST_F(MinigameRun, EscapePausesTheGameAndTheNextVisitCountsDownAgain) {
    ContinueAt(10);
    UseMonitorFromTheStore();
    // Escape during the flight in does nothing.
    walker.Play({{0.2, "escape"}}, 0.1);
    EXPECT_TRUE(Player().IsInMinigame());
    EXPECT_EQ(Road().GetCameraTransition().State(), CameraTransition::kMovingIn);
    ScriptedMinigamePlayer scripted;
    scripted.Start();
    WaitForPlay();
    ASSERT_TRUE(game.FramesUntil([this] { return Road().GetPassed() >= 1; }, 2000, kDt));
    scripted.Stop();
    const int passed = Road().GetPassed();
    const glm::vec2 at = Road().GetCharacterPosition();

    walker.Play({{0.0, "escape"}}, 0.1);
    EXPECT_EQ(Road().GetTitleText(), "PAUSED");
    EXPECT_EQ(Results(), std::vector<std::string>{"exit"});
    EXPECT_EQ(Road().GetCameraTransition().State(), CameraTransition::kMovingOut);
    ASSERT_TRUE(ViewBack());
    EXPECT_TRUE(Player().IsSubscribed());
    EXPECT_FALSE(Road().GetNode().IsActiveSelf()) << "a paused game stands still";
    EXPECT_EQ(Monitor().Tip(), "Interact to continue");
    // The escape at the screen did not open the pause panel on its way.
    EXPECT_EQ(TheGame().GetWorld().GetTimeScale(), 1.0F);

    walker.Use(kMonitorGlass);
    ASSERT_TRUE(Player().IsInMinigame());
    EXPECT_EQ(Road().GetTitleText(), "Ready...");
    EXPECT_EQ(Road().GetPassed(), passed);
    EXPECT_EQ(Road().GetCharacterPosition(), at);
    WaitForPlay();
    EXPECT_EQ(Road().GetPassed(), passed);
}

}  // namespace
