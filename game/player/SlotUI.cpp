/*
 * Shows one inventory slot as a frame, an icon and a drop-progress bar, and passes pointer presses
 * on it to the player and the inventory. The setters keep the current look in members and push it
 * to whichever widgets are assigned, so a slot lacking one still works.
 */
#include "game/player/SlotUI.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"

namespace game {

SlotUI::SlotUI() = default;
SlotUI::~SlotUI() = default;

void SlotUI::DescribeFields(engine::FieldVisitor& fields) {
    fields("index", index);
    fields("player", player);
    fields("slotFrameColor", slotFrameColor);
    fields("backgroundImage", backgroundImage);
    fields("iconImage", iconImage);
    fields("dropProgress", dropProgress);
}

void SlotUI::OnCreate() {
    // Keeps the bar's laid-out width, since later updates change only the height.
    if (dropProgress) {
        dropProgress_ = dropProgress->GetSizeDelta();
    }
    // Must come before the first SetFrameAlpha, which replaces only the alpha and keeps this
    // colour.
    frameColor_ = slotFrameColor;
    SetFrameAlpha(kDeselectedAlpha);
    SetIcon(icon_);
    UpdateDropProgress(0.0F);
}

void SlotUI::OnSelect() {
    SetFrameAlpha(kSelectedAlpha);
}

void SlotUI::OnDeselect() {
    SetFrameAlpha(kDeselectedAlpha);
}

void SlotUI::SetFrameAlpha(float alpha) {
    frameColor_.a = alpha;
    if (backgroundImage) {
        backgroundImage->SetColor(frameColor_);
    }
}

void SlotUI::SetIcon(const std::string& sprite) {
    icon_ = sprite;
    // An empty name makes the image fully transparent, so an empty slot draws no icon.
    iconColor_ = sprite.empty() ? glm::vec4(0.0F) : glm::vec4(1.0F);
    if (iconImage) {
        iconImage->SetSprite(icon_);
        iconImage->SetColor(iconColor_);
    }
}

// The height is the value times 100, so 0.5 gives 50; the value is not clamped here.
void SlotUI::UpdateDropProgress(float value) {
    dropProgress_.y = value * 100.0F;
    if (dropProgress) {
        dropProgress->SetSizeWithCurrentAnchors(dropProgress_);
    }
}

void SlotUI::OnPointerDown(const engine::PointerEvent& event) {
    (void)event;
    if (!player) {
        return;
    }
    // The click reaches the player before the hold begins in the inventory; OnPointerUp ends that
    // hold with the same index.
    player->OnSlotKeyboardClick(index);
    player->GetInventory().OnSlotHold(index);
}

void SlotUI::OnPointerUp(const engine::PointerEvent& event) {
    (void)event;
    if (player) {
        player->GetInventory().OnSlotUnhold(index);
    }
}

}  // namespace game
