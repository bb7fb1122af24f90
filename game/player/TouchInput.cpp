/*
 * Passes the touch panel's stick, look pad and buttons on to the player's PlayerInput and drives
 * the panel's own look. OnStart finds the targets and subscribes; after that a control's event
 * runs one Virtual method, which does nothing when no PlayerInput was found. The player's two
 * notifications set canInteract_ and usableInHands_, which together decide whether the interact
 * button shows and in what colour. Show, Hide and SetOpacity share opacity_ and the fade
 * evaluator, and Tick writes the running fade to the canvas group.
 */
#include "game/player/TouchInput.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiImage.h"
#include "game/core/Game.h"
#include "game/player/ItemObject.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/player/VirtualJoystick.h"
#include "game/player/VirtualLook.h"

namespace game {
namespace {

// Compared with the stick's raw output, which reaches 2 at full pull, so sprinting starts beyond
// 1.9 × 90 = 171 units from the base's centre.
constexpr float kSprintPull = 1.9F;

}  // namespace

void TouchInput::DescribeFields(engine::FieldVisitor& fields) {
    fields("player", player);
    fields("_canvasGroup", _canvasGroup);
    fields("interactButton", interactButton);
    fields("moveJoystick", moveJoystick);
    fields("lookPad", lookPad);
}

void TouchInput::OnStart() {
    if (player) {
        playerInput_ = player->GetNode().GetComponent<PlayerInput>();
        player->OnLastInteractableUpdate.Add(this, &TouchInput::OnLastInteractableUpdate);
        player->OnItemOnHandsUpdate.Add(this, &TouchInput::OnItemOnHandsUpdate);
    }
    if (interactButton) {
        interactButtonImage_ = interactButton->GetComponent<engine::UiImage>();
        // The icon is taken to be the button's first child; without children its pointer stays
        // null and ShowInteractButton skips it.
        if (interactButton->GetChildCount() > 0) {
            interactButtonIconImage_ = interactButton->GetChild(0).GetComponent<engine::UiImage>();
        }
    }
    if (moveJoystick) {
        moveJoystick->joystickOutputEvent.AddWithId(engine::CallbackId::Key(this, 0),
                                                    [this](glm::vec2 v) { VirtualMoveInput(v); });
    }
    if (lookPad) {
        lookPad->touchZoneOutputEvent.AddWithId(engine::CallbackId::Key(this, 1),
                                                [this](glm::vec2 v) { VirtualLookInput(v); });
    }
    WireButtons();
    // Hidden at first, in line with both flags starting false, until the player reports a target
    // or a usable item.
    ShowInteractButton(false, kInteractColor);
    if (Game* game = Game::GetInstance()) {
        game->AddTickable(*this);
    }
}

TouchInput::~TouchInput() = default;

// Matches buttons to actions by their control name, so the content can place them anywhere under
// this node. A button whose name isn't in the table gets no handler here.
void TouchInput::WireButtons() {
    const std::vector<std::pair<std::string_view, std::function<void()>>> wiring{
        {"touch.jump", [this] { VirtualJumpInput(true); }},
        {"touch.crouch", [this] { VirtualCrouchInput(); }},
        {"touch.interact", [this] { VirtualInteractInput(); }},
        {"touch.use", [this] { VirtualUseInput(); }},
        {"touch.drop", [this] { VirtualDropInput(); }},
        {"touch.pause", [this] { VirtualExitInput(); }},
    };
    std::vector<engine::Button*> buttons;
    GetNode().GetComponentsInChildren<engine::Button>(buttons, true);
    for (engine::Button* button : buttons) {
        for (const auto& [name, call] : wiring) {
            if (button->control == name) {
                button->onClick.AddWithId(engine::CallbackId::Key(this, 2), call);
            }
        }
    }
}

// Movement is also dropped while the input is disabled, whereas the other controls check only that
// it exists.
void TouchInput::VirtualMoveInput(glm::vec2 virtualMoveDirection) {
    if (playerInput_ == nullptr || !playerInput_->IsEnabled()) {
        return;
    }
    const float length = glm::length(virtualMoveDirection);
    // The raw length has to decide the sprint, because the vector sent on is never longer than 1.
    // A pull of (0, 1.95) sprints and sends (0, 1); (0.3, 0.4) has length 0.5, walks and goes
    // through unchanged. The zero sent on release clears the sprint and is not divided.
    playerInput_->SetSprintingButtonPressed(length > kSprintPull);
    playerInput_->MoveInput(length > 1.0F ? virtualMoveDirection / length : virtualMoveDirection);
}

void TouchInput::VirtualLookInput(glm::vec2 virtualLookDirection) {
    if (playerInput_ != nullptr) {
        playerInput_->LookInput(virtualLookDirection);
    }
}

void TouchInput::VirtualJumpInput(bool virtualJumpState) {
    if (playerInput_ != nullptr) {
        playerInput_->JumpInput(virtualJumpState);
    }
}

void TouchInput::VirtualCrouchInput() {
    if (playerInput_ != nullptr) {
        playerInput_->OnCrouch();
    }
}

void TouchInput::VirtualInteractInput() {
    if (playerInput_ != nullptr) {
        playerInput_->OnInteract();
    }
}

void TouchInput::VirtualExitInput() {
    if (playerInput_ != nullptr) {
        playerInput_->OnEscape();
    }
}

void TouchInput::VirtualUseInput() {
    if (playerInput_ != nullptr) {
        playerInput_->OnUse();
    }
}

void TouchInput::VirtualDropInput() {
    if (playerInput_ != nullptr) {
        playerInput_->OnSlotDrop();
    }
}

void TouchInput::Show(bool instant) {
    if (!_canvasGroup) {
        return;
    }
    // Doubles as the mark of a shown panel, which SetOpacity reads, so it is set at the start of
    // the fade and not at its end.
    _canvasGroup->blocksRaycasts = true;
    if (instant) {
        // A fade left running would overwrite this alpha on the next Tick.
        evaluator_.Stop();
        _canvasGroup->SetAlpha(opacity_);
    } else {
        FadeTo(opacity_);
    }
}

void TouchInput::Hide(bool instant) {
    if (!_canvasGroup) {
        return;
    }
    // Cleared before the fade ends, so a SetOpacity during the fade-out only stores its value and
    // doesn't bring the panel back.
    _canvasGroup->blocksRaycasts = false;
    if (instant) {
        evaluator_.Stop();
        _canvasGroup->SetAlpha(0.0F);
    } else {
        FadeTo(0.0F);
    }
}

// Out-of-range values are cut, so 1.4 becomes 1. While the panel is hidden the value is kept for
// the next Show.
void TouchInput::SetOpacity(float opacity) {
    opacity_ = std::clamp(opacity, 0.0F, 1.0F);
    if (_canvasGroup && _canvasGroup->blocksRaycasts) {
        evaluator_.Stop();
        _canvasGroup->SetAlpha(opacity_);
    }
}

void TouchInput::FadeTo(float alpha) {
    // As the HUD: a fade that restarts mid-way goes on from the panel's alpha as it stands, and the
    // last fade's queued second half is dropped.
    const float from = _canvasGroup->GetAlpha();
    evaluator_.Stop();
    evaluator_.EvaluateInOut(from, alpha, kFadeSeconds);
}

void TouchInput::Tick(float deltaTime) {
    // Runs whether or not the panel is shown, so a stick released just before a Hide still
    // finishes its own fade.
    if (moveJoystick) {
        moveJoystick->Tick(deltaTime);
    }
    if (evaluator_.IsEvaluate()) {
        evaluator_.Update(deltaTime);
        if (_canvasGroup) {
            _canvasGroup->SetAlpha(evaluator_.GetValue());
        }
    }
}

void TouchInput::ShowInteractButton(bool shown, glm::vec4 color) {
    if (interactButton) {
        interactButton->SetActive(shown);
    }
    // The images are coloured even when the button is being hidden, and GetInteractButtonColor
    // reads the colour back from there.
    if (interactButtonImage_ != nullptr) {
        interactButtonImage_->SetColor(color);
    }
    if (interactButtonIconImage_ != nullptr) {
        interactButtonIconImage_->SetColor(color);
    }
}

// A target takes the white look whatever is in hands. When the target goes, the last reported item
// decides: a usable one turns the button green, otherwise it hides.
void TouchInput::OnLastInteractableUpdate(IInteractable* interactable) {
    canInteract_ = interactable != nullptr;
    if (canInteract_) {
        ShowInteractButton(true, kInteractColor);
    } else if (usableInHands_) {
        ShowInteractButton(true, kUseItemColor);
    } else {
        ShowInteractButton(false, kInteractColor);
    }
}

void TouchInput::OnItemOnHandsUpdate(const ItemObject* item) {
    // Stored before the early return, so an item picked up while aiming is already known when the
    // target is lost.
    usableInHands_ = item != nullptr && item->GetConsumeType() != ConsumeType::None;
    if (canInteract_) {
        return;  // aiming wins
    }
    if (usableInHands_) {
        ShowInteractButton(true, kUseItemColor);
    } else {
        ShowInteractButton(false, kInteractColor);
    }
}

bool TouchInput::IsInteractButtonShown() const {
    return interactButton && interactButton->IsActiveSelf();
}

glm::vec4 TouchInput::GetInteractButtonColor() const {
    return interactButtonImage_ != nullptr ? interactButtonImage_->GetColor() : kInteractColor;
}

}  // namespace game
