/*
 * Keeps the slot bar's selection and the popup's text and alpha. The inventory passes slot
 * numbers, GetSlot turns a number into its widget or throws, and selection changes are announced
 * through OnSlotSelect. currentSlot_ and currentSlotIndex_ change together, so a null widget goes
 * with index -1.
 */
#include "game/player/InventoryUI.h"

#include "game/base/GameError.h"
#include "game/player/SlotUI.h"
#include "game/ui/PopupWindow.h"

namespace game {

InventoryUI::InventoryUI() = default;
InventoryUI::~InventoryUI() = default;

void InventoryUI::Popup::ShowPopup(const std::string& text) {
    text_ = text;
    evaluator_.Stop();
    evaluator_.Evaluate(1.0F, 1.0F, kShowTime, -1).AddStep(1.0F, 0.0F, kFadeTime, 1);
    // Set at once, because the evaluator's value reaches alpha_ no sooner than the next Tick.
    alpha_ = 1.0F;
    if (window_) {
        window_->ShowPopup(text);
    }
}

void InventoryUI::Popup::HidePopup() {
    evaluator_.Stop();
    alpha_ = 0.0F;
    if (window_) {
        window_->HidePopup();
    }
}

void InventoryUI::Popup::Tick(float deltaTime) {
    if (evaluator_.IsEvaluate()) {
        evaluator_.Update(deltaTime);
        alpha_ = evaluator_.GetValue();
    }
    if (window_) {
        window_->Tick(deltaTime);
    }
}

void InventoryUI::DescribeFields(engine::FieldVisitor& fields) {
    fields("slots", slots);
    fields("popupWindow", popupWindow);
}

SlotUI& InventoryUI::GetSlot(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= slots.size() || !slots[static_cast<std::size_t>(id)]) {
        throw GameError("Slot not exists - " + std::to_string(id));
    }
    return *slots[static_cast<std::size_t>(id)];
}

void InventoryUI::UpdateSlot(int slot, const std::string& itemIcon) {
    GetSlot(slot).SetIcon(itemIcon);
    // Going from slot 0 to slot 2, listeners get (0, -1) and then (-1, 2); without this step
    // SelectSlot would ignore a slot that is already selected.
    DeselectSlot();
    SelectSlot(slot);
}

void InventoryUI::RemoveSlot(int slot) {
    SlotUI& widget = GetSlot(slot);
    widget.UpdateDropProgress(0.0F);
    widget.SetIcon("");
    DeselectSlot();
}

void InventoryUI::SelectSlot(int slot) {
    SlotUI& widget = GetSlot(slot);
    if (slot == currentSlotIndex_) {
        return;
    }
    const int previous = currentSlotIndex_;
    if (currentSlot_ != nullptr) {
        currentSlot_->OnDeselect();
    }
    // Raised before the new slot is stored, so a listener that calls GetSelectedSlot still gets
    // the old one; DeselectSlot raises it after storing -1.
    OnSlotSelect.Invoke(previous, slot);
    currentSlotIndex_ = slot;
    currentSlot_ = &widget;
    widget.OnSelect();
}

void InventoryUI::DeselectSlot() {
    if (currentSlot_ == nullptr) {
        return;
    }
    currentSlot_->OnDeselect();
    const int previous = currentSlotIndex_;
    currentSlot_ = nullptr;
    currentSlotIndex_ = -1;
    OnSlotSelect.Invoke(previous, -1);
}

void InventoryUI::Tick(float deltaTime) {
    popup_.Tick(deltaTime);
}

}  // namespace game
