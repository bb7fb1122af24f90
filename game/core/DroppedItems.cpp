/*
 * Serves the item definitions by index, which is also the id that saves store. On creation it
 * registers the table and checks that ids and indexes agree.
 */
#include "game/core/DroppedItems.h"

#include <string>

#include "engine/core/Log.h"

namespace game {

void DroppedItems::ListRenderResources(List& list) const {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i].itemIcon.empty()) {
            list.Add(engine::RenderResourceKind::Texture, "items/" + std::to_string(i) + "/itemIcon",
                     items[i].itemIcon);
        }
    }
}

void DroppedItems::OnCreate() {
    RegisterInstance();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].id != static_cast<int>(i)) {
            NS_LOG_WARN("item table: item '", items[i].nametag, "' at index ", i, " has id ", items[i].id,
                        "; saves will load it as the item at index ", items[i].id);
        }
    }
}

// The pointer aims into the vector, so adding or removing items can leave it dangling. Callers
// must test for nullptr, as Game does for ids read from a save.
const ItemObject* DroppedItems::GetItem(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
        return nullptr;
    }
    return &items[static_cast<std::size_t>(index)];
}

}  // namespace game
