#ifndef GAME_PLAYER_INVENTORY_H
#define GAME_PLAYER_INVENTORY_H

#include <array>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "game/player/ItemDTO.h"

namespace game {

// The four slots the player carries items in, and which one is in hands.
class Inventory final : public engine::Component {
public:
    static constexpr int kSlotCount = 4;

    // Takes the item into the lowest free slot and puts it in hands; false when every slot is full.
    bool PickupItem(ItemRef item);
    // The item in hands, or nullptr with empty hands.
    ItemRef GetItemInHands() const;
    const std::array<ItemRef, kSlotCount>& GetSlots() const { return inventorySlots_; }
    // The slot in hands, -1 for empty hands.
    int CurrentSlot() const { return currentSlot_; }
    // Uses up the item in hands (drunk, placed, inserted); always true.
    bool BreakItemInHands();
    // Fills the slots from the inventory field of a save: ids separated by ">", empty pieces skipped.
    // Items fill the lowest slots in order; an id outside the item table is skipped with a warning.
    void Load(std::string_view field);
    // Empties every slot (a fresh player).
    void Clear();

private:
    void FreeInventorySlot(int index);

    std::array<ItemRef, kSlotCount> inventorySlots_{};
    std::vector<int> emptySlots_{0, 1, 2, 3};  // ascending
    int currentSlot_ = -1;
};

}  // namespace game

#endif
