#ifndef GAME_WORLD_DROPPEDITEM_H
#define GAME_WORLD_DROPPEDITEM_H

#include "game/player/ItemDTO.h"
#include "game/world/TrackableBase.h"

namespace game {

// An inventory item lying in the world.
class DroppedItem : public TrackableBase {
public:
    void DescribeFields(engine::FieldVisitor& fields) override { fields("itemId", itemId); }

    virtual void SetItemDTO(ItemRef item) { itemDTO_ = std::move(item); }
    const ItemRef& GetItemDTO() const { return itemDTO_; }
    // The id of the item this object stands for: the record's item when it has one, else the template's.
    int GetItemId() const { return itemDTO_ ? itemDTO_->item->id : itemId; }

    // The item definition of the template (its index in the item table).
    int itemId = 0;

private:
    ItemRef itemDTO_;
};

}  // namespace game

#endif
