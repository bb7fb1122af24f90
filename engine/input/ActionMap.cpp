/*
 * Builds bindings and keeps the list of actions they hang on. Each factory sets the kind and just
 * the fields that kind uses, leaving the rest at their defaults, so a reader has to look at kind
 * first. Find turns a name into a position in the list.
 */
#include "engine/input/ActionMap.h"

namespace engine {

Binding Binding::OfKey(Key key) {
    Binding binding;
    binding.kind = Kind::Key;
    binding.key = key;
    return binding;
}

Binding Binding::OfMouseButton(MouseButton button) {
    Binding binding;
    binding.kind = Kind::MouseButton;
    binding.mouseButton = button;
    return binding;
}

Binding Binding::OfGamepadButton(GamepadButton button) {
    Binding binding;
    binding.kind = Kind::GamepadButton;
    binding.gamepadButton = button;
    return binding;
}

Binding Binding::OfKeys(Key up, Key down, Key left, Key right) {
    Binding binding;
    binding.kind = Kind::Keys2D;
    binding.up = up;
    binding.down = down;
    binding.left = left;
    binding.right = right;
    return binding;
}

Binding Binding::OfMouseDelta(glm::vec2 scale) {
    Binding binding;
    binding.kind = Kind::MouseDelta;
    binding.scale = scale;
    return binding;
}

Binding Binding::OfStick(GamepadStick stick, glm::vec2 scale) {
    Binding binding;
    binding.kind = Kind::Stick;
    binding.stick = stick;
    binding.scale = scale;
    return binding;
}

std::string_view Binding::Scheme() const {
    // Kinds not named here fall to keyboard and mouse, so a new gamepad kind has to be added to
    // this test.
    return kind == Kind::GamepadButton || kind == Kind::Stick ? kGamepadScheme : kKeyboardMouseScheme;
}

ActionMap::Action& ActionMap::Add(std::string name, Type type, bool reportRelease) {
    Action action;
    action.name = std::move(name);
    action.type = type;
    action.reportRelease = reportRelease;
    actions_.push_back(std::move(action));
    return actions_.back();
}

// The first match wins. Add does not check for duplicates, so a second action of the same name
// cannot be found by name.
int ActionMap::Find(std::string_view name) const {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace engine
