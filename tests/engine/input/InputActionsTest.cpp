// Devices through the input system to an input user's action handlers: bindings, schemes, gamepads
// coming and going, the pause and what scripts press.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/input/InputActions.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace {

using engine::ActionMap;
using engine::Binding;
using engine::GamepadButton;
using engine::InputSystem;
using engine::Key;

// The tests lean on the order of the Add calls here: one update reports its actions in this order,
// Move, Look, Sprint, Crouch, Jump, and not in the order the devices were used. Moving or
// inserting an action reorders the lists the tests expect.
ActionMap TestMap() {
    ActionMap map;
    map.Add("Move", ActionMap::Type::Value)
        .Bind(Binding::OfKeys(Key::W, Key::S, Key::A, Key::D))
        .Bind(Binding::OfStick(engine::GamepadStick::Left));
    map.Add("Look", ActionMap::Type::PassThrough)
        .Bind(Binding::OfMouseDelta())
        .Bind(Binding::OfStick(engine::GamepadStick::Right, {100.0F, -100.0F}));
    // The trailing true asks for releases to be reported as well. Sprint and Jump have it, so
    // tests hear both "on" and "off"; Crouch goes without and is heard as "Crouch on" alone.
    map.Add("Sprint", ActionMap::Type::Button, true)
        .Bind(Binding::OfKey(Key::LeftShift))
        .Bind(Binding::OfGamepadButton(GamepadButton::LeftStick));
    // Two keys and a pad button share Crouch, so a test can hold it twice on one device or reach
    // it from another.
    map.Add("Crouch", ActionMap::Type::Button)
        .Bind(Binding::OfKey(Key::C))
        .Bind(Binding::OfKey(Key::LeftCtrl))
        .Bind(Binding::OfGamepadButton(GamepadButton::East));
    map.Add("Jump", ActionMap::Type::Button, true)
        .Bind(Binding::OfKey(Key::Space))
        .Bind(Binding::OfMouseButton(engine::MouseButton::Right));
    return map;
}

// A world with an input system and one user whose handlers write what they hear.
class Actions : public ::testing::Test {
protected:
    // Handlers are set by walking the user's own action map, so an action added to TestMap is
    // heard without a change here. Buttons are written as "Sprint on", the other types as name, x
    // and y.
    Actions() {
        world.GetServices().input = &input;
        user = &world.CreateRoot("Player").AddComponent<engine::InputActions>();
        user->SetActionMap(TestMap());
        for (const auto& action : user->GetActionMap().Actions()) {
            // Copied, since the handler keeps the name long after the loop's reference is gone.
            const std::string name = action.name;
            const bool button = action.type == ActionMap::Type::Button;
            // std::to_string writes six decimals, so a value in the tests' lists is compared to
            // six places, as in "Move 1.000000 0.000000".
            user->SetHandler(name, [this, name, button](const engine::ActionValue& v) {
                heard.push_back(button ? name + (v.pressed ? " on" : " off")
                                       : name + " " + std::to_string(v.vector.x) + " " +
                                             std::to_string(v.vector.y));
            });
        }
        // The scheme is read back from the input system inside the callback, so the tests also
        // show that the new scheme is already in place when the user is told.
        user->SetControlsChangedHandler([this] { schemes.push_back(input.GetCurrentScheme()); });
    }

    // Runs one frame of input and returns what that frame reported. Clearing first drops whatever
    // was heard between updates, so a test after such a report must read heard directly. The
    // strings stay in heard after the call.
    std::vector<std::string> Update() {
        heard.clear();
        input.Update();
        return heard;
    }

    // Declared before the world, whose services point at it: members are destroyed in reverse
    // order, so the input system outlives the world and the user in it.
    InputSystem input;
    engine::World world;
    // Points at the component on the world's Player node; the fixture does not own it.
    engine::InputActions* user = nullptr;
    std::vector<std::string> heard;
    std::vector<std::string> schemes;  // told at once, as the device is used
};

// Follows a button through the number of its held controls: the first one down is the press and
// the last one up is the release, with the keys in between unheard.
TEST_F(Actions, ButtonsReportTheirPressesAndReleasesAsAskedAndBoundControlsCountAsOne) {
    input.KeyDown(Key::C);
    input.KeyDown(Key::LeftCtrl);  // the same action: no second press
    // LeftCtrl still holds Crouch, so letting go of C ends nothing.
    input.KeyUp(Key::C);
    EXPECT_EQ(Update(), (std::vector<std::string>{"Crouch on"}));
    input.KeyUp(Key::LeftCtrl);  // Crouch does not report releases
    EXPECT_EQ(Update(), (std::vector<std::string>{}));

    input.KeyDown(Key::Space);
    input.KeyUp(Key::Space);  // a tap within one frame is both
    // Pressed after the Space tap, yet Sprint is heard first, because the reports follow the
    // action map's order.
    input.KeyDown(Key::LeftShift);
    EXPECT_EQ(Update(), (std::vector<std::string>{"Sprint on", "Jump on", "Jump off"}));
    input.KeyDown(Key::LeftShift);  // a held key repeating
    EXPECT_EQ(Update(), (std::vector<std::string>{}));
    input.KeyUp(Key::LeftShift);
    EXPECT_EQ(Update(), (std::vector<std::string>{"Sprint off"}));
}

// Sets a held value against a motion: Move is silent while its value stands still, whereas Look,
// fed by mouse deltas, drops to zero in the first frame without motion and is told of that once.
TEST_F(Actions, ValuesReportWhenTheyChangeAndMouseLookFallsBackToZero) {
    input.KeyDown(Key::W);
    input.KeyDown(Key::D);
    // W and D together point at (1, 1), which is scaled to length one: 1 / sqrt(2) = 0.707107 on
    // each axis. Moving diagonally is no faster than moving straight.
    const float d = 1.0F / std::sqrt(2.0F);
    EXPECT_EQ(Update(), (std::vector<std::string>{"Move " + std::to_string(d) + " " + std::to_string(d)}));
    // Both keys are still down, but the value has not changed, so there is nothing to report.
    EXPECT_EQ(Update(), (std::vector<std::string>{}));
    input.KeyUp(Key::W);
    input.MouseMotion({10, 10}, {30, 0});
    // The motions of one frame add up: 30 + 5 = 35 across and 0 + 2 = 2 down. The cursor positions
    // in the first argument play no part in Look.
    input.MouseMotion({15, 12}, {5, 2});
    EXPECT_EQ(Update(), (std::vector<std::string>{"Move 1.000000 0.000000", "Look 35.000000 2.000000"}));
    EXPECT_EQ(Update(), (std::vector<std::string>{"Look 0.000000 0.000000"}));
}

// The keyboard starts with Sprint held, a pad's stick takes over, and then switching is turned off
// to show that the keyboard can no longer take the scheme back.
TEST_F(Actions, UsingAnotherDeviceSwitchesTheSchemeUnlessSwitchingIsOff) {
    input.GamepadAdded(7);
    input.KeyDown(Key::LeftShift);
    // Takes the "Sprint on" report out of the way, so the next list holds only what the switch
    // causes.
    Update();
    // The scheme changes within this call, before the next update, which is why schemes is checked
    // first.
    input.GamepadAxisMotion(7, engine::GamepadAxis::LeftY, 1.0F);
    // The keyboard's held sprint lets go as its scheme stops counting.
    EXPECT_EQ(schemes, (std::vector<std::string>{"Gamepad"}));
    EXPECT_EQ(Update(), (std::vector<std::string>{"Move 0.000000 1.000000", "Sprint off"}));
    EXPECT_EQ(user->GetCurrentControlScheme(), "Gamepad");

    // Too small a push to count: Look, which is bound to this stick, gets no report.
    input.GamepadAxisMotion(7, engine::GamepadAxis::RightX, 0.05F);  // inside the dead zone
    EXPECT_EQ(Update(), (std::vector<std::string>{}));

    user->SetNeverAutoSwitchControlSchemes(true);
    // The key is bound to Crouch but belongs to the keyboard's scheme. With switching off that
    // scheme stays out, so the press is not heard.
    input.KeyDown(Key::C);
    EXPECT_EQ(Update(), (std::vector<std::string>{}));
    EXPECT_EQ(input.GetCurrentScheme(), "Gamepad");
    // The pad's own binding of the same action still works, which shows that the silence before
    // came from the scheme and not from Crouch.
    input.GamepadButtonDown(7, GamepadButton::East);
    EXPECT_EQ(Update(), (std::vector<std::string>{"Crouch on"}));
}

// Pad 2 holds a button and both sticks when it goes. No release or centring event follows, so the
// zeros and "Sprint off" that the test expects must come from the removal itself.
TEST_F(Actions, AGamepadUnpluggedMidRunLeavesNothingPressed) {
    input.GamepadAdded(1);
    input.GamepadAdded(2);
    input.GamepadButtonDown(2, GamepadButton::LeftStick);
    input.GamepadAxisMotion(2, engine::GamepadAxis::LeftX, -1.0F);
    input.GamepadAxisMotion(2, engine::GamepadAxis::RightX, 1.0F);
    // Drains the reports of the pad's first use, so the list after the removal shows the letting
    // go alone.
    Update();
    EXPECT_EQ(input.GetCurrentScheme(), "Gamepad");

    input.GamepadRemoved(2);  // one pad is left: the scheme stays
    EXPECT_EQ(Update(),
              (std::vector<std::string>{"Move 0.000000 0.000000", "Look 0.000000 0.000000", "Sprint off"}));
    EXPECT_EQ(input.GetCurrentScheme(), "Gamepad");
    // With the last pad gone the scheme falls back to KeyboardMouse, and the user is told within
    // this call.
    input.GamepadRemoved(1);
    EXPECT_EQ(schemes, (std::vector<std::string>{"Gamepad", "KeyboardMouse"}));
    input.GamepadButtonDown(1, GamepadButton::East);  // gone: nothing
    input.KeyDown(Key::C);
    EXPECT_EQ(Update(), (std::vector<std::string>{"Crouch on"}));
}

// A time scale of zero is the pause. What was held is let go once at its start, the devices are
// still followed in silence, and the way back differs for values and buttons.
TEST_F(Actions, WhileGameTimeIsPausedTheActionsFallSilent) {
    input.KeyDown(Key::W);
    input.KeyDown(Key::LeftShift);
    Update();
    // W and LeftShift stay physically down here; the next update still reports Move at zero and
    // Sprint off. The mouse motion below brings no Look.
    world.SetTimeScale(0.0F);
    input.MouseMotion({0, 0}, {4, 4});
    EXPECT_EQ(Update(), (std::vector<std::string>{"Move 0.000000 0.000000", "Sprint off"}));
    input.KeyDown(Key::C);
    // W gives way to S unheard, but the change is kept: on resuming, Move reads (0, -1) from S
    // alone.
    input.KeyUp(Key::W);
    input.KeyDown(Key::S);
    EXPECT_EQ(Update(), (std::vector<std::string>{}));

    world.SetTimeScale(1.0F);
    // Values come back as they are now; the keys pressed or held through the pause wait.
    EXPECT_EQ(Update(), (std::vector<std::string>{"Move 0.000000 -1.000000"}));
    // This release is not heard, since "Sprint off" was already reported when the pause began.
    // Only the fresh press below counts.
    input.KeyUp(Key::LeftShift);
    input.KeyDown(Key::LeftShift);
    EXPECT_EQ(Update(), (std::vector<std::string>{"Sprint on"}));
}

// TestMap binds no touch control, so under the Touch scheme the reports here can come only from
// the calls by action name.
TEST_F(Actions, ScriptsPressActionsByNameInAnyScheme) {
    input.SetCurrentScheme("Touch");
    Update();
    // A tap is a press and a release in one, but Crouch does not report releases, so only "Crouch
    // on" arrives.
    input.TapAction("Crouch");
    input.PressAction("Sprint");
    input.SetActionValue("Move", {0.0F, 0.5F});
    EXPECT_EQ(Update(), (std::vector<std::string>{"Move 0.000000 0.500000", "Sprint on", "Crouch on"}));
    // PressAction holds until this call; the update in between did not end it.
    input.ReleaseAction("Sprint");
    input.SetActionValue("Move", {0.0F, 0.0F});
    EXPECT_EQ(Update(), (std::vector<std::string>{"Move 0.000000 0.000000", "Sprint off"}));
}

TEST_F(Actions, AnInactiveUserHearsNothingAndComesBackWithNothingHeld) {
    input.KeyDown(Key::LeftShift);
    Update();
    // Update leaves its reports in heard, so "Sprint on" has to go before the next check reads the
    // list directly.
    heard.clear();
    // The release is reported inside this call, without waiting for an update.
    user->GetNode().SetActive(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"Sprint off"}));
    input.KeyDown(Key::C);
    EXPECT_EQ(Update(), (std::vector<std::string>{}));
    // LeftShift and C are both still down at this point, yet neither counts as pressed for the
    // returning user.
    user->GetNode().SetActive(true);
    EXPECT_EQ(Update(), (std::vector<std::string>{}));
}

// Pointers are written as phase and id. A press, a move and a release read 0, 1 and 2; the mouse
// has id -1, and as a finger it has id 0.
TEST(InputDevices, TheCursorLockAndTheMouseAsAFingerChangeWhereTheMouseGoes) {
    InputSystem input;
    std::vector<bool> locks;
    input.SetCursorLockHandler([&locks](bool locked) { locks.push_back(locked); });
    std::vector<std::string> pointers;
    input.OnPointer.AddWithId(engine::CallbackId::Key(&pointers), [&pointers](const engine::PointerInput& p) {
        pointers.push_back(std::to_string(static_cast<int>(p.phase)) + " " + std::to_string(p.id));
    });

    input.MouseButtonDown(engine::MouseButton::Left, {5, 5});
    input.MouseMotion({6, 5}, {1, 0});
    // Locking ends the press by itself: "2 -1" comes from this call, and the motion and button
    // release after it reach no pointer listener.
    input.SetCursorLocked(true);  // the held pointer is let go
    input.MouseMotion({7, 5}, {1, 0});
    input.MouseButtonUp(engine::MouseButton::Left, {7, 5});
    // Already locked, so the handler is not told again: locks ends as true, false.
    input.SetCursorLocked(true);
    input.SetCursorLocked(false);
    EXPECT_EQ(locks, (std::vector<bool>{true, false}));
    EXPECT_EQ(pointers, (std::vector<std::string>{"0 -1", "1 -1", "2 -1"}));

    pointers.clear();
    // Switches the scheme to Touch at once, before any press.
    input.SetMouseAsTouch(true);
    EXPECT_EQ(input.GetCurrentScheme(), "Touch");
    EXPECT_TRUE(input.IsTouchUi());
    input.MouseButtonDown(engine::MouseButton::Left, {5, 5});
    input.MouseMotion({6, 5}, {1, 0});
    input.MouseButtonUp(engine::MouseButton::Left, {6, 5});
    EXPECT_EQ(pointers, (std::vector<std::string>{"0 0", "1 0", "2 0"}));
}

TEST(InputDevices, KeyNamesReadBackInAnyCase) {
    // Each key's written name must lead back to the same key. The checks after the loop cover
    // other spellings: lower case, the short "Esc", and an unknown name that gives no key.
    for (Key key : {Key::A, Key::Z, Key::Num0, Key::Num9, Key::Escape, Key::LeftShift, Key::F12, Key::Up}) {
        EXPECT_EQ(engine::KeyFromName(engine::KeyName(key)), key) << engine::KeyName(key);
    }
    EXPECT_EQ(engine::KeyFromName("escape"), Key::Escape);
    EXPECT_EQ(engine::KeyFromName("Esc"), Key::Escape);
    EXPECT_EQ(engine::KeyFromName("w"), Key::W);
    EXPECT_FALSE(engine::KeyFromName("Hyper").has_value());
}

// Rebinding waits for one control: the press goes to the capture alone, with its release; the press
// after it counts as ever.
struct CaptureCase {
    // Becomes the last part of the test's name, so GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    // Press and release are kept apart and take the input system as an argument, so the test can
    // send the press a second time once the capture is over.
    std::function<void(InputSystem&)> press;
    std::function<void(InputSystem&)> release;
    std::optional<Binding::Kind> captured;  // nullopt: a finger ended the wait with nothing
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the same namespace
// as CaptureCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const CaptureCase& c, std::ostream* out) {
    *out << c.name;
}

class Capture : public Actions, public ::testing::WithParamInterface<CaptureCase> {};

// Counts everything the control could have set off besides the capture: the user's actions through
// Update, and navigation, submit and pointer events through their own listeners.
TEST_P(Capture, TheNextControlGoesToTheCaptureAloneWithItsRelease) {
    const CaptureCase& c = GetParam();
    // The pad row presses a button on pad 3, which has to be known first.
    input.GamepadAdded(3);
    std::vector<std::optional<Binding>> captures;
    int navigations = 0;
    int submits = 0;
    int pointers = 0;
    // The address of each counter serves as the id of its listener, which keeps the three apart.
    input.OnNavigate.AddWithId(engine::CallbackId::Key(&navigations),
                               [&](engine::NavigateDirection) { ++navigations; });
    input.OnSubmit.AddWithId(engine::CallbackId::Key(&submits), [&] { ++submits; });
    input.OnPointer.AddWithId(engine::CallbackId::Key(&pointers),
                              [&](const engine::PointerInput&) { ++pointers; });
    input.CaptureNextControl([&](const std::optional<Binding>& control) { captures.push_back(control); });
    c.press(input);
    c.release(input);
    EXPECT_FALSE(input.IsCapturing());
    // Fatal on a mismatch, because captures[0] is read next.
    ASSERT_EQ(captures.size(), 1U);
    if (c.captured) {
        ASSERT_TRUE(captures[0].has_value());
        EXPECT_EQ(captures[0]->kind, *c.captured);
        EXPECT_EQ(Update(), (std::vector<std::string>{}));  // no action heard the press or the release
        EXPECT_EQ(navigations + submits + pointers, 0);
    } else {
        // The wait ends with one call that carries no binding, and the finger's down and up both
        // go through to the pointer listener, making 2.
        EXPECT_FALSE(captures[0].has_value());
        EXPECT_EQ(pointers, 2);  // the finger still reaches the interface
    }
    // Disarmed: the same control works again.
    c.press(input);
    // Still the one call from before: a capture takes a single control and has to be armed again
    // for another.
    EXPECT_EQ(captures.size(), 1U);
}

// Each row uses a control that would otherwise do something: move the focus, crouch, click, submit
// or touch. The lambda at the end names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Controls, Capture,
    ::testing::Values(CaptureCase{"AKeyThatWouldNavigate", [](InputSystem& in) { in.KeyDown(Key::Up); },
                                  [](InputSystem& in) { in.KeyUp(Key::Up); }, Binding::Kind::Key},
                      CaptureCase{"ABoundKey", [](InputSystem& in) { in.KeyDown(Key::C); },
                                  [](InputSystem& in) { in.KeyUp(Key::C); }, Binding::Kind::Key},
                      CaptureCase{"AMouseButtonThatWouldClick",
                                  [](InputSystem& in) {
                                      in.MouseButtonDown(engine::MouseButton::Left, {5, 5});
                                  },
                                  [](InputSystem& in) {
                                      in.MouseButtonUp(engine::MouseButton::Left, {5, 5});
                                  },
                                  Binding::Kind::MouseButton},
                      CaptureCase{"APadButtonThatWouldSubmit",
                                  [](InputSystem& in) { in.GamepadButtonDown(3, GamepadButton::South); },
                                  [](InputSystem& in) { in.GamepadButtonUp(3, GamepadButton::South); },
                                  Binding::Kind::GamepadButton},
                      CaptureCase{"AFinger",
                                  [](InputSystem& in) {
                                      in.TouchDown(0, {5, 5});
                                  },
                                  [](InputSystem& in) {
                                      in.TouchUp(0, {5, 5});
                                  },
                                  std::nullopt}),
    [](const ::testing::TestParamInfo<CaptureCase>& row) { return std::string(row.param.name); });

TEST_F(Actions, ACancelledCaptureLetsThePressThrough) {
    bool captured = false;
    // Sets the flag on any call, with a binding or without, so the check below also shows that
    // cancelling does not call back.
    input.CaptureNextControl([&](const std::optional<Binding>&) { captured = true; });
    input.CancelCapture();
    input.KeyDown(Key::C);
    EXPECT_FALSE(captured);
    EXPECT_EQ(Update(), (std::vector<std::string>{"Crouch on"}));
}

}  // namespace
