/*
 * Finishes its task when used with the required item in hands, which it does not consume.
 */
#include "game/world/PCWithMia.h"

namespace game {

void PCWithMia::OnStart() {
    extraData = kTag;
    tip = "Connect to electricity";
}

// The tip is refreshed only when aiming begins, before the base class handles the highlight.
void PCWithMia::OnHighlight(Player& player, bool enable) {
    if (enable) {
        ChangeTip(player);
    }
    TaskObject::OnHighlight(player, enable);
}

bool PCWithMia::OnInteract(Player& player) {
    if (!IsHoldingRequiredItem(player)) {
        return false;
    }
    Finish();
    return true;
}

void PCWithMia::ChangeTip(const Player& player) {
    tip = IsHoldingRequiredItem(player) ? "Transfer Mia on PDA" : "You need a PDA";
}

}  // namespace game
