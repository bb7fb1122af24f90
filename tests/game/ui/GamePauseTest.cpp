// The pause stops game time: the tick list, the player and the monster stand still while the
// interface goes on in real time; resuming and leaving for the menu let game time run again.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/InputSystem.h"
#include "game/base/ITickable.h"
#include "game/core/Game.h"
#include "game/monster/Monster.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/ui/Subtitles.h"
#include "game/ui/UI.h"
#include "tests/game/core/TestContent.h"

namespace {

using game::Game;
using game::UI;
using game_tests::Path;
using game_tests::TheGame;
using testing_support::SessionFixture;

// Sums the time it is ticked with.
class Clock final : public game::ITickable {
public:
    // Adds up the step it is given, so a tick of zero length and no tick at all look the same;
    // both count as standing still.
    void Tick(float deltaTime) override { seconds += deltaTime; }
    float seconds = 0.0F;
};

class GamePause : public ::testing::Test {
protected:
    void SetUp() override {
        session.Load();
        ASSERT_TRUE(game_tests::StartRun(session, false));
        session.Frames(100);  // the start transition is over
        TheGame().AddTickable(clock);
    }
    // The clock is a member declared after the session and so is destroyed before it; left on the
    // tick list, it would be a dangling entry while the session shuts down.
    void TearDown() override { TheGame().RemoveTickable(clock); }
    static UI& ui() { return *UI::GetInstance(); }
    bool Shown(std::string_view path) { return Path(session, path).IsActiveSelf(); }

    SessionFixture session;
    Clock clock;
};

TEST_F(GamePause, GameTimeStandsStillWhileTheInterfaceRunsOn) {
    game::Monster& monster = *TheGame().GetMonster();
    monster.Enable();  // a new game starts before his entrance
    // Five seconds outlast the 65 frames, or 1.3 s, that this test runs, so the remaining stun
    // time works as a second clock that does not reach zero.
    monster.Stun(5.0F);
    session.Frames(5);
    const float stunBefore = monster.GetStunTime();
    const double gameTimeBefore = session.World().GetTimes().gameTime;
    const float tickedBefore = clock.seconds;

    ui().ShowPause();
    EXPECT_TRUE(Shown("UI/Pause"));
    EXPECT_TRUE(ui().IsPaused());
    // Half a second of caption and a short transition are both started during the pause, and the
    // 50 frames after them are one second of real time, enough for both to end if they ignore the
    // pause.
    game::Subtitles::GetInstance()->Show("Where was I?", 0.5F);
    ui().BeginTimeLater("", 0.2F, 0.0F, [] {});
    session.Frames(50);

    EXPECT_FLOAT_EQ(session.World().GetTimeScale(), 0.0F);
    EXPECT_NEAR(session.World().GetTimes().gameTime, gameTimeBefore, 0.021);  // the frame that paused
    // One frame is 0.02 s, so 0.021 allows a single frame to slip through plus rounding; two
    // frames would fail.
    EXPECT_NEAR(clock.seconds, tickedBefore, 0.021F);
    EXPECT_NEAR(monster.GetStunTime(), stunBefore, 0.021F);
    EXPECT_FALSE(game::Subtitles::GetInstance()->IsShow());  // real time: the caption came and went
    EXPECT_FALSE(ui().IsTransitionShown());
    // Pausing is not a game state of its own: code that asks the game still gets the playing state
    // and has to ask the interface about the pause.
    EXPECT_EQ(TheGame().GetState(), Game::kPlaying);

    const float pausedAt = clock.seconds;
    ui().HidePause();
    session.Frames(10);
    EXPECT_FALSE(Shown("UI/Pause"));
    // Ten frames give 0.2 s, so time goes on from where it stopped and the paused second is not
    // made up for.
    EXPECT_NEAR(clock.seconds - pausedAt, 0.2F, 0.021F);
    EXPECT_LT(monster.GetStunTime(), stunBefore - 0.1F);
}

TEST_F(GamePause, LeavingForTheMenuLeavesThePause) {
    ui().ShowPause();
    // HidePause is not called: leaving must itself restore the time scale, or the menu and the
    // next run would stand at scale zero.
    TheGame().ToMainMenu(true);
    EXPECT_FLOAT_EQ(session.World().GetTimeScale(), 1.0F);
    EXPECT_FALSE(ui().IsPaused());
    EXPECT_TRUE(Shown("UI/MainMenu"));
    EXPECT_FALSE(Shown("UI/Pause"));
}

TEST_F(GamePause, LosingFocusPausesOnlyDuringPlay) {
    session.World().DispatchFocusChange(false);
    EXPECT_TRUE(ui().IsPaused());
    session.World().DispatchFocusChange(true);  // coming back keeps the pause up
    EXPECT_TRUE(ui().IsPaused());
    // Takes the pause down again, so that the check in the menu below cannot be met by one left
    // over.
    ui().HidePause();

    TheGame().ToMainMenu(false);
    session.World().DispatchFocusChange(false);
    EXPECT_FALSE(ui().IsPaused());
    EXPECT_FALSE(Shown("UI/Pause"));
}

TEST_F(GamePause, EscapeOpensThePauseAndThePlayersActionsWaitForTheResume) {
    game::PlayerInput& input = *TheGame().GetPlayer()->GetNode().GetComponent<game::PlayerInput>();
    int interactions = 0;
    // Keyed by the counter's address, which is unique while the test runs. The callback refers to
    // a local variable, so input must not be processed after the test body ends.
    input.OnInteractClick.AddWithId(engine::CallbackId::Key(&interactions),
                                    [&interactions] { ++interactions; });
    engine::InputSystem& devices = session.Session().GetInput();

    devices.KeyDown(engine::Key::W);
    session.Frames(1);
    EXPECT_EQ(input.moveAmount, glm::vec2(0.0F, 1.0F));
    devices.TapAction("Escape");
    session.Frames(1);
    EXPECT_TRUE(Shown("UI/Pause"));
    // One more frame: the pause opens in the first, and the held W is let go by the next.
    session.Frames(1);
    EXPECT_EQ(input.moveAmount, glm::vec2(0.0F));  // held input lets go with the pause

    // Tapped while paused. The press has to be dropped and not kept for later, which the final
    // count of 1 confirms: a stored press would make it 2.
    devices.TapAction("Interact");
    devices.KeyUp(engine::Key::W);
    session.Frames(2);
    EXPECT_EQ(interactions, 0);

    // Resumes through the button's control id, as a player would, and not by calling HidePause.
    EXPECT_EQ(session.Session().GetUi().PressControl(session.World(), "pause.resume").kind,
              engine::UiSystem::ControlResult::Kind::Done);
    devices.TapAction("Interact");
    session.Frames(2);
    EXPECT_EQ(interactions, 1);
    EXPECT_FALSE(Shown("UI/Pause"));
}

}  // namespace
