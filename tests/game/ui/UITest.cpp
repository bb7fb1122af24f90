// The black transition of the real UI, ticked by hand so that each phase is seen still running 0.01 s
// before its end and over 0.01 s after it: fade to black, the middle call, the hold and the fade back,
// and the revive darkening.
#include "game/ui/UI.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/core/Game.h"
#include "tests/game/core/TestContent.h"

namespace {

using game::UI;
using game_tests::Path;
using testing_support::SessionFixture;

// Just under and just over a phase boundary.
constexpr float kMargin = 0.01F;

// Loads the real UI without starting a run and reaches it through its singleton. Begin starts a
// transition whose middle call notes the state and alpha at that moment, so a test can tell
// afterwards when the call came and how often.
class UITransition : public ::testing::Test {
protected:
    void SetUp() override { session.Load(); }
    static UI& ui() { return *UI::GetInstance(); }
    bool ReviveShown() { return Path(session, "UI/Revive").IsActiveSelf(); }

    // What the middle call saw.
    void Begin(const std::string& text, float showTime, float holdTime) {
        ui().BeginTimeLater(text, showTime, holdTime, [this] {
            ++calls;
            stateAtCall = ui().GetTransitionState();
            alphaAtCall = ui().GetTransitionAlpha();
        });
    }

    SessionFixture session;
    int calls = 0;
    int stateAtCall = -1;
    // No real alpha is negative, so a call that never came cannot pass for one made at full black.
    float alphaAtCall = -1.0F;
};

struct TimesCase {
    const char* caption;
    float showTime;
    float holdTime;
};

void PrintTo(const TimesCase& c, std::ostream* out) {
    *out << c.showTime << " / " << c.holdTime;
}

class UITransitionTimes : public UITransition, public ::testing::WithParamInterface<TimesCase> {};

TEST_P(UITransitionTimes, FadeRunMiddleCallHoldAndFadeBack) {
    const TimesCase c = GetParam();
    Begin(c.caption, c.showTime, c.holdTime);
    EXPECT_TRUE(ui().IsTransitionShown());
    EXPECT_EQ(ui().GetTransitionText(), c.caption);
    float elapsed = 0.0F;
    // Counts the time handed to the UI, to compare it with the nominal length at the end.
    auto tick = [&elapsed](float dt) {
        ui().Tick(dt);
        elapsed += dt;
    };

    tick(c.showTime - kMargin);
    EXPECT_EQ(ui().GetTransitionState(), UI::kFadingIn);
    EXPECT_GT(ui().GetTransitionAlpha(), 0.0F);
    EXPECT_LT(ui().GetTransitionAlpha(), 1.0F);
    EXPECT_EQ(calls, 0);

    // Crosses the boundary: a 0.8 s fade has run 0.79 s before this tick and 0.81 s after it.
    tick(2 * kMargin);
    EXPECT_EQ(calls, 1);
    // The call is made at full black but before the state moves on to the hold or the fade back.
    EXPECT_EQ(stateAtCall, UI::kFadingIn);
    EXPECT_FLOAT_EQ(alphaAtCall, 1.0F);
    EXPECT_FLOAT_EQ(ui().GetTransitionAlpha(), 1.0F);
    if (c.holdTime > 0.0F) {
        EXPECT_EQ(ui().GetTransitionState(), UI::kHolding);
        // The hold counts from the tick that reached black without taking over its 0.01 s of
        // overshoot, so this still ends inside it.
        tick(c.holdTime - kMargin);
        EXPECT_EQ(ui().GetTransitionState(), UI::kHolding);
        EXPECT_FLOAT_EQ(ui().GetTransitionAlpha(), 1.0F);
        EXPECT_EQ(ui().GetTransitionText(), c.caption);
        tick(2 * kMargin);
    }
    // Without a hold the fade back begins in the very frame that reached black.
    EXPECT_EQ(ui().GetTransitionState(), UI::kFadingOut);

    tick(c.showTime - kMargin);
    EXPECT_TRUE(ui().IsTransitionShown());
    EXPECT_GT(ui().GetTransitionAlpha(), 0.0F);
    EXPECT_LT(ui().GetTransitionAlpha(), 1.0F);
    tick(2 * kMargin);
    EXPECT_FALSE(ui().IsTransitionShown());
    EXPECT_FLOAT_EQ(ui().GetTransitionAlpha(), 0.0F);
    EXPECT_EQ(calls, 1);
    // Each phase was ticked 0.01 s past its end: three of 0.8 s add up to 2.43 s against 2.4 s.
    EXPECT_NEAR(elapsed, 2 * c.showTime + c.holdTime, 3 * kMargin);
}

INSTANTIATE_TEST_SUITE_P(GameTransitions, UITransitionTimes,
                         ::testing::Values(TimesCase{"", 0.8F, 0.8F},                         // a run starts
                                           TimesCase{"A little while later...", 0.2F, 2.0F},  // hiding
                                           TimesCase{"", 0.8F, 0.0F},  // revive declined
                                           TimesCase{"", 0.5F, 0.0F}));

TEST_F(UITransition, TheReviveDarkeningShowsThePanelInsteadOfFadingBack) {
    ui().ShowRevive();
    ui().Tick(0.8F - kMargin);
    EXPECT_FALSE(ReviveShown());
    EXPECT_TRUE(ui().IsTransitionShown());
    ui().Tick(2 * kMargin);
    EXPECT_TRUE(ReviveShown());
    EXPECT_FALSE(ui().IsTransitionShown());
    // The state stays at darkening although the transition is hidden, so two more seconds of ticks
    // must neither fade back nor close the panel.
    EXPECT_EQ(ui().GetTransitionState(), UI::kDarkeningForRevive);
    for (int i = 0; i < 20; ++i) {
        ui().Tick(0.1F);
    }
    EXPECT_TRUE(ReviveShown());
    EXPECT_FALSE(ui().IsTransitionShown());
}

TEST_F(UITransition, ATransitionStartedDuringTheReviveDarkeningNeverShowsThePanel) {
    ui().ShowRevive();
    // Half of the 0.8 s darkening, so its end still lies ahead when the new transition takes over.
    ui().Tick(0.4F);
    Begin("", 0.8F, 0.0F);
    // Three seconds cover the darkening's old end and the new transition's full 1.6 s.
    for (int i = 0; i < 30; ++i) {
        ui().Tick(0.1F);
        EXPECT_FALSE(ReviveShown()) << "tick " << i;
    }
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ui().IsTransitionShown());
}

TEST_F(UITransition, AMiddleCallMayStartTheNextTransition) {
    int second = 0;
    // The outer hold of 1 s must never run: the inner transition begins inside the call, and its
    // state has to survive the rest of that tick.
    ui().BeginTimeLater("", 0.2F, 1.0F,
                        [&second] { ui().BeginTimeLater("", 0.2F, 0.0F, [&second] { ++second; }); });
    ui().Tick(0.2F + kMargin);
    // Fading in again, not holding: the outer transition did not overwrite the one its call
    // started.
    EXPECT_EQ(ui().GetTransitionState(), UI::kFadingIn);
    EXPECT_EQ(second, 0);
    ui().Tick(0.2F + kMargin);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(ui().GetTransitionState(), UI::kFadingOut);
    ui().Tick(0.2F + kMargin);
    EXPECT_FALSE(ui().IsTransitionShown());
    // The inner call is not repeated while its own transition fades out.
    EXPECT_EQ(second, 1);
}

TEST_F(UITransition, DecliningTheReviveReturnsToTheMenuWithoutAHold) {
    ui().HideMenu();
    // Set by hand so that finding the main menu state later proves that the decline changed it.
    game::Game::GetInstance()->SetState(game::Game::kCaught);
    ui().ShowRevive();
    ui().Tick(0.8F + kMargin);
    ASSERT_TRUE(ReviveShown());

    ui().OnHideRevive(false);
    // A single tick reaches black, switches to the menu and goes straight on to the fade back; a
    // hold would show as kHolding here.
    ui().Tick(0.8F + kMargin);
    EXPECT_FALSE(ReviveShown());
    EXPECT_TRUE(Path(session, "UI/MainMenu").IsActiveSelf());
    EXPECT_EQ(game::Game::GetInstance()->GetState(), game::Game::kMainMenu);
    EXPECT_EQ(ui().GetTransitionState(), UI::kFadingOut);
    ui().Tick(0.8F + kMargin);
    EXPECT_FALSE(ui().IsTransitionShown());
}

}  // namespace
