#include "game/world/LightTrigger.h"

#include "engine/scene/Node.h"

namespace game {

void LightTrigger::OnStart() {
    mainObject_ = GetNode().GetParent();
}

void LightTrigger::OnTriggerEnter(const engine::ContactInfo& contact) {
    if (contact.other == nullptr || !contact.other->CompareTag("Player")) {
        return;
    }
    // A volume at the top of the scene has no lamp of its own; it goes alone.
    (mainObject_ != nullptr ? *mainObject_ : GetNode()).SetActive(false);
}

}  // namespace game
