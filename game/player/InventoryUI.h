#ifndef GAME_PLAYER_INVENTORYUI_H
#define GAME_PLAYER_INVENTORYUI_H

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/base/ValueEvaluator.h"

namespace game {

class PopupWindow;
class SlotUI;

// The inventory bar of the HUD: one SlotUI per slot, the selected slot, and the popup that names the
// item just taken or selected.
//
// Content fields: "slots" (the slot widgets, in slot order), "popupWindow" (the HUD's popup; without
// one the popup is kept as plain values only).
class InventoryUI final : public engine::Component {
public:
    // Out of line: the references below are made where their types are complete.
    InventoryUI();
    ~InventoryUI() override;

    // The short notice above the bar: shown at full alpha for 1 s, then faded out over 0.4 s. It keeps
    // its text and alpha, and hands every change to the HUD's popup window when the bar has one.
    class Popup {
    public:
        explicit Popup(const engine::ComponentRef<PopupWindow>& window) : window_(window) {}

        static constexpr float kShowTime = 1.0F;
        static constexpr float kFadeTime = 0.4F;

        // Shows the text from the start of its time, whatever was showing.
        void ShowPopup(const std::string& text);
        // Gone at once.
        void HidePopup();
        // Advances the fade.
        void Tick(float deltaTime);

        const std::string& GetText() const { return text_; }
        float GetAlpha() const { return alpha_; }

    private:
        const engine::ComponentRef<PopupWindow>& window_;
        std::string text_;
        float alpha_ = 0.0F;
        ValueEvaluator evaluator_;
    };

    void DescribeFields(engine::FieldVisitor& fields) override;

    Popup& GetPopup() { return popup_; }
    // The widget of that slot. Throws GameError "Slot not exists - <id>" for a slot the bar lacks.
    SlotUI& GetSlot(int id) const;
    std::size_t SlotCount() const { return slots.size(); }
    // Shows the icon in the slot and selects it (deselecting first, so the selection event is raised
    // again).
    void UpdateSlot(int slot, const std::string& itemIcon);
    // Clears the slot: no progress, no icon, nothing selected.
    void RemoveSlot(int slot);
    // Selects the slot (nothing when it already is); raises OnSlotSelect(old or -1, new). Throws
    // GameError "Slot not exists - <slot>" for a slot the bar lacks, changing nothing.
    void SelectSlot(int slot);
    // Deselects (nothing when no slot is selected); raises OnSlotSelect(old, -1).
    void DeselectSlot();
    int GetSelectedSlot() const { return currentSlotIndex_; }
    // Advances the popup.
    void Tick(float deltaTime);

    // The previously and the newly selected slot, -1 for none.
    engine::Event<int, int> OnSlotSelect;

    std::vector<engine::ComponentRef<SlotUI>> slots;
    engine::ComponentRef<PopupWindow> popupWindow;

private:
    Popup popup_{popupWindow};
    int currentSlotIndex_ = -1;
    SlotUI* currentSlot_ = nullptr;
};

}  // namespace game

#endif
