/*
 * Shows the stored control settings and lets the player change them. Choosing a bind button starts
 * a capture in the input system, and the captured control comes back to OnControlCaptured, which
 * asks the bindings to accept it and reports the outcome in the message line. Accepted bindings
 * and resets go through Commit, which saves them and passes them to the player's input. waiting_
 * is true while a capture is pending, so that closing, resetting or leaving the page can cancel
 * it. Refresh must have found a Data before the handlers have any effect.
 */
#include "game/ui/ControlsOptionsUI.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/core/Language.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"

namespace game {
namespace {

using Slot = ControlBindings::Slot;

std::string Label(Slot slot) {
    return Language::GetTranslation(ControlBindings::LabelKey(slot));
}

// "W, Up  /  -": the keyboard's controls, then the gamepad's button.
std::string Shown(const ControlBindings::Controls& controls) {
    std::string text;
    for (const engine::Binding& key : controls.keys) {
        // The separator goes in front of the second and later names only, so a single key shows as
        // "W" and two as "W, Up".
        text += (text.empty() ? "" : ", ") + ControlBindings::ControlName(key);
    }
    // A dash stands for a missing side, so an action with neither key nor gamepad button reads "-
    // /  -".
    if (text.empty()) {
        text = "-";
    }
    text += "  /  ";
    text +=
        controls.pad ? ControlBindings::ControlName(engine::Binding::OfGamepadButton(*controls.pad)) : "-";
    return text;
}

}  // namespace

void ControlsOptionsUI::DescribeFields(engine::FieldVisitor& fields) {
    fields("sprintModeButton", sprintModeButton);
    fields("sprintModeValue", sprintModeValue);
    fields("crouchModeButton", crouchModeButton);
    fields("crouchModeValue", crouchModeValue);
    fields("bindButtons", bindButtons);
    fields("bindValues", bindValues);
    fields("slots", slots);
    fields("resetButton", resetButton);
    fields("backButton", backButton);
    fields("messageText", messageText);
}

void ControlsOptionsUI::OnCreate() {
    for (const std::string& name : slots) {
        // Wrong names are reported once here; Wire and ShowBindings then skip them without a word.
        if (!ControlBindings::FromName(name)) {
            NS_LOG_WARN("controls page: '", name, "' is no rebindable action; its button does nothing");
        }
    }
    Wire();
}

void ControlsOptionsUI::OnActivate() {
    Refresh();
}

void ControlsOptionsUI::OnDeactivate() {
    StopWaiting();
}

void ControlsOptionsUI::Wire() {
    if (wired_) {
        return;
    }
    wired_ = true;
    const auto key = engine::CallbackId::Key(this);
    if (sprintModeButton) {
        sprintModeButton->onClick.AddWithId(key, [this] { OnSprintModeToggle(); });
    }
    if (crouchModeButton) {
        crouchModeButton->onClick.AddWithId(key, [this] { OnCrouchModeToggle(); });
    }
    // Buttons and names are paired by index, so the loop ends with the shorter list: eight buttons
    // and seven names wire the first seven buttons.
    for (std::size_t i = 0; i < bindButtons.size() && i < slots.size(); ++i) {
        const auto slot = ControlBindings::FromName(slots[i]);
        if (bindButtons[i] && slot) {
            // The slot is copied into the handler, because the local optional is gone after this
            // pass of the loop.
            bindButtons[i]->onClick.AddWithId(key, [this, s = *slot] { OnBindSelect(s); });
        }
    }
    if (resetButton) {
        resetButton->onClick.AddWithId(key, [this] { OnReset(); });
    }
    if (backButton) {
        backButton->onClick.AddWithId(key, [this] { OnBack(); });
    }
}

void ControlsOptionsUI::Refresh() {
    // Data is looked up again at each refresh; when there is none, the two Show calls below leave
    // the labels as they were.
    data_ = Data::GetInstance();
    ShowModes();
    ShowBindings();
    ShowMessage("");
}

void ControlsOptionsUI::ShowModes() {
    if (data_ == nullptr) {
        return;
    }
    const ControlSettings& controls = data_->GetControls();
    auto show = [](const engine::ComponentRef<engine::Text>& label, bool toggle) {
        if (label) {
            label->SetText(Language::GetTranslation(toggle ? kToggleKey : kHoldKey));
        }
    };
    show(sprintModeValue, controls.IsSprintToggle());
    show(crouchModeValue, controls.IsCrouchToggle());
}

void ControlsOptionsUI::ShowBindings() {
    if (data_ == nullptr) {
        return;
    }
    const ControlBindings& bindings = data_->GetControls().GetBindings();
    for (std::size_t i = 0; i < bindValues.size() && i < slots.size(); ++i) {
        // Goes by the same index and name lookup as Wire, so a value label shows the binding of
        // the button at its own index.
        const auto slot = ControlBindings::FromName(slots[i]);
        if (bindValues[i] && slot) {
            bindValues[i]->SetText(Shown(bindings.Get(*slot)));
        }
    }
}

void ControlsOptionsUI::ShowMessage(std::string message) {
    message_ = std::move(message);
    if (messageText) {
        messageText->SetText(message_);
    }
}

void ControlsOptionsUI::OnSprintModeToggle() {
    if (data_ != nullptr) {
        ControlSettings& controls = data_->GetControls();
        // The new mode is the opposite of the stored one, not of what the label says, so the label
        // can't lead the setting astray.
        controls.SetSprintToggle(data_->GetPreferences(), !controls.IsSprintToggle());
        data_->Save();
        ShowModes();
    }
}

void ControlsOptionsUI::OnCrouchModeToggle() {
    if (data_ != nullptr) {
        ControlSettings& controls = data_->GetControls();
        controls.SetCrouchToggle(data_->GetPreferences(), !controls.IsCrouchToggle());
        data_->Save();
        ShowModes();
    }
}

void ControlsOptionsUI::OnBindSelect(Slot slot) {
    engine::InputSystem* input = GetWorld().GetServices().input;
    if (input == nullptr || data_ == nullptr) {
        return;
    }
    // Marks the capture as pending; without this StopWaiting would return early and leave it
    // running.
    waiting_ = true;
    // The callback carries its own copy of the slot, so the captured control goes to the action
    // whose button was chosen.
    input->CaptureNextControl(
        [this, slot](const std::optional<engine::Binding>& control) { OnControlCaptured(slot, control); });
    ShowMessage(Language::GetTranslation(kPressKey, Label(slot)));
}

void ControlsOptionsUI::OnControlCaptured(Slot slot, const std::optional<engine::Binding>& control) {
    waiting_ = false;
    // An empty result only clears the prompt; the bindings stay as they are.
    if (data_ == nullptr || !control) {
        ShowMessage("");
        return;
    }
    const std::string name = ControlBindings::ControlName(*control);
    const ControlBindings::BindResult result =
        data_->GetControls().Bind(data_->GetPreferences(), slot, *control);
    using Refusal = ControlBindings::Refusal;
    // Only None leads to a save and a redrawn list. Each refusal changes nothing but the message.
    switch (result.refusal) {
        case Refusal::None:
            Commit();
            ShowBindings();
            ShowMessage(Language::GetTranslation(kBoundKey, Label(slot), name));
            break;
        case Refusal::Taken:
            // The holder is read in this case alone, where the message has to name the action that
            // has the control. Pause is named through a translation key of its own in the next
            // case.
            ShowMessage(Language::GetTranslation(kTakenKey, name, Label(*result.holder)));
            break;
        case Refusal::TakenByPause:
            ShowMessage(Language::GetTranslation(kTakenKey, name, Language::GetTranslation(kPauseLabelKey)));
            break;
        case Refusal::KeysOnly:
        case Refusal::NotAControl:
            ShowMessage(Language::GetTranslation(kKeysOnlyKey, Label(slot)));
            break;
    }
}

void ControlsOptionsUI::OnReset() {
    // Ends a pending capture first, so that the next key pressed doesn't rebind an action that was
    // just reset.
    StopWaiting();
    if (data_ != nullptr) {
        data_->GetControls().ResetBindings(data_->GetPreferences());
        Commit();
        ShowBindings();
        ShowMessage(Language::GetTranslation(kResetDoneKey));
    }
}

void ControlsOptionsUI::OnBack() {
    // Clears waiting_ before the page is hidden, so a StopWaiting from OnDeactivate finds nothing
    // left to cancel.
    StopWaiting();
    GetNode().SetActive(false);
}

void ControlsOptionsUI::Commit() {
    // data_ must not be null here; both callers check it before they call.
    data_->Save();
    const Game* game = Game::GetInstance();
    const Player* player = game != nullptr ? game->GetPlayer() : nullptr;
    // When there is no game, player or PlayerInput, the bindings are still saved; only the
    // handover is skipped.
    if (PlayerInput* input = player != nullptr ? player->GetNode().GetComponent<PlayerInput>() : nullptr) {
        input->ApplyBindings(data_->GetControls().GetBindings());
    }
}

void ControlsOptionsUI::StopWaiting() {
    // Cancels only a capture this page has started, since waiting_ is set in OnBindSelect alone.
    if (!waiting_) {
        return;
    }
    waiting_ = false;
    if (engine::InputSystem* input = GetWorld().GetServices().input) {
        input->CancelCapture();
    }
}

}  // namespace game
