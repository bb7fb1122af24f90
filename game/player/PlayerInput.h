#ifndef GAME_PLAYER_PLAYERINPUT_H
#define GAME_PLAYER_PLAYERINPUT_H

#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/base/ITickable.h"

namespace engine {
class InputActions;
}

namespace game {

class ControlBindings;
class Data;
class TouchInput;

// The player's input hub. The input-action component beside it (engine::InputActions) calls the
// handlers below by action; the touch panel calls the setters. It keeps the current movement and look,
// the sprint and jump flags, raises the click events and can be switched off as a whole: while
// disabled it ignores everything but interact and holds movement and look at zero. Look is scaled once
// by the camera sensitivity of the settings, read afresh at every use, whichever device it comes from.
// The jump click is raised when jump is pressed; its release only clears the flag. While game time
// stands still (the pause, an advert) interact, use, drop, the slots, crouch and the hint key do nothing.
//
// Sprint and crouch follow the Controls page: held, or toggled. A toggled sprint goes on at a press and
// off at the next, or when the movement stops; a toggled crouch turns at each press (OnCrouchClick). A
// held crouch goes down at the press and up at the release (OnCrouchHold). A sprint press is told
// (OnSprintPress) so that it stands up a toggled crouch. The touch panel's buttons keep their own ways.
//
// The cursor is locked (hidden, relative mouse) only while a run is being played unpaused with the
// hub enabled and `cursorLocked` set, so the mouse can always work the menus, the pause and the revive
// offer; it is checked every tick and at every focus change.
class PlayerInput final : public engine::Component, public ITickable {
public:
    void DescribeFields(engine::FieldVisitor& fields) override;
    // Takes the settings, hooks the input-action component (giving it the player's action map when
    // it has none) and drops the touch panel on devices without touch.
    void OnStart() override;
    // Keeps the cursor lock right.
    void OnFrame(float deltaTime) override;
    void OnFocusChange(bool focused) override;
    void OnDeactivate() override;

    // Handlers of the input-action component.
    void OnMove(glm::vec2 value);
    void OnLook(glm::vec2 value);
    void OnJump(bool pressed);
    void OnSprint(bool pressed);
    void OnEscape();
    // The hint offer from the keyboard or gamepad, as the HUD's hint button gives it on screen.
    void OnHint();
    // The touch panel's crouch, and a toggled crouch's press: raises OnCrouchClick.
    void OnCrouch();
    // The crouch action's press or release, by the Controls page's hold or toggle.
    void OnCrouchAction(bool pressed);
    void OnUse();
    // Not gated by the switch: raises OnInteractClick without a value or with a press (not while the
    // world stands still).
    void OnInteract(std::optional<bool> pressed = std::nullopt);
    void OnSlotDrop();
    // OnSlotSelect1 to OnSlotSelect4: the slot index 0 to 3.
    void OnSlotSelect(int slot);
    void OnControlsChanged() {}
    // Gives the input-action component the player's action map with these bindings (the page's
    // rebinding takes effect at once).
    void ApplyBindings(const ControlBindings& bindings);

    // Setters for the touch panel; each does nothing while disabled.
    void MoveInput(glm::vec2 newMoveDirection);
    void LookInput(glm::vec2 newLookDirection);
    void JumpInput(bool newJumpState);
    void SprintInput(bool newSprintState);

    void Enable();
    void Disable();
    void ShowVirtualInput(bool instant);
    void HideVirtualInput(bool instant);
    // Advances the touch panel, if any (the player calls it every frame it is ticked).
    void Tick(float deltaTime) override;

    bool IsEnabled() const { return enabled_; }
    bool IsSprintingButtonPressed() const { return sprinting_; }
    void SetSprintingButtonPressed(bool pressed) { sprinting_ = pressed; }
    TouchInput* GetVirtualInput() const { return _virtualInput.get(); }
    engine::InputActions* GetInputActions() const;

    glm::vec2 moveAmount{0.0F};
    glm::vec2 lookAmount{0.0F};
    bool isJumpingButtonPressed = false;
    bool isAnalogMovement = false;
    bool cursorLocked = true;
    bool cursorInputForLook = true;

    engine::Event<> OnJumpClick;
    engine::Event<> OnEscapeClick;
    engine::Event<> OnHintKeyClick;
    engine::Event<> OnCrouchClick;
    engine::Event<bool> OnCrouchHold;
    engine::Event<> OnSprintPress;
    engine::Event<> OnUseItemClick;
    engine::Event<> OnInteractClick;
    engine::Event<> OnSlotDropClick;
    engine::Event<int> OnSlotClick;

    engine::ComponentRef<TouchInput> _virtualInput;

private:
    void HookActions(engine::InputActions& actions);
    bool SprintToggles() const;
    bool CrouchToggles() const;
    float Sensitivity() const;
    bool WorldStill() const;
    void UpdateCursor();

    Data* data_ = nullptr;
    bool enabled_ = true;
    bool sprinting_ = false;
};

}  // namespace game

#endif
