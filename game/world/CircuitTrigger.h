#ifndef GAME_WORLD_CIRCUITTRIGGER_H
#define GAME_WORLD_CIRCUITTRIGGER_H

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {
class Collider;
class RigidBody;
}  // namespace engine

namespace game {

// A volume in the server room: the player walking in shorts the circuit. Its light dies and the stun
// baton hung up there falls (its body turns dynamic, its collider comes on) to be picked up. It
// happens once: the volume switches itself off.
//
// Content fields: "stunBaton" (the baton's rigid body), "stunBatonCollider", "circuitLight".
class CircuitTrigger final : public engine::Component {
public:
    // Out of line: the references below are made where their types are complete.
    CircuitTrigger();
    ~CircuitTrigger() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Refuses a trigger without the baton.
    void OnCreate() override;
    void OnTriggerEnter(const engine::ContactInfo& contact) override;

    engine::ComponentRef<engine::RigidBody> stunBaton;
    engine::ComponentRef<engine::Collider> stunBatonCollider;
    engine::NodeRef circuitLight;
};

}  // namespace game

#endif
