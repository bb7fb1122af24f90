#ifndef GAME_CORE_DROPPEDITEMS_H
#define GAME_CORE_DROPPEDITEMS_H

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/RenderResourceNames.h"
#include "game/base/Singleton.h"
#include "game/player/ItemObject.h"

namespace game {

// The table of every item definition. An item's id is its index here: saves store ids and look
// them up by index.
class DroppedItems final : public engine::Component,
                           public engine::RenderResourceNames,
                           public Singleton<DroppedItems> {
public:
    void DescribeFields(engine::FieldVisitor& fields) override { fields("items", items); }
    // The items' icons, so that a missing picture stops the content loading.
    void ListRenderResources(List& list) const override;
    // Registers, and warns once for every definition whose id is not its index.
    void OnCreate() override;

    // items[index] when 0 <= index < the table's length, otherwise nullptr.
    const ItemObject* GetItem(int index) const;

    std::vector<ItemObject> items;
};

}  // namespace game

#endif
