/*
 * Turns a body's exit from the volume into a Close call on the door, provided OpensDoors accepts
 * that body.
 */
#include "game/world/CloseCollider.h"

#include "game/world/AutomaticDoor.h"
#include "game/world/ContentParts.h"
#include "game/world/OpenCollider.h"

namespace game {

CloseCollider::CloseCollider() = default;
CloseCollider::~CloseCollider() = default;

void CloseCollider::DescribeFields(engine::FieldVisitor& fields) {
    fields("door", door);
}

void CloseCollider::OnCreate() {
    RequirePart(*this, static_cast<bool>(door), "CloseCollider", "door");
}

void CloseCollider::OnTriggerExit(const engine::ContactInfo& contact) {
    if (OpensDoors(contact)) {
        // OnCreate requires the door, so no test is needed here.
        door->Close();
    }
}

}  // namespace game
