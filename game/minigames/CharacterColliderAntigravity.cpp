/*
 * Reports solid bumps into obstacles to the linked minigame, while trigger contacts keep the
 * inherited handling.
 */
#include "game/minigames/CharacterColliderAntigravity.h"

#include "engine/scene/Node.h"
#include "game/minigames/MinigameBase.h"

namespace game {

void CharacterColliderAntigravity::OnContactBegin2D(const engine::ContactInfo& contact) {
    if (minigame && contact.other != nullptr && contact.other->CompareTag(kObstacleTag)) {
        minigame->OnCharacterCollide();
    }
}

}  // namespace game
