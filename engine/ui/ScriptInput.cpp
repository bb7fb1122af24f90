/*
 * Drives the input and interface systems from the actions of a script, one action per call of
 * Apply. An action goes first to the commands the program has set, then to the table of one-shot
 * presses, then to the branch for its name; a fault comes back as a message with the script's
 * line, and no message means the run may go on. Touch and gamepad actions rely on state kept
 * between calls: each finger's last place and whether the pad has been plugged in. CheckControls
 * is a separate pass over the whole script, which sends no input.
 */
#include "engine/ui/ScriptInput.h"

#include <array>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// The script's one-shot actions and the input actions they press.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kTaps{{
    {"interact", "Interact"},
    {"use", "Use"},
    {"drop", "SlotDrop"},
    {"jump", "Jump"},
    {"escape", "Escape"},
}};

// The finger meant when a touch line gives no finger number.
constexpr int kScriptFinger = 0;
// The script's gamepad; the platform's pads are numbered from 0.
constexpr int kScriptPad = -1;

}  // namespace

std::string ScriptInput::LinePrefix(const InputAction& action) const {
    // The same form as the script's parse errors: "script.txt:7: ".
    if (!scriptName_.empty()) {
        return scriptName_ + ":" + std::to_string(action.line) + ": ";
    }
    return "input script line " + std::to_string(action.line) + ": ";
}

namespace {

// With fewer than two numbers the result is the origin, so no caller reads past the end of the
// list.
glm::vec2 Point(const InputAction& action) {
    return action.numbers.size() >= 2 ? glm::vec2(action.numbers[0], action.numbers[1]) : glm::vec2(0.0F);
}

}  // namespace

std::optional<std::string> ScriptInput::Apply(const InputAction& action) {
    const std::string word = action.words.empty() ? std::string() : action.words[0];
    // Looked up before the built-in names, so a command set under a name such as "jump" takes that
    // action over entirely.
    if (const auto command = commands_.find(action.name); command != commands_.end()) {
        std::optional<std::string> fault = command->second(action);
        // A command returns the bare fault; the script's name and line are added here, so commands
        // need not know them.
        return fault ? std::optional<std::string>(LinePrefix(action) + *fault) : std::nullopt;
    }
    for (const auto& [name, inputAction] : kTaps) {
        if (action.name == name) {
            input_.TapAction(std::string(inputAction));
            return std::nullopt;
        }
    }
    if (action.name == "move") {
        input_.SetActionValue("Move", Point(action));
    } else if (action.name == "look") {
        const glm::vec2 delta = Point(action);
        // The system is given both the new position and the movement: from (100, 50), "look 10 -5"
        // sends (110, 45) with (10, -5).
        input_.MouseMotion(input_.GetMousePosition() + delta, delta);
    } else if (action.name == "crouch") {
        if (word == "on") {
            input_.PressAction("Crouch");
        } else if (word == "off") {
            input_.ReleaseAction("Crouch");
        } else {
            input_.TapAction("Crouch");
        }
    } else if (action.name == "sprint") {
        if (word == "on") {
            input_.PressAction("Sprint");
        } else {
            input_.ReleaseAction("Sprint");
        }
    } else if (action.name == "slot") {
        // The number is cut to a whole one and becomes part of the action's name, so 2 presses
        // "SlotSelect2". A line without a number makes at() throw.
        input_.TapAction("SlotSelect" + std::to_string(static_cast<int>(action.numbers.at(0))));
    } else if (action.name == "touch") {
        ApplyTouch(action);
    } else if (action.name == "mouse") {
        const glm::vec2 at = Point(action);
        if (word == "move") {
            // A move carries four numbers, the position and then the movement, which is given by
            // the script rather than worked out from the previous position.
            input_.MouseMotion(at, {action.numbers.at(2), action.numbers.at(3)});
        } else if (const auto button = MouseButtonFromName(action.words.at(1)); button && word == "down") {
            input_.MouseButtonDown(*button, at);
        } else if (button) {
            input_.MouseButtonUp(*button, at);
        }
    } else if (action.name == InputScript::kFrameAction) {
        // A recorded frame's length is the program's to step; nothing to press.
    } else if (action.name == "key") {
        const auto key = KeyFromName(word);
        if (!key) {
            return LinePrefix(action) + "no key is named '" + ShortText(word) + "'";
        }
        // Only "up" releases; a line with the key's name alone presses it.
        if (action.words.size() > 1 && action.words[1] == "up") {
            input_.KeyUp(*key);
        } else {
            input_.KeyDown(*key);
        }
    } else if (action.name == "pad") {
        ApplyPad(action);
    } else if (action.name == "ui") {
        // The presence of a number picks the operation: without one the control is pressed, with
        // one its value is set.
        const UiSystem::ControlResult result = action.numbers.empty()
                                                   ? ui_.PressControl(world_, word)
                                                   : ui_.SetControlValue(world_, word, action.numbers[0]);
        using Kind = UiSystem::ControlResult::Kind;
        if (result.kind == Kind::Missing) {
            return LinePrefix(action) + "no button or slider is named '" + ShortText(word) + "'";
        }
        if (result.kind == Kind::WrongKind) {
            return LinePrefix(action) + result.message;
        }
        // Unlike the two faults above, a refusal falls through to the empty result, so the script
        // carries on.
        if (result.kind == Kind::Refused) {
            NS_LOG_WARN(LinePrefix(action), result.message, "; nothing pressed");
        }
    } else {
        return LinePrefix(action) + "the action '" + action.name + "' has nothing to drive";
    }
    return std::nullopt;
}

void ScriptInput::ApplyTouch(const InputAction& action) {
    const std::string& phase = action.words.at(0);
    // Counts the numbers that come before the optional finger. "touch down 100 200 3" has two, so
    // the finger is at index 2; "touch up 3" has none, so it is at index 0.
    const std::size_t values = phase == "up" ? 0 : 2;
    const int finger =
        action.numbers.size() > values ? static_cast<int>(action.numbers[values]) : kScriptFinger;
    // The checked access throws for a finger outside 0 to 9; a negative one becomes a huge index
    // and throws too.
    glm::vec2& at = touches_.at(static_cast<std::size_t>(finger));
    if (phase == "down") {
        at = Point(action);
        input_.TouchDown(finger, at);
    } else if (phase == "move") {
        at = Point(action);
        input_.TouchMove(finger, at);
    } else {
        // An "up" line has no position, so the finger is lifted where it was last put down or
        // moved.
        input_.TouchUp(finger, at);
    }
}

void ScriptInput::ApplyPad(const InputAction& action) {
    // The pad has to be announced before its first axis or button event, and only once, so the
    // flag outlives the call.
    if (!padPlugged_) {
        input_.GamepadAdded(kScriptPad);
        padPlugged_ = true;
    }
    const std::string& word = action.words.at(0);
    if (word == "left" || word == "right") {
        const glm::vec2 value = Point(action);
        const bool left = word == "left";
        // A stick is sent as two separate axis events, x and then y.
        input_.GamepadAxisMotion(kScriptPad, left ? GamepadAxis::LeftX : GamepadAxis::RightX, value.x);
        input_.GamepadAxisMotion(kScriptPad, left ? GamepadAxis::LeftY : GamepadAxis::RightY, value.y);
        return;
    }
    const std::optional<GamepadButton> button = GamepadButtonFromName(word);
    if (!button) {
        return;  // the parser lets no such line through
    }
    if (action.words.size() > 1 && action.words[1] == "up") {
        input_.GamepadButtonUp(kScriptPad, *button);
    } else {
        input_.GamepadButtonDown(kScriptPad, *button);
    }
}

// Only the names are tested: whether a control takes a press or a value comes out when Apply
// reaches the line. The search stops at the first name found neither in `elsewhere` nor in the
// world.
std::optional<std::string> ScriptInput::CheckControls(
    const InputScript& script, const std::set<std::string, std::less<>>& elsewhere) const {
    for (const InputAction& action : script.Actions()) {
        if (action.name != "ui" || action.words.empty()) {
            continue;
        }
        const std::string& name = action.words[0];
        if (!elsewhere.contains(name) && UiSystem::FindControl(world_, name) == nullptr) {
            return LinePrefix(action) + "no button or slider is named '" + ShortText(name) + "'";
        }
    }
    return std::nullopt;
}

}  // namespace engine
