#ifndef GAME_PLAYER_ITEMOBJECT_H
#define GAME_PLAYER_ITEMOBJECT_H

#include <string>

#include "engine/scene/Fields.h"
#include "game/player/ConsumeType.h"

namespace game {

// One kind of item, defined in content and never changed at run time. Its id is also its index in the
// item table (DroppedItems) and the number the save string holds.
struct ItemObject final : engine::Reflectable {
    std::string nametag;
    engine::TemplateRef droppedItemTemplate;
    std::string itemIcon;
    int indexInHands = 0;
    int id = 0;
    int actionType = 0;
    // What it sounds like landing on the floor: "paper", "plastic", "metal" or "wood".
    std::string material = "plastic";

    ConsumeType GetConsumeType() const { return static_cast<ConsumeType>(actionType); }

    void DescribeFields(engine::FieldVisitor& fields) override {
        fields("nametag", nametag);
        fields("droppedItemTemplate", droppedItemTemplate);
        fields("itemIcon", itemIcon);
        fields("indexInHands", indexInHands);
        fields("id", id);
        fields("actionType", actionType);
        fields("material", material);
    }
};

}  // namespace game

#endif
