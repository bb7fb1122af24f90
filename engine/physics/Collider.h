#ifndef ENGINE_PHYSICS_COLLIDER_H
#define ENGINE_PHYSICS_COLLIDER_H

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class RigidBody;
struct PhysicsEntry;
struct PhysicsToken;

// What a collider is made of, in the node's own units: the node's world scale is applied on top
// (the largest axis for radii).
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    glm::vec3 size{1.0F};  // box: full size along each axis
    float radius = 0.5F;   // sphere, capsule
    float height = 2.0F;   // capsule: end to end along its y axis; below 2 × radius it is a sphere
    const std::vector<glm::vec3>* vertices = nullptr;  // mesh
    const std::vector<int>* triangles = nullptr;       // mesh: three vertex indices per triangle
};

// A collision volume on a node. It sits in the node's world pose (position and rotation, its centre
// offset in the node's axes) and on the node's layer; queries and trigger reports name it by the node
// and the node's tag. It is in the physics world while it is active and enabled: SetEnabled switches it
// on and off.
//  - Solid: blocks rays, sweeps and bodies. With a RigidBody on the same node it is part of that body
//    (meshes excepted: a mesh never moves with a body); otherwise it follows its node, read before each
//    physics step (a level wall, a door, a collider on a child of a body).
//  - Trigger (isTrigger): no contact response. Reports enter, stay and exit of bodies, character
//    capsules and anything riding on them (see PhysicsWorld).
// A node's world needs the physics service (World::GetPhysics) for a collider to switch on.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    // Content fields: "center" (vec3), "isTrigger" (bool).
    void DescribeFields(FieldVisitor& fields) override;
    void OnActivate() override;
    void OnDeactivate() override;

    bool IsTrigger() const { return isTrigger_; }
    // Takes the collider out of the physics world and puts it back as the other kind. Overlaps it
    // had end without exit reports.
    void SetTrigger(bool trigger);
    const glm::vec3& GetCenter() const { return center_; }
    void SetCenter(const glm::vec3& center);

    // The shape in the node's own units; each collider type answers its own.
    virtual ColliderShape GetShape() const = 0;

    // Whether the collider is in the physics world now.
    bool IsInPhysics() const { return entry_ != nullptr; }
    // The nearest rigid body on this node or above it, or nullptr.
    RigidBody* GetAttachedBody() const;

protected:
    // Rebuilds the collider in the physics world after its shape or centre changed.
    void ShapeChanged();
    // Lists the "center" field alone, for colliders that are never triggers.
    void DescribeCenter(FieldVisitor& fields) { fields("center", center_); }
    PhysicsEntry* GetEntry() const { return entry_; }

private:
    friend class PhysicsWorld;

    glm::vec3 center_{0.0F};
    bool isTrigger_ = false;
    PhysicsEntry* entry_ = nullptr;  // owned by the physics world
    std::shared_ptr<PhysicsToken> token_;
};

}  // namespace engine

#endif
