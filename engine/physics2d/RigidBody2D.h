#ifndef ENGINE_PHYSICS2D_RIGIDBODY2D_H
#define ENGINE_PHYSICS2D_RIGIDBODY2D_H

#include <glm/glm.hpp>
#include <string>

#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld2D;

enum class ForceMode2D { Force, Impulse };  // a force over the step, or a change of momentum at once

// A 2D body on a node below a PhysicsWorld2D, moved by its world and carrying the colliders at and below
// its node. Its pose is its node's position and rotation about z relative to the world's node: the world
// writes them after each step, and a node moved by anything else takes the body with it (a teleport).
// Velocities and forces set while it is not in a running world are lost.
class RigidBody2D final : public Component {
public:
    enum class Type { Dynamic, Kinematic, Static };

    RigidBody2D() = default;
    ~RigidBody2D() override;
    RigidBody2D(const RigidBody2D&) = delete;
    RigidBody2D& operator=(const RigidBody2D&) = delete;

    // Content fields: "bodyType" ("Dynamic", "Kinematic" or "Static"), "mass" (1), "linearDrag" (0),
    // "angularDrag" (0.05), "gravityScale" (1), "fixedRotation" (false), "simulated" (true).
    void DescribeFields(FieldVisitor& fields) override;
    void OnActivate() override;
    void OnDeactivate() override;

    Type GetType() const;
    float GetMass() const { return mass_; }
    // Mass and drag may change while the body is in its world (a load that lands and settles).
    void SetMass(float mass);
    void SetLinearDrag(float drag);
    float GetGravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    bool IsSimulated() const { return simulated_; }
    // A body that is not simulated stands still and touches nothing, its colliders included.
    void SetSimulated(bool simulated);

    glm::vec2 GetVelocity() const;
    void SetVelocity(const glm::vec2& velocity);
    float GetAngularVelocity() const;  // degrees a second
    void SetAngularVelocity(float degreesPerSecond);
    void AddForce(const glm::vec2& force, ForceMode2D mode = ForceMode2D::Force);
    bool IsInWorld() const { return world_ != nullptr; }

    // Settings as read by the world when it makes the body.
    float GetLinearDrag() const { return linearDrag_; }
    float GetAngularDrag() const { return angularDrag_; }
    bool HasFixedRotation() const { return fixedRotation_; }

private:
    friend class PhysicsWorld2D;

    std::string bodyType_ = "Dynamic";
    float mass_ = 1.0F;
    float linearDrag_ = 0.0F;
    float angularDrag_ = 0.05F;
    float gravityScale_ = 1.0F;
    bool fixedRotation_ = false;
    bool simulated_ = true;
    PhysicsWorld2D* world_ = nullptr;
};

}  // namespace engine

#endif
