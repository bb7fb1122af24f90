/*
 * Passes a use on to the base class only while the required item is held, and rewrites the tip
 * before the base highlight runs, so it fits the player's hands.
 */
#include "game/world/TrashPile.h"

namespace game {

void TrashPile::OnStart() {
    extraData = kTag;
    tip.clear();
}

void TrashPile::OnHighlight(Player& player, bool enable) {
    if (enable) {
        ChangeTip(player);
    }
    TaskObject::OnHighlight(player, enable);
}

bool TrashPile::OnInteract(Player& player) {
    if (!IsHoldingRequiredItem(player)) {
        return false;
    }
    return TaskObject::OnInteract(player);
}

void TrashPile::ChangeTip(const Player& player) {
    tip = IsHoldingRequiredItem(player) ? "Sweep up the trash" : "You need a broom";
}

}  // namespace game
