#ifndef ENGINE_INPUT_ACTIONMAP_H
#define ENGINE_INPUT_ACTIONMAP_H

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputTypes.h"

namespace engine {

// The names of the control schemes.
inline constexpr std::string_view kKeyboardMouseScheme = "KeyboardMouse";
inline constexpr std::string_view kGamepadScheme = "Gamepad";
inline constexpr std::string_view kTouchScheme = "Touch";

// One control bound to an action. Keys and mouse bindings belong to the "KeyboardMouse" scheme,
// gamepad bindings to "Gamepad"; "Touch" has none (the on-screen controls feed the game directly).
struct Binding {
    enum class Kind { Key, MouseButton, GamepadButton, Keys2D, MouseDelta, Stick };

    // A key or a button: pressed or not.
    static Binding OfKey(Key key);
    static Binding OfMouseButton(MouseButton button);
    static Binding OfGamepadButton(GamepadButton button);
    // Four keys as a 2D value (y up); diagonals have length 1.
    static Binding OfKeys(Key up, Key down, Key left, Key right);
    // The mouse's movement during the frame in pixels (y down, as on the screen) times `scale`.
    static Binding OfMouseDelta(glm::vec2 scale = glm::vec2(1.0F));
    // A stick (y up) with a dead zone, times `scale`.
    static Binding OfStick(GamepadStick stick, glm::vec2 scale = glm::vec2(1.0F));

    std::string_view Scheme() const;

    Kind kind = Kind::Key;
    Key key = Key::Unknown;
    Key up = Key::Unknown;
    Key down = Key::Unknown;
    Key left = Key::Unknown;
    Key right = Key::Unknown;
    MouseButton mouseButton = MouseButton::Left;
    GamepadButton gamepadButton = GamepadButton::South;
    GamepadStick stick = GamepadStick::Left;
    glm::vec2 scale{1.0F};
};

// The actions of one input user and their bindings.
class ActionMap {
public:
    enum class Type {
        Button,       // pressed and released; handlers hear the press (and the release when asked for)
        Value,        // a 2D value held over frames, reported when it changes (movement)
        PassThrough,  // a 2D value of this frame only, reported when it changes (look)
    };

    struct Action {
        std::string name;
        Type type = Type::Button;
        bool reportRelease = false;
        std::vector<Binding> bindings;

        Action& Bind(const Binding& binding) {
            bindings.push_back(binding);
            return *this;
        }
    };

    // Adds an action and returns it for its bindings. The reference holds until the next Add.
    Action& Add(std::string name, Type type, bool reportRelease = false);
    const std::vector<Action>& Actions() const { return actions_; }
    // The index of the action, or -1.
    int Find(std::string_view name) const;
    bool Empty() const { return actions_.empty(); }

private:
    std::vector<Action> actions_;
};

}  // namespace engine

#endif
