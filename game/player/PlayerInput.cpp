/*
 * Turns reports from the input-action component and calls from the touch panel into movement and
 * look values, sprint and jump flags, and click events. OnStart binds the handlers through
 * HookActions, after which each report passes its own checks (the enabled switch and, for several
 * actions, running game time) before it changes state or raises an event. The cursor lock is not
 * stored here but worked out again by UpdateCursor from the present conditions. Until OnStart has
 * fetched the settings, the helpers that read them fall back to defaults.
 */
#include "game/player/PlayerInput.h"

#include <string>

#include "engine/input/InputActions.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/player/PlayerActionMap.h"
#include "game/player/TouchInput.h"
#include "game/ui/UI.h"

namespace game {

void PlayerInput::DescribeFields(engine::FieldVisitor& fields) {
    fields("_virtualInput", _virtualInput);
    fields("isAnalogMovement", isAnalogMovement);
    fields("cursorLocked", cursorLocked);
    fields("cursorInputForLook", cursorInputForLook);
}

engine::InputActions* PlayerInput::GetInputActions() const {
    return GetNode().GetComponent<engine::InputActions>();
}

void PlayerInput::OnStart() {
    data_ = Data::GetInstance();
    const engine::InputSystem* input = GetWorld().GetServices().input;
    // A missing input system counts as a device without touch. Clearing the reference makes each
    // later check of the panel skip it.
    if (_virtualInput && (input == nullptr || !input->IsTouchUi())) {
        // Desktop without --touch: the scene's panel is not for this device.
        _virtualInput->GetNode().SetActive(false);
        _virtualInput.Set(nullptr);
    }
    engine::InputActions* actions = GetInputActions();
    // A node without the component still works through the setters and Enable or Disable.
    if (actions == nullptr) {
        return;
    }
    // A map that is already there is kept; the handlers are hooked in either case.
    if (actions->GetActionMap().Empty()) {
        actions->SetActionMap(data_ != nullptr ? PlayerActionMap(data_->GetControls().GetBindings())
                                               : PlayerActionMap());
    }
    HookActions(*actions);
}

void PlayerInput::ApplyBindings(const ControlBindings& bindings) {
    if (engine::InputActions* actions = GetInputActions()) {
        actions->SetActionMap(PlayerActionMap(bindings));
        HookActions(*actions);
    }
}

// The lambdas hold a bare this, so the hub must stay alive for as long as the component can call
// them.
void PlayerInput::HookActions(engine::InputActions& actions) {
    actions.SetHandler("Move", [this](const engine::ActionValue& v) { OnMove(v.vector); });
    actions.SetHandler("Look", [this](const engine::ActionValue& v) { OnLook(v.vector); });
    actions.SetHandler("Jump", [this](const engine::ActionValue& v) { OnJump(v.pressed); });
    actions.SetHandler("Sprint", [this](const engine::ActionValue& v) { OnSprint(v.pressed); });
    actions.SetHandler("Escape", [this](const engine::ActionValue&) { OnEscape(); });
    actions.SetHandler("Hint", [this](const engine::ActionValue&) { OnHint(); });
    actions.SetHandler("Crouch", [this](const engine::ActionValue& v) { OnCrouchAction(v.pressed); });
    actions.SetHandler("Use", [this](const engine::ActionValue&) { OnUse(); });
    actions.SetHandler("Interact", [this](const engine::ActionValue& v) { OnInteract(v.pressed); });
    actions.SetHandler("SlotDrop", [this](const engine::ActionValue&) { OnSlotDrop(); });
    // Action names count from 1 and slots from 0: slot 0 answers SlotSelect1 and slot 3 answers
    // SlotSelect4. The slot is captured by value because the loop variable is gone when the
    // handler runs.
    for (int slot = 0; slot < 4; ++slot) {
        actions.SetHandler("SlotSelect" + std::to_string(slot + 1),
                           [this, slot](const engine::ActionValue&) { OnSlotSelect(slot); });
    }
    actions.SetControlsChangedHandler([this] { OnControlsChanged(); });
}

// Without settings sprint is held, whereas crouch below falls back to toggling.
bool PlayerInput::SprintToggles() const {
    return data_ != nullptr && data_->GetControls().IsSprintToggle();
}

bool PlayerInput::CrouchToggles() const {
    return data_ == nullptr || data_->GetControls().IsCrouchToggle();
}

bool PlayerInput::WorldStill() const {
    // The pause and the advert stop game time; what the player's hands do waits for it to run again.
    return GetWorld().GetTimeScale() <= 0.0F;
}

float PlayerInput::Sensitivity() const {
    return data_ != nullptr ? data_->GetCameraSensetivity() : 1.0F;
}

// The comparison with zero is exact, so any movement left, however small, keeps a toggled sprint
// on.
void PlayerInput::OnMove(glm::vec2 value) {
    if (enabled_) {
        moveAmount = value;
        // A toggled sprint ends where the run does.
        if (value == glm::vec2(0.0F) && SprintToggles()) {
            sprinting_ = false;
        }
    }
}

void PlayerInput::OnLook(glm::vec2 value) {
    // LookInput applies the sensitivity; scaling here as well would square it.
    if (cursorInputForLook) {
        LookInput(value);
    }
}

void PlayerInput::OnJump(bool pressed) {
    // The action reports the press and the release; a jump (or a dialogue's next line) is the press.
    if (enabled_) {
        isJumpingButtonPressed = pressed;
        if (pressed) {
            OnJumpClick.Invoke();
        }
    }
}

// When toggled, two presses take the flag from false to true and back to false, and the releases
// change nothing. OnSprintPress follows the flag's update, so a listener reads the new state, and
// it is raised even by the press that turns sprint off.
void PlayerInput::OnSprint(bool pressed) {
    if (!enabled_) {
        return;
    }
    if (!SprintToggles()) {
        sprinting_ = pressed;
    } else if (pressed) {
        sprinting_ = !sprinting_;
    }
    if (pressed) {
        OnSprintPress.Invoke();
    }
}

// There is no check for stopped game time here, so the click still gets through during a pause.
void PlayerInput::OnEscape() {
    if (enabled_) {
        OnEscapeClick.Invoke();
    }
}

void PlayerInput::OnHint() {
    if (enabled_ && !WorldStill()) {
        OnHintKeyClick.Invoke();
    }
}

void PlayerInput::OnCrouch() {
    if (enabled_ && !WorldStill()) {
        OnCrouchClick.Invoke();
    }
}

// A toggled press goes through OnCrouch, which makes the checks. A held crouch checks only the
// press; its release also passes while the hub is disabled.
void PlayerInput::OnCrouchAction(bool pressed) {
    if (CrouchToggles()) {
        if (pressed) {
            OnCrouch();
        }
    } else if (!pressed) {
        // Let go even while the world stands still, so a held crouch never sticks.
        OnCrouchHold.Invoke(false);
    } else if (enabled_ && !WorldStill()) {
        OnCrouchHold.Invoke(true);
    }
}

void PlayerInput::OnUse() {
    if (enabled_ && !WorldStill()) {
        OnUseItemClick.Invoke();
    }
}

// No value counts as a press, true passes and false (a release) is dropped. The test for a missing
// value must come first, as it guards the dereference.
void PlayerInput::OnInteract(std::optional<bool> pressed) {
    if ((!pressed || *pressed) && !WorldStill()) {
        OnInteractClick.Invoke();
    }
}

void PlayerInput::OnSlotDrop() {
    if (enabled_ && !WorldStill()) {
        OnSlotDropClick.Invoke();
    }
}

void PlayerInput::OnSlotSelect(int slot) {
    if (enabled_ && !WorldStill()) {
        OnSlotClick.Invoke(slot);
    }
}

// Unlike OnMove, a zero given here does not end a toggled sprint.
void PlayerInput::MoveInput(glm::vec2 newMoveDirection) {
    if (enabled_) {
        moveAmount = newMoveDirection;
    }
}

void PlayerInput::LookInput(glm::vec2 newLookDirection) {
    if (enabled_) {
        lookAmount = newLookDirection * Sensitivity();
    }
}

void PlayerInput::JumpInput(bool newJumpState) {
    if (enabled_) {
        isJumpingButtonPressed = newJumpState;
        if (newJumpState) {
            OnJumpClick.Invoke();
        }
    }
}

// Sets the flag outright, without regard to the toggle setting and without raising OnSprintPress.
void PlayerInput::SprintInput(bool newSprintState) {
    if (enabled_) {
        sprinting_ = newSprintState;
    }
}

void PlayerInput::Enable() {
    enabled_ = true;
    if (_virtualInput) {
        _virtualInput->Show(false);
    }
    UpdateCursor();
}

// Movement and look are zeroed directly because the setters refuse once the switch is off, and the
// last values would otherwise stay in force. The sprint flag is left as it was.
void PlayerInput::Disable() {
    enabled_ = false;
    moveAmount = glm::vec2(0.0F);
    lookAmount = glm::vec2(0.0F);
    if (_virtualInput) {
        _virtualInput->Hide(false);
    }
    // Must follow the change of enabled_, which the lock depends on.
    UpdateCursor();
}

void PlayerInput::ShowVirtualInput(bool instant) {
    if (_virtualInput) {
        _virtualInput->Show(instant);
    }
}

void PlayerInput::HideVirtualInput(bool instant) {
    if (_virtualInput) {
        _virtualInput->Hide(instant);
    }
}

void PlayerInput::Tick(float deltaTime) {
    if (_virtualInput) {
        _virtualInput->Tick(deltaTime);
    }
}

// Game state, time scale and the hint offer can change without a call to the hub, so the lock is
// checked again each frame.
void PlayerInput::OnFrame(float deltaTime) {
    (void)deltaTime;
    UpdateCursor();
}

void PlayerInput::OnFocusChange(bool focused) {
    (void)focused;
    UpdateCursor();
}

// Unlocks outright instead of weighing the conditions in UpdateCursor.
void PlayerInput::OnDeactivate() {
    if (engine::InputSystem* input = GetWorld().GetServices().input) {
        input->SetCursorLocked(false);
    }
}

void PlayerInput::UpdateCursor() {
    engine::InputSystem* input = GetWorld().GetServices().input;
    if (input == nullptr) {
        return;
    }
    const Game* game = Game::GetInstance();
    const bool playing =
        game != nullptr && game->GetState() == Game::kPlaying && GetWorld().GetTimeScale() > 0.0F;
    // The hint offer is answered with the pointer.
    const UI* ui = UI::GetInstance();
    const bool offering = ui != nullptr && ui->hint && ui->hint->IsActiveSelf();
    // Every condition must hold; a single failing one, such as an open hint offer during play,
    // frees the pointer.
    const bool locked =
        cursorLocked && enabled_ && playing && !offering && IsActiveAndEnabled() && !input->IsTouchUi();
    input->SetCursorLocked(locked);
}

}  // namespace game
