// An input script's lines played through the devices' own paths.
#include "engine/ui/ScriptInput.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/input/InputActions.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiTestWorld.h"
#include "tests/support/TestSupport.h"

namespace {

using ui_test::UiTestWorld;

// A player with input actions and a small interface, both fed by one input system. Whatever the
// actions or the button report is written to one list, so a test can compare a script's whole
// effect, in order.
class Script : public ::testing::Test {
protected:
    Script() {
        ui.ui.Listen(input);
        ui.world.GetServices().input = &input;
        auto& user = ui.world.CreateRoot("Player").AddComponent<engine::InputActions>();
        engine::ActionMap map;
        for (const char* name :
             {"Interact", "Use", "SlotDrop", "Jump", "Escape", "Crouch", "Sprint", "SlotSelect3"}) {
            // These get no binding here, unlike the look, shout and steer actions below, so no key
            // or button set up in this fixture can be what triggers them.
            map.Add(name, engine::ActionMap::Type::Button, true);
        }
        map.Add("Move", engine::ActionMap::Type::Value);
        map.Add("Look", engine::ActionMap::Type::PassThrough).Bind(engine::Binding::OfMouseDelta());
        map.Add("Shout", engine::ActionMap::Type::Button, true)
            .Bind(engine::Binding::OfKey(engine::Key::F3))
            .Bind(engine::Binding::OfGamepadButton(engine::GamepadButton::West));
        map.Add("Steer", engine::ActionMap::Type::Value)
            .Bind(engine::Binding::OfStick(engine::GamepadStick::Left));
        user.SetActionMap(std::move(map));
        // The loop reads the map back from the component, because the local one was moved from
        // just above.
        for (const auto& action : user.GetActionMap().Actions()) {
            const std::string name = action.name;
            const bool button = action.type == engine::ActionMap::Type::Button;
            user.SetHandler(name, [this, name, button](const engine::ActionValue& v) {
                // Buttons are written as name and plus or minus for press and release. Values are
                // multiplied by ten and cut to whole numbers, so a move of (0.5, 1) reads "Move
                // 5,10" and a look of (30, -2) reads "Look 300,-20".
                heard.push_back(button ? name + (v.pressed ? "+" : "-")
                                       : name + " " + std::to_string(static_cast<int>(v.vector.x * 10)) +
                                             "," + std::to_string(static_cast<int>(v.vector.y * 10)));
            });
        }
        engine::Node& canvas = ui.AddCanvas("Canvas");
        UiTestWorld::AddButton(canvas, "menu.go", {200, 200})
            .onClick.AddWithId(engine::CallbackId::Key(this), [this] { heard.push_back("clicked"); });
        engine::Node& stick = UiTestWorld::AddBox(canvas, "Stick", {0, 0}, {1000, 500}, {400, 400});
        stick.AddComponent<engine::UiImage>();
        stick.AddComponent<engine::Slider>().control = "menu.volume";
    }

    // Plays the script's lines in one go, then one update; the first fault, if any, is returned.
    std::optional<std::string> Play(const std::string& text) {
        input.Update();  // what earlier lines left (a look's return to zero) is heard before
        // Cleared only after the update above, so that what it delivers is not counted as part of
        // this script.
        heard.clear();
        auto parsed = engine::InputScript::Parse(text, "test.txt");
        // This cannot be an ASSERT, which returns without a value and so does not compile in a
        // function that returns one. If parsing fails, std::get below throws and ends the test.
        EXPECT_TRUE(std::holds_alternative<engine::InputScript>(parsed));
        // The times at the start of the lines are not waited for: every action is applied at once,
        // in the order written.
        for (const engine::InputAction& action : std::get<engine::InputScript>(parsed).Actions()) {
            // A fault ends the play at once, so later lines are not applied and the closing update
            // is skipped.
            if (auto error = scriptInput.Apply(action)) {
                return error;
            }
        }
        input.Update();
        return std::nullopt;
    }

    engine::InputSystem input;
    UiTestWorld ui;
    // Built from the three members above, so it has to stay declared after them.
    engine::ScriptInput scriptInput{ui.world, input, ui.ui};
    std::vector<std::string> heard;
};

// All cases run on one fixture, and the order of the table matters. Crouch and sprint are held by
// one case and let go by the next, and the move and the stick return to zero from where the case
// before left them; alone, such a case would have nothing to report. The last case hears nothing
// because no action is bound to the right stick or the pad's up button.
TEST_F(Script, EachLineDrivesItsAction) {
    struct Case {
        std::string script;
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases{
        {"0 interact", {"Interact+", "Interact-"}},
        {"0 use", {"Use+", "Use-"}},
        {"0 drop", {"SlotDrop+", "SlotDrop-"}},
        {"0 jump", {"Jump+", "Jump-"}},
        {"0 escape", {"Escape+", "Escape-"}},
        {"0 crouch", {"Crouch+", "Crouch-"}},
        {"0 crouch on", {"Crouch+"}},
        {"0 crouch off", {"Crouch-"}},
        {"0 sprint on", {"Sprint+"}},
        {"0 sprint off", {"Sprint-"}},
        {"0 slot 3", {"SlotSelect3+", "SlotSelect3-"}},
        {"0 move 0.5 1", {"Move 5,10"}},
        {"0 move 0 0", {"Move 0,0"}},
        {"0 look 30 -2", {"Look 300,-20"}},
        {"0 key F3 down\n0 key f3 up", {"Shout+", "Shout-"}},
        {"0 ui menu.go", {"clicked"}},
        // The script's own gamepad: a button by its label, a stick past the dead zone's outer edge.
        {"0 pad X down\n0 pad x up", {"Shout+", "Shout-"}},
        {"0 pad left 0 1", {"Steer 0,10"}},
        {"0 pad left 0 0", {"Steer 0,0"}},
        {"0 pad right 1 0\n0 pad DpadUp down\n0 pad DpadUp up", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Play(c.script), std::nullopt);
        EXPECT_EQ(heard, c.heard);
    }
}

TEST_F(Script, SlidersAndFingersGoThroughTheInterface) {
    // This leaves the slider at 0.25, the same value the finger's first touch gives below, so only
    // the drag can account for the later change.
    EXPECT_EQ(Play("0 ui menu.volume 0.25"), std::nullopt);
    const auto* slider =
        dynamic_cast<engine::Slider*>(engine::UiSystem::FindControl(ui.world, "menu.volume"));
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.25F);
    // A finger dragged along the slider, which runs from screen x 800 to 1200.
    EXPECT_EQ(Play("0 touch down 900 580\n0 touch move 1100 580\n0 touch up"), std::nullopt);
    // The finger ends at x 1100, which is 300 of the slider's 400 pixels: 0.75. The lift gives no
    // place of its own and must not move the value.
    EXPECT_FLOAT_EQ(slider->GetValue(), 0.75F);
    EXPECT_FALSE(ui.ui.IsPressed(0));
}

// An unknown name or a misused value is a mistake in the script and stops it. A control that is
// there but cannot be pressed right now only gives a warning, and the script goes on.
TEST_F(Script, FaultsNameTheLineAndRefusalsOnlyWarn) {
    struct Case {
        std::string script;
        std::string error;
    };
    const std::vector<Case> cases{
        {"0 jump\n1 ui menu.nope", "input script line 2: no button or slider is named 'menu.nope'"},
        {"3 ui menu.volume", "input script line 1: 'menu.volume' is a slider: give it a value"},
        {"0 ui menu.go 1", "input script line 1: 'menu.go' is a button: it takes no value"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Play(c.script), c.error) << c.script;
    }
    engine::test::LogCapture log;
    // Disabled only after the table has run, so that the last case above fails for its value and
    // not for this.
    engine::UiSystem::FindControl(ui.world, "menu.go")->interactable = false;
    EXPECT_EQ(Play("0 ui menu.go"), std::nullopt);
    EXPECT_TRUE(log.Contains("input script line 1: 'menu.go' is disabled; nothing pressed"));
}

TEST_F(Script, AnActionTheDevicesLackRunsTheProgramsCommandWhoseFaultNamesTheLine) {
    // Before a command is registered, the action parses but nothing can carry it out, which is a
    // fault and not a silent skip.
    EXPECT_EQ(Play("0 dialogue MiaTalk"), "input script line 1: the action 'dialogue' has nothing to drive");
    std::vector<std::string> shown;
    // The command gets the whole action, with its first argument at index 0. The text it returns
    // is put after the line's prefix, so it should hold only the reason; an empty optional means
    // it worked.
    scriptInput.SetCommand("dialogue",
                           [&shown](const engine::InputAction& action) -> std::optional<std::string> {
                               if (action.words.at(0) == "Missing") {
                                   return "no dialogue 'Missing'";
                               }
                               shown.push_back(action.words.at(0));
                               return std::nullopt;
                           });
    // The jump after the command shows that a command which succeeds lets the rest of the script
    // play on.
    EXPECT_EQ(Play("0 dialogue MiaTalk\n1 jump"), std::nullopt);
    EXPECT_EQ(shown, (std::vector<std::string>{"MiaTalk"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"Jump+", "Jump-"}));
    EXPECT_EQ(Play("0 jump\n1 dialogue Missing"), "input script line 2: no dialogue 'Missing'");
}

TEST_F(Script, ControlsAreCheckedBeforeAnyFrameWithTheScriptsNameAndLine) {
    // Names that are accepted although no control in the world has them yet, such as the hint in
    // the first case. The transparent comparison allows a lookup without building a std::string.
    const std::set<std::string, std::less<>> templates{"hud.hint"};
    struct Case {
        std::string script;
        std::optional<std::string> error;
    };
    const std::vector<Case> cases{
        {"0 ui menu.go\n5 ui menu.volume 0.5\n9 ui hud.hint", std::nullopt},
        {"0 jump\n30 ui menu.nope # late", "test.txt:2: no button or slider is named 'menu.nope'"},
        {"1 ui " + std::string(5000, 'x'),
         "test.txt:1: no button or slider is named '" + std::string(engine::kMaxQuoted, 'x') + "...'"},
    };
    scriptInput.SetScriptName("test.txt");
    for (const Case& c : cases) {
        auto parsed = engine::InputScript::Parse(c.script, "test.txt");
        ASSERT_TRUE(std::holds_alternative<engine::InputScript>(parsed)) << c.script;
        // The check looks at every line without playing any, so the wrong name at time 30 is found
        // up front. The 5000-letter name shows that quoted text is cut to a fixed length and ended
        // with dots, so a message cannot grow without bound.
        EXPECT_EQ(scriptInput.CheckControls(std::get<engine::InputScript>(parsed), templates), c.error);
    }
    // Faults found as the script plays name the file the same way.
    EXPECT_EQ(Play("0 ui menu.gone"), "test.txt:1: no button or slider is named 'menu.gone'");
}

}  // namespace
