// The on-screen controls (desktop with --touch: the mouse and scripts act as a finger) and the
// player's input hub they write into.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <glm/geometric.hpp>

#include "engine/input/InputSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/core/Data.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/player/TouchInput.h"
#include "game/ui/GameUI.h"
#include "game/ui/UI.h"
#include "game/world/IInteractable.h"
#include "tests/game/core/TestContent.h"

namespace {

using game::TouchInput;
using game_tests::Path;
using game_tests::TheGame;
using testing_support::SessionFixture;

// Plays finger and mouse input into a running game and reads the result from the player's input
// hub, the touch panel and the scene. TouchControls chooses the touch mode, loads a session and
// starts a run; FadeTurn adds hand-ticked fades of the panel and the HUD, and DesktopControls
// repeats the setup with touch off. Aimed is a bare interactable whose address is handed to the
// player's aim event. The mode has to be chosen before loading, since without touch the hub has no
// panel at all.
class Aimed final : public game::IInteractable {
public:
    std::string_view Tip() const override { return "Look"; }
    std::string ExtraData() const override { return "Test"; }
    bool IsInteracted() const override { return false; }
    // Throws so that a button which needs more than the fact of being aimed at something ends the
    // test with an exception.
    engine::Node& SceneObject() const override { throw std::logic_error("not in a scene"); }
    bool OnInteract(game::Player&) override { return true; }
    void OnHighlight(game::Player&, bool) override {}
};

class TouchControls : public ::testing::Test {
protected:
    // The setup sits in the constructor rather than SetUp so that a derived fixture can pass its
    // own touch mode before anything is loaded.
    explicit TouchControls(bool touch = true) {
        devices().SetMouseAsTouch(touch);
        session.Session().GetUi().SetScreenSize({1920.0F, 1080.0F});  // a pixel a canvas unit
        session.Load();
        // An EXPECT, because the ASSERT macros return from the function and so cannot be used in a
        // constructor.
        EXPECT_TRUE(game_tests::StartRun(session, false));
        session.Frames(100);  // the start transition is over
    }
    engine::InputSystem& devices() { return session.Session().GetInput(); }
    static game::PlayerInput& Input() {
        return *TheGame().GetPlayer()->GetNode().GetComponent<game::PlayerInput>();
    }
    // Valid only with touch on: GetVirtualInput returns null on the plain desktop, and this
    // dereferences it.
    static TouchInput& Panel() { return *Input().GetVirtualInput(); }

    SessionFixture session;
};

TEST_F(TouchControls, TheStickMovesUpToItsEdgeAndSprintsPastIt) {
    struct Case {
        // The knob follows the pull up to 180 units and the output is its distance over 90. A pull
        // of 200 stops at 180 and gives 2, one of 160 gives about 1.78, one of 45 gives 0.5.
        // Movement is capped at 1, so past 90 units only the sprint can still change.
        float pull;  // units from where the finger went down
        float output;
        float move;
        bool sprint;
    };
    const engine::RectTransform& knob =
        *Path(session, "Player/Touch/StickArea/Base/Knob").GetComponent<engine::RectTransform>();
    const glm::vec2 down{400.0F, 700.0F};
    for (const Case& c :
         {Case{200, 2.0F, 1.0F, true}, Case{160, 160.0F / 90.0F, 1.0F, false}, Case{45, 0.5F, 0.5F, false}}) {
        SCOPED_TRACE(c.pull);
        devices().MouseButtonDown(engine::MouseButton::Left, down);
        // 0.6 and 0.8 make a direction of length 1, so the finger is exactly the pull away: 200
        // becomes (120, -160). The minus turns up into the screen's downward y.
        devices().MouseMotion(down + glm::vec2(c.pull * 0.6F, -c.pull * 0.8F), {});  // up and to the right
        EXPECT_NEAR(glm::length(knob.GetAnchoredPosition()), std::min(c.pull, 180.0F), 1e-3F);
        EXPECT_NEAR(glm::length(knob.GetAnchoredPosition()) / 90.0F, c.output, 1e-3F);
        EXPECT_NEAR(glm::length(Input().moveAmount), c.move, 1e-4F);
        // 0.6 / 0.8 = 0.75: the caps on knob and movement shorten the vector without turning it.
        EXPECT_NEAR(Input().moveAmount.x / Input().moveAmount.y, 0.75F, 1e-4F);
        EXPECT_EQ(Input().IsSprintingButtonPressed(), c.sprint);
        // Letting go has to clear both movement and sprint, otherwise the player would run on and
        // the next case would start from stale values.
        devices().MouseButtonUp(engine::MouseButton::Left, down);
        EXPECT_EQ(Input().moveAmount, glm::vec2(0.0F));
        EXPECT_FALSE(Input().IsSprintingButtonPressed());
    }
    // The stick came up under the finger.
    const auto& base = *Path(session, "Player/Touch/StickArea/Base").GetComponent<engine::RectTransform>();
    // Screen y counts from the top and the canvas from the bottom, so 700 becomes 380.
    EXPECT_EQ(base.GetPosition(), glm::vec2(400.0F, 1080.0F - 700.0F));

    // Disabled before the finger goes down, so a full pull of 200 units must leave no trace in the
    // hub.
    Input().Disable();
    devices().MouseButtonDown(engine::MouseButton::Left, down);
    devices().MouseMotion(down + glm::vec2(200.0F, 0.0F), {});
    EXPECT_EQ(Input().moveAmount, glm::vec2(0.0F));
    EXPECT_FALSE(Input().IsSprintingButtonPressed());
}

TEST_F(TouchControls, TheLookPadSendsEachMovementScaledByTheSensitivity) {
    game::Data::GetInstance()->UpdateSensetivity(2.0F);
    const glm::vec2 down{1500.0F, 500.0F};
    devices().TouchDown(1, down);
    devices().TouchMove(1, down + glm::vec2(10.0F, 10.0F));  // right and down on the screen
    // Ten pixels each way times the sensitivity of 2; down on the screen stays positive here,
    // unlike on the stick.
    EXPECT_EQ(Input().lookAmount, glm::vec2(20.0F, 20.0F));
    devices().TouchMove(1, down + glm::vec2(13.0F, 6.0F));  // the movement since the last report
    // From (10, 10) to (13, 6) is (3, -4), doubled to (6, -8). Measuring from where the finger
    // went down would give (26, 12).
    EXPECT_EQ(Input().lookAmount, glm::vec2(6.0F, -8.0F));
    session.Frames(3);  // held still: the last report stays
    EXPECT_EQ(Input().lookAmount, glm::vec2(6.0F, -8.0F));
    // The finger is lifted away from its last position, and that jump must not count as a look
    // movement.
    devices().TouchUp(1, down);
    EXPECT_EQ(Input().lookAmount, glm::vec2(0.0F));
}

TEST_F(TouchControls, TheButtonsRaiseThePlayersClicksAndInteractIsNeverGated) {
    int jumps = 0;
    int crouches = 0;
    int interactions = 0;
    // The address of each counter serves as the callback's id, which keeps the three ids distinct.
    Input().OnJumpClick.AddWithId(engine::CallbackId::Key(&jumps), [&jumps] { ++jumps; });
    Input().OnCrouchClick.AddWithId(engine::CallbackId::Key(&crouches), [&crouches] { ++crouches; });
    Input().OnInteractClick.AddWithId(engine::CallbackId::Key(&interactions),
                                      [&interactions] { ++interactions; });
    engine::UiSystem& ui = session.Session().GetUi();
    EXPECT_EQ(ui.PressControl(session.World(), "touch.jump").kind,
              engine::UiSystem::ControlResult::Kind::Done);
    EXPECT_EQ(ui.PressControl(session.World(), "touch.crouch").kind,
              engine::UiSystem::ControlResult::Kind::Done);
    // One interaction with the input on and one more after Disable make the two expected below,
    // while jump and crouch stay at the one press made before it.
    Panel().VirtualInteractInput();
    Input().Disable();
    Panel().VirtualJumpInput(true);
    Panel().VirtualCrouchInput();
    Panel().VirtualInteractInput();
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(crouches, 1);
    EXPECT_EQ(interactions, 2);

    // Disabled, the panel catches no touches; its operations are gated all the same.
    EXPECT_EQ(ui.PressControl(session.World(), "touch.pause").kind,
              engine::UiSystem::ControlResult::Kind::Refused);
    // Called directly, past the UI's refusal, to show that the operation itself checks whether the
    // input is on.
    Panel().VirtualExitInput();
    EXPECT_FALSE(Path(session, "UI/Pause").IsActiveSelf());
    Input().Enable();
    EXPECT_EQ(ui.PressControl(session.World(), "touch.pause").kind,
              engine::UiSystem::ControlResult::Kind::Done);
    EXPECT_TRUE(Path(session, "UI/Pause").IsActiveSelf());
}

TEST_F(TouchControls, TheInteractButtonShowsWhatItIsForByItsColour) {
    struct Step {
        const char* what;
        bool aimed;
        // A step raises a single event, so a row that changes the aim must repeat the item of the
        // row before it.
        int itemInHands;  // -1: none
        bool shown;
        glm::vec4 color;
    };
    // White goes with aiming and green with an item that can be used from the hands. Aiming wins
    // when both apply, and the hidden button is back to white.
    const glm::vec4 white = TouchInput::kInteractColor;
    const glm::vec4 green = TouchInput::kUseItemColor;
    const std::vector<Step> steps{
        {"nothing", false, -1, false, white},
        {"a soda in hands", false, 3, true, green},
        {"aiming at something", true, 3, true, white},
        {"looking away", false, 3, true, green},
        {"a broom instead", false, 0, false, white},
        {"aiming again", true, 0, true, white},
        {"the soda while aiming", true, 3, true, white},
        {"empty hands while aiming", true, -1, true, white},
        {"looking away empty-handed", false, -1, false, white},
    };
    Aimed aimed;
    game::Player& player = *TheGame().GetPlayer();
    bool wasAimed = false;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // A changed aim raises only the aim event, otherwise only the item event is raised. The
        // button therefore has to remember the other half: looking away with item 3 still held
        // turns it green without a new item event.
        if (s.aimed != wasAimed) {
            player.OnLastInteractableUpdate.Invoke(s.aimed ? &aimed : nullptr);
            wasAimed = s.aimed;
        } else {
            player.OnItemOnHandsUpdate.Invoke(s.itemInHands < 0 ? nullptr : &game_tests::Item(s.itemInHands));
        }
        EXPECT_EQ(Panel().IsInteractButtonShown(), s.shown);
        EXPECT_EQ(Panel().GetInteractButtonColor(), s.color);
        EXPECT_EQ(Path(session, "Player/Touch/Interact/Icon").GetComponent<engine::UiImage>()->GetColor(),
                  s.color);
    }
}

TEST_F(TouchControls, ThePanelFadesInAndOutWithTheInput) {
    auto& group = *Path(session, "Player/Touch").GetComponent<engine::CanvasGroup>();
    Input().Disable();
    // Touches stop being caught as soon as the input goes off, not when the fade has ended.
    EXPECT_FALSE(group.blocksRaycasts);
    // Ticked by the player and by the tick list: a 0.1 s fade is over in 0.05 s.
    session.Frames(3);
    EXPECT_FLOAT_EQ(group.GetAlpha(), 0.0F);
    // The true makes the change immediate, so the alpha is checked without running a frame.
    Input().ShowVirtualInput(true);
    EXPECT_TRUE(group.blocksRaycasts);
    EXPECT_FLOAT_EQ(group.GetAlpha(), 1.0F);
    Input().HideVirtualInput(true);
    EXPECT_FLOAT_EQ(group.GetAlpha(), 0.0F);
    // Showing and hiding the panel leaves the input's own on/off state alone.
    EXPECT_FALSE(Input().IsEnabled());
}

// The HUD's and the panel's fades turned round before they ended: the alpha goes on from where it
// stands to the new end, never first running the rest of the earlier fade (a blink).
struct FadeTurnCase {
    const char* what;
    bool panel;      // the touch panel, else the HUD
    // The fade that gets interrupted. The test first settles at the end opposite to it, and
    // finishes there too.
    bool showFirst;  // Show then Hide, else Hide then Show
    // Seconds the interrupted fade has run when it is turned round.
    float turnAfter;
};

// GoogleTest finds this overload by the argument's type and names the case by its text instead of
// dumping its bytes.
void PrintTo(const FadeTurnCase& c, std::ostream* out) {
    *out << c.what;
}

class FadeTurn : public TouchControls, public ::testing::WithParamInterface<FadeTurnCase> {
protected:
    void Fade(bool show) {
        if (GetParam().panel) {
            // The panel's flag asks for an immediate change, so false is what makes it fade.
            show ? Panel().Show(false) : Panel().Hide(false);
        } else {
            show ? Hud().Show() : Hud().Hide();
        }
    }
    // Ticks only the one fading element; no session frames run, so nothing else moves the alpha
    // between two readings.
    void Tick(float dt) { GetParam().panel ? Panel().Tick(dt) : Hud().Tick(dt); }
    float Alpha() {
        return Path(session, GetParam().panel ? "Player/Touch" : "Player/HUD")
            .GetComponent<engine::CanvasGroup>()
            ->GetAlpha();
    }
    static game::GameUI& Hud() { return *TheGame().GetPlayer()->GetGameUI()->GetComponent<game::GameUI>(); }
};

TEST_P(FadeTurn, TheAlphaHeadsStraightForTheNewEnd) {
    const FadeTurnCase c = GetParam();
    constexpr float kStep = 0.01F;
    // Twenty ticks of 0.01 s outlast either fade, so the interrupted one starts from a settled
    // alpha of exactly 0 or 1.
    Fade(!c.showFirst);
    for (int i = 0; i < 20; ++i) {
        Tick(kStep);
    }
    ASSERT_FLOAT_EQ(Alpha(), c.showFirst ? 0.0F : 1.0F);
    Fade(c.showFirst);
    // Rounded because a float quotient such as 0.07 / 0.01 can land just under 7, and cutting it
    // off would lose a tick.
    const long turnSteps = std::lround(c.turnAfter / kStep);
    for (long i = 0; i < turnSteps; ++i) {
        Tick(kStep);
    }
    Fade(!c.showFirst);
    const float end = c.showFirst ? 0.0F : 1.0F;
    // The sign makes progress positive in both directions: a fall from 0.6 to 0.5 on the way to 0
    // counts as +0.1.
    const float towards = c.showFirst ? -1.0F : 1.0F;
    float last = Alpha();
    for (int i = 0; i < 20; ++i) {
        Tick(kStep);
        // Standing still is allowed, moving away is not. If the earlier hide ran on after a Show,
        // the alpha would drop and fail at that tick.
        ASSERT_GE((Alpha() - last) * towards, -1e-5F) << "tick " << i << ": " << last << " to " << Alpha();
        last = Alpha();
    }
    EXPECT_FLOAT_EQ(last, end);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FadeTurn,
    ::testing::Values(FadeTurnCase{"HUD shown 0.02 s after hiding", false, false, 0.02F},
                      FadeTurnCase{"HUD shown 0.05 s after hiding", false, false, 0.05F},
                      FadeTurnCase{"HUD hidden 0.07 s after showing", false, true, 0.07F},
                      FadeTurnCase{"panel shown 0.02 s after hiding", true, false, 0.02F},
                      FadeTurnCase{"panel shown 0.05 s after hiding", true, false, 0.05F},
                      FadeTurnCase{"panel hidden 0.07 s after showing", true, true, 0.07F}));

// Same run with the mouse as a mouse; Panel() must not be called here, as there is none.
class DesktopControls : public TouchControls {
protected:
    DesktopControls() : TouchControls(false) {}
};

TEST_F(DesktopControls, WithoutTouchThePanelStaysAwayAndMouseLookIsScaledOnce) {
    EXPECT_EQ(Input().GetVirtualInput(), nullptr);
    EXPECT_FALSE(Path(session, "Player/Touch").IsActiveSelf());
    game::Data::GetInstance()->UpdateSensetivity(2.0F);
    devices().MouseMotion({0, 0}, {30.0F, -10.0F});  // a tenth of a degree a pixel, then times 2
    session.Frames(1);
    // 30 pixels x 0.1 x 2 = 6; applying the sensitivity a second time would give 12.
    EXPECT_NEAR(Input().lookAmount.x, 6.0F, 1e-4F);
    EXPECT_NEAR(Input().lookAmount.y, -2.0F, 1e-4F);
    session.Frames(1);  // no movement this frame
    // Mouse look lasts for one frame, whereas the touch pad keeps its last report until the finger
    // lifts.
    EXPECT_EQ(Input().lookAmount, glm::vec2(0.0F));
    EXPECT_TRUE(devices().IsCursorLocked());  // playing: the mouse turns the view
    game::UI::GetInstance()->ShowPause();
    session.Frames(1);
    EXPECT_FALSE(devices().IsCursorLocked());  // the pause needs the pointer
}

// The cursor is locked only while the mouse turns the view: in unpaused play with the input on. The
// pause, a code lock or the tablet (input off) and the menus all need the pointer.
TEST_F(DesktopControls, TheCursorIsLockedOnlyWhileTheMouseTurnsTheView) {
    struct Step {
        const char* what;
        std::function<void()> act;
        bool locked;
    };
    game::UI& ui = *game::UI::GetInstance();
    const std::vector<Step> steps{
        {"playing", [] {}, true},
        {"the pause", [&ui] { ui.ShowPause(); }, false},
        {"resumed", [&ui] { ui.HidePause(); }, true},
        {"a code lock turns the input off", [] { Input().Disable(); }, false},
        {"back from the lock", [] { Input().Enable(); }, true},
        {"focus lost and back", [this] { session.World().DispatchFocusChange(true); }, true},
        {"back at the main menu", [] { TheGame().ToMainMenu(false); }, false},
    };
    // The steps build on each other: "resumed" needs the pause opened before it, and the return to
    // the menu comes last because it ends the run.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // The lock is read after a frame has run, so that the step's change has reached the
        // cursor.
        session.Frames(1);
        EXPECT_EQ(devices().IsCursorLocked(), step.locked);
    }
}

}  // namespace
