#ifndef ENGINE_PHYSICS2D_PHYSICSWORLD2D_H
#define ENGINE_PHYSICS2D_PHYSICSWORLD2D_H

#include <glm/glm.hpp>
#include <memory>

#include "engine/scene/Component.h"

namespace engine {

class Collider2D;
class RigidBody2D;
enum class ForceMode2D;

// A Box2D world on a node, for a small 2D play area such as a minigame: its bodies and colliders are the
// RigidBody2D and Collider2D components below the node, on the node's local x-y plane. It runs while it
// is active and enabled: each physics step it brings bodies moved from outside in line, steps Box2D,
// writes the bodies' poses to their nodes, then hands out the step's reports (see Collider2D): exits,
// then enters, then stays, then solid contacts, each in the order Box2D found them. A report whose side
// left the world before its turn is dropped. Switched off, it lets go of every body (their velocities
// are lost) and takes them back when switched on.
class PhysicsWorld2D final : public Component {
public:
    PhysicsWorld2D();
    ~PhysicsWorld2D() override;

    // Content fields: "gravity" (vec2, (0, -9.81)).
    void DescribeFields(FieldVisitor& fields) override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnPhysicsStep(float dt) override;

    glm::vec2 GetGravity() const { return gravity_; }
    void SetGravity(const glm::vec2& gravity);
    bool IsRunning() const { return impl_ != nullptr; }

    // Used by bodies and colliders as they are switched on and off and change.
    void Join(RigidBody2D& body);
    void Leave(RigidBody2D& body);
    void Join(Collider2D& collider);
    void Leave(Collider2D& collider);
    void Rebuild(Collider2D& collider);
    void BodyChanged(RigidBody2D& body);
    glm::vec2 GetVelocity(const RigidBody2D& body) const;
    void SetVelocity(const RigidBody2D& body, const glm::vec2& velocity);
    float GetAngularVelocity(const RigidBody2D& body) const;
    void SetAngularVelocity(const RigidBody2D& body, float degreesPerSecond);
    void AddForce(const RigidBody2D& body, const glm::vec2& force, ForceMode2D mode);

    // The PhysicsWorld2D at or above the node, or nullptr.
    static PhysicsWorld2D* Above(const Node& node);

private:
    struct Impl;
    glm::vec2 gravity_{0.0F, -9.81F};
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

#endif
