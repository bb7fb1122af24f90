#ifndef GAME_UI_CONTROLSOPTIONSUI_H
#define GAME_UI_CONTROLSOPTIONSUI_H

#include <optional>
#include <string>
#include <vector>

#include "engine/input/ActionMap.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/player/ControlBindings.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class Data;

// The Controls page, opened from the Options panel: sprint and crouch held or toggled
// ("controls.sprintToggle", "controls.crouchToggle"), one button per rebindable action
// ("controls.bind.<name>", the names of ControlBindings, listed in `slots` in the order of
// `bindButtons` and `bindValues`), "controls.reset" (every binding back to its default) and
// "controls.back" (back to the Options panel). A bind button waits for the next key, mouse button or
// gamepad button, which the pressed device's binding of the action becomes; a control another action
// has is refused, the message line naming that action. Each change is applied to the player at once,
// stored and saved.
class ControlsOptionsUI final : public engine::Component {
public:
    static constexpr const char* kHoldKey = "controls_hold";
    static constexpr const char* kToggleKey = "controls_toggle";
    static constexpr const char* kPressKey = "controls_press";
    static constexpr const char* kBoundKey = "controls_bound";
    static constexpr const char* kTakenKey = "controls_taken";
    static constexpr const char* kKeysOnlyKey = "controls_keys_only";
    static constexpr const char* kResetDoneKey = "controls_reset_done";
    static constexpr const char* kPauseLabelKey = "controls_pause";

    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnCreate() override;
    void OnActivate() override;
    // A wait for a key ends with the page.
    void OnDeactivate() override;

    // Shows the stored values and clears the message.
    void Refresh();
    void OnSprintModeToggle();
    void OnCrouchModeToggle();
    // Waits for the next control for the slot.
    void OnBindSelect(ControlBindings::Slot slot);
    // What the wait brought: a control to bind, or nothing (a finger came down instead).
    void OnControlCaptured(ControlBindings::Slot slot, const std::optional<engine::Binding>& control);
    void OnReset();
    void OnBack();

    const std::string& GetMessage() const { return message_; }

    engine::ComponentRef<engine::Button> sprintModeButton;
    engine::ComponentRef<engine::Text> sprintModeValue;
    engine::ComponentRef<engine::Button> crouchModeButton;
    engine::ComponentRef<engine::Text> crouchModeValue;
    std::vector<engine::ComponentRef<engine::Button>> bindButtons;
    std::vector<engine::ComponentRef<engine::Text>> bindValues;
    std::vector<std::string> slots;
    engine::ComponentRef<engine::Button> resetButton;
    engine::ComponentRef<engine::Button> backButton;
    engine::ComponentRef<engine::Text> messageText;

private:
    void Wire();
    void ShowModes();
    void ShowBindings();
    void ShowMessage(std::string message);
    // Saves the preferences and hands the player the new bindings.
    void Commit();
    void StopWaiting();

    Data* data_ = nullptr;
    std::string message_;
    bool waiting_ = false;
    bool wired_ = false;
};

}  // namespace game

#endif
