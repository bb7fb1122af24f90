#include "game/player/SlotUI.h"

#include "game/player/Inventory.h"
#include "game/player/Player.h"

namespace game {

SlotUI::SlotUI() = default;
SlotUI::~SlotUI() = default;

void SlotUI::DescribeFields(engine::FieldVisitor& fields) {
    fields("index", index);
    fields("player", player);
    fields("slotFrameColor", slotFrameColor);
    fields("dropProgressSize", dropProgressSize);
}

void SlotUI::TakeSizes() {
    if (started_) {
        return;
    }
    started_ = true;
    frameColor_ = slotFrameColor;
    dropProgress_ = glm::vec2(dropProgressSize.x, 0.0F);
}

void SlotUI::OnSelect() {
    TakeSizes();
    frameColor_.a = kSelectedAlpha;
}

void SlotUI::OnDeselect() {
    TakeSizes();
    frameColor_.a = kDeselectedAlpha;
}

void SlotUI::SetIcon(const std::string& sprite) {
    TakeSizes();
    icon_ = sprite;
    iconColor_ = sprite.empty() ? glm::vec4(0.0F) : glm::vec4(1.0F);
}

void SlotUI::UpdateDropProgress(float value) {
    TakeSizes();
    dropProgress_.y = value * 100.0F;
}

void SlotUI::OnPointerDown() {
    if (!player) {
        return;
    }
    player->OnSlotKeyboardClick(index);
    player->GetInventory().OnSlotHold(index);
}

void SlotUI::OnPointerUp() {
    if (player) {
        player->GetInventory().OnSlotUnhold(index);
    }
}

}  // namespace game
