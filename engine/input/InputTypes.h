#ifndef ENGINE_INPUT_INPUTTYPES_H
#define ENGINE_INPUT_INPUTTYPES_H

#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

// Keys by their place on a US keyboard (a French keyboard's Z is the W here), so WASD stays WASD.
// clang-format off
enum class Key {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Enter, Escape, Tab, Backspace,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    Up, Down, Left, Right,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on

// A key's name as input scripts write it: "W", "1", "Space", "Escape", "LeftShift", "Up", "F3".
std::string_view KeyName(Key key);
// The key of a name, in any case; nullopt for a name that is no key.
std::optional<Key> KeyFromName(std::string_view name);

enum class MouseButton { Left, Right, Middle, Count };

// A mouse button's name as input scripts write it: "left", "right", "middle".
std::string_view MouseButtonName(MouseButton button);
// The button of a name, in any case; nullopt for a name that is no mouse button.
std::optional<MouseButton> MouseButtonFromName(std::string_view name);

// A game controller's buttons, by position: South is A on an Xbox pad, East B, West X, North Y.
// clang-format off
enum class GamepadButton {
    South, East, West, North,
    LeftShoulder, RightShoulder,
    Back, Start,
    LeftStick, RightStick,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    Count
};
// clang-format on

// Stick axes run from -1 to 1 with y up; triggers from 0 to 1.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

enum class GamepadStick { Left, Right };

// A button's name as input scripts write it, by an Xbox pad's labels: "A", "B", "X", "Y", "LB", "RB",
// "Back", "Start", "LS", "RS" (the sticks pressed in), "DpadUp", "DpadDown", "DpadLeft", "DpadRight".
std::string_view GamepadButtonName(GamepadButton button);
// The button of a name, in any case; nullopt for a name that is no button.
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name);

// Directions of keyboard and gamepad navigation between interface controls.
enum class NavigateDirection { Up, Down, Left, Right };

// A pointer reaching the interface: the mouse (while the cursor is free), a finger, or a script's finger.
struct PointerInput {
    enum class Phase { Down, Move, Up };
    Phase phase = Phase::Down;
    int id = 0;
    glm::vec2 position{0.0F};  // screen pixels from the top left
};

// What an action hands its handler: a 2D value (movement, look) or a button's pressed flag.
struct ActionValue {
    glm::vec2 vector{0.0F};
    bool pressed = false;
};

}  // namespace engine

#endif
