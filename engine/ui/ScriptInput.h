#ifndef ENGINE_UI_SCRIPTINPUT_H
#define ENGINE_UI_SCRIPTINPUT_H

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include <glm/vec2.hpp>

namespace engine {

class InputScript;
class InputSystem;
class UiSystem;
class World;
struct InputAction;

// Plays an input script's actions through the paths the devices take:
//   move X Y          the "Move" action's value, as a stick held there
//   look DX DY        one mouse movement
//   interact, use, drop, jump, escape
//                     a press and release of "Interact", "Use", "SlotDrop", "Jump", "Escape"
//   crouch [on|off]   a press and release of "Crouch" (on: the press alone, off: the release)
//   sprint on|off     "Sprint" held or let go
//   slot N            a press and release of "SlotSelectN"
//   ui NAME [VALUE]   the button pressed as a click would, or the slider set as a drag would
//   touch down|move X Y, touch up
//                     one finger
//   key NAME down|up  the key
//   pad BUTTON down|up, pad left|right X Y
//                     a button or a stick of a gamepad of the script's own, plugged in at its first use
//   dialogue NAME     whatever the program set as the "dialogue" command (the game shows that dialogue)
//   app EVENT         whatever the program set as the "app" command (the system's word about the app)
// A press the interface refuses (a hidden, disabled or covered control) is a warning. Naming a
// control or key that does not exist, or giving a button a value or a slider none, is a fault of
// the script: Apply returns the message (with the script line) and the run should stop.
class ScriptInput {
public:
    ScriptInput(World& world, InputSystem& input, UiSystem& ui) : world_(world), input_(input), ui_(ui) {}

    std::optional<std::string> Apply(const InputAction& action);

    // What the program does for an action the devices have no path for; the command returns a fault
    // of the script, as Apply does, or nothing.
    using Command = std::function<std::optional<std::string>(const InputAction& action)>;
    void SetCommand(std::string action, Command command) {
        commands_[std::move(action)] = std::move(command);
    }

    // The script's name, which messages give before the line number; none gives "input script line N".
    void SetScriptName(std::string name) { scriptName_ = std::move(name); }

    // Before the first frame: every control a "ui" line names must exist, in the world as loaded or
    // among `elsewhere` (controls of templates that are built later). Returns the first line that
    // names none, as Apply would say it, so that a misspelling stops the run at once rather than when
    // its time comes.
    std::optional<std::string> CheckControls(const InputScript& script,
                                             const std::set<std::string, std::less<>>& elsewhere) const;

private:
    void ApplyTouch(const InputAction& action);
    std::string LinePrefix(const InputAction& action) const;
    void ApplyPad(const InputAction& action);

    std::string scriptName_;
    World& world_;
    InputSystem& input_;
    UiSystem& ui_;
    // Where each of the script's fingers (0 to 9) was last put down or moved.
    std::array<glm::vec2, 10> touches_{};
    bool padPlugged_ = false;
    std::map<std::string, Command, std::less<>> commands_;
};

}  // namespace engine

#endif
