/*
 * Answers the player's entry by switching off the volume and its light and handing the hanging
 * baton over to physics.
 */
#include "game/world/CircuitTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Node.h"
#include "game/world/ContentParts.h"

namespace game {

CircuitTrigger::CircuitTrigger() = default;
CircuitTrigger::~CircuitTrigger() = default;

void CircuitTrigger::DescribeFields(engine::FieldVisitor& fields) {
    fields("stunBaton", stunBaton);
    fields("stunBatonCollider", stunBatonCollider);
    fields("circuitLight", circuitLight);
}

void CircuitTrigger::OnCreate() {
    RequirePart(*this, static_cast<bool>(stunBaton), "CircuitTrigger", "stunBaton");
}

void CircuitTrigger::OnTriggerEnter(const engine::ContactInfo& contact) {
    if (contact.other == nullptr || !contact.other->CompareTag("Player")) {
        return;
    }
    GetNode().SetActive(false);
    if (circuitLight) {
        circuitLight->SetActive(false);
    }
    // OnCreate requires the baton's body, so it is used without a test; the light and the baton's
    // collider are optional and each is tested.
    stunBaton->SetKinematic(false);
    if (stunBatonCollider) {
        stunBatonCollider->SetEnabled(true);
    }
}

}  // namespace game
