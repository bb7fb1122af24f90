/*
 * Switches the building's three light groups, together or one at a time, by activating their
 * nodes.
 */
#include "game/core/Lights.h"

#include "engine/scene/Node.h"

namespace game {

void Lights::DescribeFields(engine::FieldVisitor& fields) {
    fields("storeLight", storeLight);
    fields("officeLight", officeLight);
    fields("generatorLight", generatorLight);
}

void Lights::TurnOff() {
    SwitchStore(false);
    SwitchOffice(false);
    SwitchGenerator(false);
}

void Lights::TurnOn() {
    SwitchStore(true);
    SwitchOffice(true);
    SwitchGenerator(true);
}

void Lights::Switch(const engine::NodeRef& group, bool enable) {
    // A group the scene leaves unset is skipped, so the others still switch.
    if (group) {
        group->SetActive(enable);
    }
}

}  // namespace game
