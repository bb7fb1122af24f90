#include "game/player/Inventory.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/core/DroppedItems.h"
#include "game/core/TextFormat.h"

namespace game {

bool Inventory::PickupItem(ItemRef item) {
    if (emptySlots_.empty() || !item) {
        return false;
    }
    const int slot = emptySlots_.front();
    emptySlots_.erase(emptySlots_.begin());
    inventorySlots_[static_cast<std::size_t>(slot)] = std::move(item);
    currentSlot_ = slot;
    return true;
}

ItemRef Inventory::GetItemInHands() const {
    return currentSlot_ < 0 ? nullptr : inventorySlots_[static_cast<std::size_t>(currentSlot_)];
}

bool Inventory::BreakItemInHands() {
    FreeInventorySlot(currentSlot_);
    return true;
}

void Inventory::FreeInventorySlot(int index) {
    if (index < 0 || index >= kSlotCount) {
        return;
    }
    if (std::find(emptySlots_.begin(), emptySlots_.end(), index) == emptySlots_.end()) {
        emptySlots_.push_back(index);
        std::sort(emptySlots_.begin(), emptySlots_.end());
    }
    inventorySlots_[static_cast<std::size_t>(index)] = nullptr;
    currentSlot_ = -1;
}

void Inventory::Load(std::string_view field) {
    const DroppedItems* table = DroppedItems::GetInstance();
    for (std::string_view piece : TextFormat::Split(field, ">")) {
        if (piece.empty()) {
            continue;
        }
        const std::optional<int> id = TextFormat::ParseInt(piece);
        const ItemObject* definition = id && table != nullptr ? table->GetItem(*id) : nullptr;
        if (definition == nullptr) {
            NS_LOG_WARN("save: inventory item '", piece, "' is not in the item table; skipped");
            continue;
        }
        PickupItem(std::make_shared<ItemDTO>(*definition));
    }
}

void Inventory::Clear() {
    inventorySlots_.fill(nullptr);
    emptySlots_ = {0, 1, 2, 3};
    currentSlot_ = -1;
}

}  // namespace game
