// The lucky claw on the store's monitor, played through the real game: won by the scripted player at
// the mildest setting through the move axes and jump, and a pause with the ball in the air, which hangs
// there while the player is away and falls on into a zone after the way back.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/minigames/Ball.h"
#include "game/minigames/LuckyClaw.h"
#include "game/minigames/PointZone.h"
#include "game/minigames/ScriptedMinigamePlayer.h"
#include "tests/scenario/MinigameVisit.h"

namespace {

using game::CameraTransition;
using game::LuckyClaw;
using game::ScriptedMinigamePlayer;
using testing_support::MinigameVisit;

constexpr const char* kName = "Lucky claw";

class LuckyClawRun : public MinigameVisit {
protected:
    LuckyClaw& Claw() { return Minigame<LuckyClaw>("Minigames/LuckyClaw"); }
    glm::vec3 BallAt() { return Claw().GetBall().GetNode().GetWorldPosition(); }
};

TEST_F(LuckyClawRun, TheScriptedPlayerWinsAtTheMildestSetting) {
    ContinueAt(10);
    game::Data::GetInstance()->UpdateDifficulty(1);
    Visit(Claw());
    EXPECT_EQ(Claw().GetTitleText(), "\"Lucky claw\"");
    EXPECT_EQ(Claw().GetTaskText(), "Score: 0/50");
    EXPECT_FALSE(Claw().mediumObstacles->IsActiveSelf());
    EXPECT_FALSE(Claw().hardObstacles->IsActiveSelf());
    ScriptedMinigamePlayer scripted;
    scripted.Start();
    ASSERT_TRUE(WaitForControls(Claw()));
    ASSERT_TRUE(WaitForResult(kName, "win", 120.0)) << Claw().GetTaskText();
    scripted.Stop();
    EXPECT_GE(Claw().GetScore(), 50);
    EXPECT_EQ(Claw().GetTaskText(), "Score: " + std::to_string(Claw().GetScore()) + "/50");
    EXPECT_EQ(Claw().GetTitleText(), "YOU WIN!");
    EXPECT_TRUE(Claw().IsCompleted());
    EXPECT_FALSE(Claw().IsBallDropped()) << "the winning ball is back on the claw";
    const std::set<int> allowed{5, 10, 15, 20};
    for (const auto& zone : Claw().zones) {
        EXPECT_TRUE(allowed.contains(zone->GetScore())) << zone->GetScore();
    }
    EXPECT_EQ(Claw().GetScreenTip(), "");
}

TEST_F(LuckyClawRun, EscapeHoldsTheFallingBallInTheAirAndTheNextVisitLetsItFallOn) {
    ContinueAt(10);
    game::Data::GetInstance()->UpdateDifficulty(1);
    Visit(Claw());
    ASSERT_TRUE(WaitForControls(Claw()));
    // The scripted player takes aim and lets go; the ball is left a few frames to pick up speed.
    ScriptedMinigamePlayer scripted;
    scripted.Start();
    ASSERT_TRUE(game.FramesUntil([this] { return Claw().IsBallDropped(); }, 100, kDt));
    scripted.Stop();
    walker.Wait(0.25);
    ASSERT_TRUE(Claw().IsBallDropped());
    ASSERT_TRUE(Claw().GetBall().IsFalling());
    const glm::vec3 dropped = BallAt();
    const glm::vec2 speed = Claw().GetBall().GetVelocity();
    ASSERT_LT(speed.y, -0.5F) << "falling when the player leaves";

    walker.Play({{0.0, "escape"}}, 0.05);
    EXPECT_EQ(Claw().GetTitleText(), "PAUSED");
    EXPECT_EQ(Results(kName), std::vector<std::string>{"exit"});
    EXPECT_FALSE(Claw().GetBall().IsFalling());
    const glm::vec3 held = BallAt();
    EXPECT_LT(glm::distance(held, dropped), 0.5F);
    ASSERT_TRUE(ViewBack());
    EXPECT_EQ(BallAt(), held) << "the ball waited in the air while the view flew out";
    EXPECT_EQ(Claw().GetScore(), 0);
    EXPECT_EQ(Claw().GetScreenTip(), "Interact to continue");
    EXPECT_FALSE(Claw().GetNode().IsActiveSelf()) << "a paused game stands still";

    // Back, as the screen does on a use: no title, the ball where it hung until the view is there.
    Claw().BeginTransitionIn(Player(), Monitor());
    ASSERT_TRUE(Player().IsInMinigame());
    EXPECT_FALSE(Claw().IsTitleShowing());
    EXPECT_EQ(Claw().GetTitleText(), "PAUSED");
    ASSERT_TRUE(game.FramesUntil(
        [this] { return Claw().GetCameraTransition().State() == CameraTransition::kAtScreen; }, 100, kDt));
    EXPECT_EQ(Claw().GetTitleText(), "");
    EXPECT_TRUE(Claw().GetBall().IsFalling());
    EXPECT_LT(BallAt().y, held.y + 1e-4F);
    // It falls on into a zone, which scores it and sends it back to the claw.
    ASSERT_TRUE(game.FramesUntil([this] { return !Claw().IsBallDropped(); }, 200, kDt));
    EXPECT_GE(Claw().GetScore(), 5);
    EXPECT_EQ(Claw().GetTaskText(), "Score: " + std::to_string(Claw().GetScore()) + "/50");
}

}  // namespace
