#ifndef ENGINE_PHYSICS_RIGIDBODY_H
#define ENGINE_PHYSICS_RIGIDBODY_H

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/scene/Component.h"

namespace engine {

struct PhysicsEntry;
struct PhysicsToken;

// How a force is applied.
enum class ForceMode {
    Force,           // mass × distance ÷ time², spread over the next physics step
    Acceleration,    // distance ÷ time², over the next step, whatever the mass
    Impulse,         // mass × distance ÷ time, at once
    VelocityChange,  // distance ÷ time, at once, whatever the mass
};

// A body the simulation moves: its shape is the solid colliders of its own node (a node without one
// falls without touching anything). Its pose is the node's world pose (centre of mass at the node's
// origin): the simulation writes it back to the node after each physics step, and a node moved by
// anyone else since then carries the body with it (a teleport, keeping the velocity).
// A kinematic body does not fall or get pushed; it follows its node and pushes dynamic bodies.
// Values set while the body is not in the physics world are kept and apply when it joins; forces and
// velocities given then are dropped.
class RigidBody final : public Component {
public:
    // Constraint bits, as content writes them; "rotation about x and z frozen" is
    // kFreezeRotationX | kFreezeRotationZ, the value 80.
    static constexpr int kFreezePositionX = 2;
    static constexpr int kFreezePositionY = 4;
    static constexpr int kFreezePositionZ = 8;
    static constexpr int kFreezeRotationX = 16;
    static constexpr int kFreezeRotationY = 32;
    static constexpr int kFreezeRotationZ = 64;
    static constexpr int kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ;
    static constexpr int kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ;

    RigidBody();
    ~RigidBody() override;

    // Content fields: "mass" (default 1), "drag" (0), "angularDrag" (0.05), "useGravity" (true),
    // "isKinematic" (false), "constraints" (the bits above, default 0).
    void DescribeFields(FieldVisitor& fields) override;
    void OnActivate() override;
    void OnDeactivate() override;

    bool IsInPhysics() const { return entry_ != nullptr; }

    float GetMass() const { return mass_; }
    // Mass in kilograms; values below 0.0001 are raised to it.
    void SetMass(float mass);
    // Drag: each physics step the velocity is divided by 1 + drag × step time. Negative values count
    // as 0.
    float GetDrag() const { return drag_; }
    void SetDrag(float drag);
    float GetAngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool UsesGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return isKinematic_; }
    // Switching to dynamic starts the body at rest, awake, from the node's pose; switching to
    // kinematic stops it where it is.
    void SetKinematic(bool kinematic);
    int GetConstraints() const { return constraints_; }
    // Freezes motion along and rotation about the world axes the bits name.
    void SetConstraints(int constraints);

    // Velocity in units per second and angular velocity in radians per second about each world
    // axis; zero while the body is not in the physics world or is kinematic.
    glm::vec3 GetVelocity() const;
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 GetAngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& velocity);
    // Pushes the body at its centre of mass; wakes it. Kinematic bodies ignore forces.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // Turns the body about the world axes; frozen rotations stay frozen. Wakes it.
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    // The body's pose: the node's world pose.
    glm::vec3 GetPosition() const;
    glm::quat GetRotation() const;
    // Moves the node and the body at once (queries see the new pose at once).
    void SetPosition(const glm::vec3& position);
    void SetRotation(const glm::quat& rotation);

    // A body at rest long enough stops being simulated until something touches or wakes it.
    bool IsSleeping() const;
    void WakeUp();

private:
    friend class PhysicsWorld;

    // Brings the Bullet body in line with the settings above.
    void Apply();

    float mass_ = 1.0F;
    float drag_ = 0.0F;
    float angularDrag_ = 0.05F;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = 0;
    PhysicsEntry* entry_ = nullptr;  // owned by the physics world
    std::shared_ptr<PhysicsToken> token_;
};

}  // namespace engine

#endif
