/*
 * Passes obstacles that enter the strip on to the linked minigame, and ignores the contact when no
 * minigame is linked, there is no other collider or the tag differs.
 */
#include "game/minigames/BottomLineTrigger.h"

#include "engine/scene/Node.h"
#include "game/minigames/CharacterCollider.h"
#include "game/minigames/MinigameBase.h"

namespace game {

BottomLineTrigger::BottomLineTrigger() = default;
BottomLineTrigger::~BottomLineTrigger() = default;

void BottomLineTrigger::DescribeFields(engine::FieldVisitor& fields) {
    fields("minigame", minigame);
}

void BottomLineTrigger::OnTriggerEnter2D(const engine::ContactInfo& contact) {
    if (minigame && contact.other != nullptr && contact.other->CompareTag(CharacterCollider::kObstacleTag)) {
        minigame->OnObstacleCollide(*contact.other);
    }
}

}  // namespace game
