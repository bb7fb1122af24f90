#ifndef GAME_PLAYER_ITEMDTO_H
#define GAME_PLAYER_ITEMDTO_H

#include <memory>
#include <optional>
#include <string>

#include "game/player/ItemObject.h"

namespace game {

// One carried item. The slot, the hands and the world object share the same instance.
struct ItemDTO {
    explicit ItemDTO(const ItemObject& definition) : item(&definition) {}

    const ItemObject* item;
    std::optional<std::string> extraData;  // per-instance text, such as what a note says
};

using ItemRef = std::shared_ptr<ItemDTO>;

}  // namespace game

#endif
