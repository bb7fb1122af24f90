// The hunt played through the real game on a store monitor: the scripted player runs the prey down
// through the move axes and wins the task, the view never leaving the field; escape pauses and the next
// visit goes on at once; standing about loses nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/core/Data.h"
#include "game/minigames/MinigameBase.h"
#include "game/minigames/ScriptedMinigamePlayer.h"
#include "game/minigames/Survivorslike.h"
#include "tests/scenario/MinigameVisit.h"

namespace {

using game::CameraTransition;
using game::ScriptedMinigamePlayer;
using game::Survivorslike;
using testing_support::MinigameVisit;

constexpr const char* kName = "The hunt";

class HuntRun : public MinigameVisit {
protected:
    Survivorslike& Hunt() { return Minigame<Survivorslike>("Minigames/Survivorslike"); }
    std::vector<std::string> HuntResults() const { return Results(kName); }
    // Plays until the hunt's results are exactly {result} or `seconds` have passed, keeping the
    // farthest the camera went from the field's middle as a share of its bounds.
    bool PlayUntilResult(const std::string& result, double seconds, float& farthest) {
        const std::vector<std::string> expected{result};
        const double until = game.Session().RunTime() + seconds;
        const glm::vec2 bounds = Hunt().GetCameraBounds();
        farthest = 0.0F;
        game.FramesUntil(
            [&] {
                const glm::vec3 camera = Hunt().GetCameraPosition();
                farthest = std::max({farthest, std::abs(camera.x) / bounds.x, std::abs(camera.y) / bounds.y});
                return HuntResults() == expected || game.Session().RunTime() > until;
            },
            1000000, kDt);
        return HuntResults() == expected;
    }
};

TEST_F(HuntRun, TheScriptedPlayerHuntsDownFivePreyAndWinsTheTask) {
    ContinueAt(10);
    game::Data::GetInstance()->UpdateDifficulty(1);
    Visit(Hunt());
    EXPECT_EQ(Hunt().GetTitleText(), "\"The hunt\"");
    EXPECT_FLOAT_EQ(Hunt().GetOverlayAlpha(), 1.0F);
    EXPECT_EQ(Hunt().GetTaskText(), "Killed: 0/5");

    ScriptedMinigamePlayer scripted;
    scripted.Start();
    ASSERT_TRUE(WaitForControls(Hunt()));
    EXPECT_FLOAT_EQ(Hunt().GetOverlayAlpha(), 0.0F);
    float farthest = 0.0F;
    ASSERT_TRUE(PlayUntilResult("win", 90.0, farthest)) << "kills " << Hunt().GetCollected();
    scripted.Stop();
    EXPECT_EQ(Hunt().GetTaskText(), "Killed: 5/5");
    EXPECT_EQ(Hunt().GetTitleText(), "YOU WIN!");
    EXPECT_TRUE(Hunt().IsCompleted());
    EXPECT_EQ(Hunt().GetScreenTip(), "");
    // The prey stands all over the field: the camera went far out and never past its bounds.
    EXPECT_GT(farthest, 0.5F);
    EXPECT_LE(farthest, 1.0F + 1e-4F);

    // Won, Mia wakes up; the task ends with her dialogue and the view comes back.
    ASSERT_NE(TheGame().GetStoryboard(), nullptr);
    EXPECT_EQ(game.TraceEvents("dialogue").back()["name"], "MiaAwakens");
    ReadDialogue();
    EXPECT_EQ(CurrentIds(), std::vector<int>{11});
    ASSERT_TRUE(ViewBack());
    EXPECT_TRUE(Player().IsSubscribed());
    EXPECT_EQ(HuntResults(), std::vector<std::string>{"win"});

    // The next screen to take the hunt starts a fresh one, with its title.
    Hunt().Revoke();
    Hunt().Enable();
    Hunt().BeginTransitionIn(Player(), Monitor());
    EXPECT_EQ(Hunt().GetTitleText(), "\"The hunt\"");
    EXPECT_EQ(Hunt().GetTaskText(), "Killed: 0/5");
    EXPECT_EQ(Hunt().GetCharacterPosition(), Hunt().spawnPoint);
}

TEST_F(HuntRun, EscapePausesTheHuntAndTheNextVisitGoesOnAtOnce) {
    ContinueAt(10);
    Visit(Hunt());
    // Escape during the flight in does nothing.
    walker.Play({{0.2, "escape"}}, 0.1);
    EXPECT_TRUE(Player().IsInMinigame());
    EXPECT_EQ(Hunt().GetCameraTransition().State(), CameraTransition::kMovingIn);
    ScriptedMinigamePlayer scripted;
    scripted.Start();
    ASSERT_TRUE(WaitForControls(Hunt()));
    ASSERT_TRUE(game.FramesUntil([this] { return Hunt().GetCollected() >= 2; }, 1200, kDt));
    scripted.Stop();
    const int kills = Hunt().GetCollected();

    walker.Play({{0.0, "escape"}}, 0.1);
    EXPECT_EQ(Hunt().GetTitleText(), "PAUSED");
    EXPECT_EQ(HuntResults(), std::vector<std::string>{"exit"});
    EXPECT_EQ(Hunt().GetCameraTransition().State(), CameraTransition::kMovingOut);
    const glm::vec2 hunter = Hunt().GetCharacterPosition();
    const glm::vec2 prey = Hunt().GetTargetPosition();
    ASSERT_TRUE(ViewBack());
    EXPECT_TRUE(Player().IsSubscribed());
    EXPECT_FALSE(Hunt().GetNode().IsActiveSelf()) << "a paused hunt stands still";
    EXPECT_EQ(Hunt().GetScreenTip(), "Interact to continue");
    EXPECT_LT(glm::distance(Hunt().GetCharacterPosition(), hunter), 1e-3F) << "stopped as it left";

    // Back at the screen (as the screen does for an unfinished game): no title, no countdown.
    Hunt().BeginTransitionIn(Player(), Monitor());
    ASSERT_TRUE(Player().IsInMinigame());
    EXPECT_EQ(Hunt().GetTitleText(), "");
    EXPECT_EQ(Hunt().GetCollected(), kills);
    EXPECT_EQ(Hunt().GetTargetPosition(), prey);
    EXPECT_LT(glm::distance(Hunt().GetCharacterPosition(), hunter), 1e-3F);
    scripted.Start();
    ASSERT_TRUE(game.FramesUntil([this] { return Hunt().IsCompleted(); }, 1200, kDt));
    scripted.Stop();
    EXPECT_EQ(HuntResults(), (std::vector<std::string>{"exit", "win"}));
}

TEST_F(HuntRun, StandingAboutLosesNothing) {
    ContinueAt(10);
    Visit(Hunt());
    // Asked to lose, the scripted player has nothing to press.
    ScriptedMinigamePlayer idle(ScriptedMinigamePlayer::Aim::Lose);
    idle.Start();
    ASSERT_TRUE(WaitForControls(Hunt()));
    walker.Wait(12.0);
    idle.Stop();
    EXPECT_TRUE(HuntResults().empty());
    EXPECT_FALSE(Hunt().IsGameOver());
    EXPECT_EQ(Hunt().GetTaskText(), "Killed: 0/5");
    EXPECT_LT(glm::distance(Hunt().GetCharacterPosition(), Hunt().spawnPoint), 1e-3F);
    EXPECT_EQ(Hunt().GetScreenTip(), "Interact to continue");
}

}  // namespace
