/*
 * Turns the character's trigger contacts into minigame calls by tag, so one contact leads to at
 * most one call. Nothing happens without a linked minigame or another collider.
 */
#include "game/minigames/CharacterCollider.h"

#include "engine/scene/Node.h"
#include "game/minigames/MinigameBase.h"

namespace game {

CharacterCollider::CharacterCollider() = default;
CharacterCollider::~CharacterCollider() = default;

void CharacterCollider::DescribeFields(engine::FieldVisitor& fields) {
    fields("minigame", minigame);
}

void CharacterCollider::OnTriggerEnter2D(const engine::ContactInfo& contact) {
    if (!minigame || contact.other == nullptr) {
        return;
    }
    if (contact.other->CompareTag(kDamageTag)) {
        minigame->OnDamage();
    } else if (contact.other->CompareTag(kVictoryTag)) {
        minigame->OnWin();
    }
}

}  // namespace game
