/*
 * Translates keys, mouse buttons and gamepad buttons into the names scripts write, and back. One
 * table per enum serves both directions: an enum value is the index of its name, so an enum and
 * its table must keep the same order and change together. Lookups by name ignore case and scan the
 * table from the front.
 */
#include "engine/input/InputTypes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace engine {
namespace {

// The size comes from Key::Count, so a surplus name fails to compile, while a missing one only
// leaves an empty entry at the end. Key::Num0 is 27, for instance, and entry 27 is "0".
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kKeyNames{
    "Unknown", "A",         "B",         "C",          "D",        "E",         "F",       "G",
    "H",       "I",         "J",         "K",          "L",        "M",         "N",       "O",
    "P",       "Q",         "R",         "S",          "T",        "U",         "V",       "W",
    "X",       "Y",         "Z",         "0",          "1",        "2",         "3",       "4",
    "5",       "6",         "7",         "8",          "9",        "Space",     "Enter",   "Escape",
    "Tab",     "Backspace", "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt",
    "Up",      "Down",      "Left",      "Right",      "F1",       "F2",        "F3",      "F4",
    "F5",      "F6",        "F7",        "F8",         "F9",       "F10",       "F11",     "F12",
};

// In the order of GamepadButton.
constexpr std::array<std::string_view, static_cast<std::size_t>(GamepadButton::Count)> kButtonNames{
    "A",     "B",  "X",  "Y",      "LB",       "RB",       "Back",
    "Start", "LS", "RS", "DpadUp", "DpadDown", "DpadLeft", "DpadRight",
};

bool SameWord(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts keep std::tolower defined for characters with a negative char value.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string_view KeyName(Key key) {
    const auto index = static_cast<std::size_t>(key);
    // A value outside the table, such as Key::Count, reads as "Unknown"; a negative one becomes a
    // huge index and ends up there too.
    return index < kKeyNames.size() ? kKeyNames[index] : kKeyNames[0];
}

std::optional<Key> KeyFromName(std::string_view name) {
    // Starting at 1 makes the word "Unknown" give nullopt instead of Key::Unknown.
    for (std::size_t i = 1; i < kKeyNames.size(); ++i) {
        if (SameWord(kKeyNames[i], name)) {
            return static_cast<Key>(i);
        }
    }
    // The short forms work for reading only: "esc" gives Key::Escape, which KeyName writes as
    // "Escape".
    if (SameWord(name, "Esc")) {
        return Key::Escape;
    }
    if (SameWord(name, "Return")) {
        return Key::Enter;
    }
    return std::nullopt;
}

namespace {

constexpr std::array<std::string_view, static_cast<std::size_t>(MouseButton::Count)> kMouseButtonNames{
    "left", "right", "middle"};

}  // namespace

std::string_view MouseButtonName(MouseButton button) {
    const auto index = static_cast<std::size_t>(button);
    return index < kMouseButtonNames.size() ? kMouseButtonNames[index] : std::string_view();
}

std::optional<MouseButton> MouseButtonFromName(std::string_view name) {
    // Index 0 is a real button here, so the scan includes it.
    for (std::size_t i = 0; i < kMouseButtonNames.size(); ++i) {
        if (SameWord(kMouseButtonNames[i], name)) {
            return static_cast<MouseButton>(i);
        }
    }
    return std::nullopt;
}

std::string_view GamepadButtonName(GamepadButton button) {
    const auto index = static_cast<std::size_t>(button);
    return index < kButtonNames.size() ? kButtonNames[index] : std::string_view();
}

std::optional<GamepadButton> GamepadButtonFromName(std::string_view name) {
    for (std::size_t i = 0; i < kButtonNames.size(); ++i) {
        if (SameWord(kButtonNames[i], name)) {
            return static_cast<GamepadButton>(i);
        }
    }
    return std::nullopt;
}

}  // namespace engine
