#ifndef GAME_PLAYER_CONTROLBINDINGS_H
#define GAME_PLAYER_CONTROLBINDINGS_H

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/ActionMap.h"
#include "engine/input/InputTypes.h"

namespace game {

// The keys, mouse buttons and gamepad buttons of the player's rebindable actions. Each action has its
// keyboard controls (keys or mouse buttons; the four walking directions take keys only) and at most
// one gamepad button. A control belongs to one action at most: a bind that would share one is
// refused, naming the action that has it. Pause keeps Escape and Start for good, so the menu can
// always be reached. Defaults:
//
//   action    name       KeyboardMouse          Gamepad
//   Move      forward    W, Up                  left stick (fixed)
//             back       S, Down
//             left       A, Left
//             right      D, Right
//   Sprint    sprint     LeftShift, RightShift  LS (left stick click)
//   Crouch    crouch     C, LeftCtrl, RightCtrl B
//   Jump      jump       Space                  A
//   Interact  interact   E                      X
//   Use       use        F                      Y
//   SlotDrop  drop       Q                      LB
//   SlotSelect1-4 slot1-4  1 to 4               d-pad up, right, down, left
//   Hint      hint       H                      Back
//   Escape    (pause)    Escape (fixed)         Start (fixed)
//
// Stored as one compact string: entries "name=keys|pad" joined by ';', keys joined by '+' by their
// input-script names, mouse buttons as "mouse.left", the pad button by its name or empty:
// "forward=W+Up|;sprint=LeftShift+RightShift|LS;...". An entry that does not read, or that shares a
// control with another, falls back to its action's default alone (less what others hold).
class ControlBindings {
public:
    enum class Slot {
        Forward,
        Back,
        Left,
        Right,
        Sprint,
        Crouch,
        Jump,
        Interact,
        Use,
        Drop,
        Slot1,
        Slot2,
        Slot3,
        Slot4,
        Hint,
        Count
    };
    static constexpr std::size_t kSlotCount = static_cast<std::size_t>(Slot::Count);

    struct Controls {
        std::vector<engine::Binding> keys;  // Key or MouseButton bindings
        std::optional<engine::GamepadButton> pad;
        bool operator==(const Controls& other) const;
    };

    // Why a bind was refused.
    enum class Refusal { None, Taken, TakenByPause, KeysOnly, NotAControl };
    struct BindResult {
        Refusal refusal = Refusal::None;
        // The slot that holds the control when refused with Taken.
        std::optional<Slot> holder;
        bool Bound() const { return refusal == Refusal::None; }
    };

    static ControlBindings Defaults();
    // Reads a stored string; entries that do not read fall back one by one (with a warning each).
    static ControlBindings Parse(std::string_view text);
    std::string ToString() const;

    // The slot's name in the stored string and in control names ("forward", "sprint", "slot1").
    static std::string_view Name(Slot slot);
    static std::optional<Slot> FromName(std::string_view name);
    // The language key of the slot's label ("controls_forward").
    static std::string LabelKey(Slot slot);
    // How a control shows: "W", "LeftShift", "Mouse left", "Pad A".
    static std::string ControlName(const engine::Binding& control);
    // The pause's fixed controls.
    static bool IsPauseControl(const engine::Binding& control);

    const Controls& Get(Slot slot) const { return slots_[static_cast<std::size_t>(slot)]; }
    // Binds a key or mouse button (replacing the slot's keyboard controls) or a gamepad button
    // (replacing its button). Refused, changing nothing, when another action or the pause has it.
    BindResult Bind(Slot slot, const engine::Binding& control);
    // The slot that has the control, if any.
    std::optional<Slot> Holder(const engine::Binding& control) const;

    bool operator==(const ControlBindings& other) const { return slots_ == other.slots_; }

private:
    std::array<Controls, kSlotCount> slots_{};
};

}  // namespace game

#endif
