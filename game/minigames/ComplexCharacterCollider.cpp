/*
 * Repeats the damage call for each reported stay, leaving it to the minigame which of them count.
 */
#include "game/minigames/ComplexCharacterCollider.h"

#include "engine/scene/Node.h"
#include "game/minigames/MinigameBase.h"

namespace game {

void ComplexCharacterCollider::OnTriggerStay2D(const engine::ContactInfo& contact) {
    if (minigame && contact.other != nullptr && contact.other->CompareTag(kDamageTag)) {
        minigame->OnDamage();
    }
}

}  // namespace game
