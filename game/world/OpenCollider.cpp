/*
 * Opens the linked door in a set direction when an accepted visitor enters the volume. OpensDoors
 * does the accepting and is a free function, so the rule can be shared.
 */
#include "game/world/OpenCollider.h"

#include "engine/scene/Node.h"
#include "game/world/AutomaticDoor.h"
#include "game/world/ContentParts.h"

namespace game {

OpenCollider::OpenCollider() = default;
OpenCollider::~OpenCollider() = default;

void OpenCollider::DescribeFields(engine::FieldVisitor& fields) {
    fields("door", door);
    fields("openDirection", openDirection);
}

void OpenCollider::OnCreate() {
    RequirePart(*this, static_cast<bool>(door), "OpenCollider", "door");
}

void OpenCollider::OnTriggerEnter(const engine::ContactInfo& contact) {
    if (OpensDoors(contact)) {
        door->Open(openDirection);
    }
}

bool OpensDoors(const engine::ContactInfo& contact) {
    // A contact without another node opens nothing, and its tag must not be read.
    if (contact.other == nullptr) {
        return false;
    }
    const std::string& tag = contact.other->GetTag();
    return tag == "Player" || tag == "Monster";
}

}  // namespace game
