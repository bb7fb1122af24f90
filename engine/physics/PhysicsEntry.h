#ifndef ENGINE_PHYSICS_PHYSICSENTRY_H
#define ENGINE_PHYSICS_PHYSICSENTRY_H

// Internal to engine/physics: the one place where the Bullet types meet our components. Nothing outside
// this folder includes it.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

namespace engine {

// A collision filter mask of every layer.
constexpr int kAllGroups = -1;

class Node;
class Collider;
class RigidBody;

// Whether the component that made an entry still exists. The component clears it from its destructor,
// which is all a component may do there; the physics world drops entries whose tokens went dead.
struct PhysicsToken {
    Node* node = nullptr;
    bool alive = true;
};

// A Bullet shape and whatever it points into.
struct BuiltShape {
    std::unique_ptr<btTriangleMesh> mesh;  // outlives the shape that reads it
    std::unique_ptr<btCollisionShape> shape;
};

// One object in the Bullet world and what it stands for.
struct PhysicsEntry {
    enum class Kind { Static, Trigger, Body, Character };

    std::uint64_t id = 0;
    Kind kind = Kind::Static;
    Node* node = nullptr;
    // The node of the nearest rigid body or character capsule at or above `node` when the entry was
    // made; objects with the same owner never collide or report each other. Compared, never followed.
    const Node* owner = nullptr;
    bool dynamic = false;  // a rigid body the simulation moves
    bool warnedPose = false;

    std::vector<Collider*> colliders;  // a body: one per child of its compound shape, in order
    RigidBody* body = nullptr;
    std::shared_ptr<PhysicsToken> token;                        // of the body, or of the single collider
    std::vector<std::shared_ptr<PhysicsToken>> colliderTokens;  // parallel to `colliders`

    // In this order, so that the object goes before its shape and a compound before its children.
    std::vector<BuiltShape> children;  // a body's compound children
    BuiltShape shape;                  // the object's shape (a compound for bodies)
    std::unique_ptr<btCollisionObject> object;
    glm::mat4 synced{0.0F};      // the node's local-to-world when last pushed or written back
    glm::vec3 builtScale{1.0F};  // the node's scale the shape was built for
    int layer = 0;
    // A new entry joins the Bullet world at the next flush (a step, SyncTransforms or a query), in
    // its node's pose then and with every collider that joined it by then.
    bool inWorld = false;
    bool queued = false;   // waits for the next flush
    bool reshape = false;  // a body whose colliders changed: its shape is built again at the flush
    bool leaving = false;  // about to be taken out, with others: its pairs go in one pass

    bool IsStale() const {
        if (!token->alive) {
            return true;
        }
        for (const auto& colliderToken : colliderTokens) {
            if (!colliderToken->alive) {
                return true;
            }
        }
        return false;
    }
    // Anything whose overlaps with trigger volumes are reported: bodies, capsules and what rides on them.
    bool IsMovable() const { return kind == Kind::Body || kind == Kind::Character || owner != nullptr; }
    btRigidBody* AsBody() const {
        return kind == Kind::Body ? static_cast<btRigidBody*>(object.get()) : nullptr;
    }

    static PhysicsEntry* Of(const btCollisionObject* object) {
        return object == nullptr ? nullptr : static_cast<PhysicsEntry*>(object->getUserPointer());
    }
    static PhysicsEntry* Of(const btBroadphaseProxy* proxy) {
        return proxy == nullptr ? nullptr : Of(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
};

inline btVector3 ToBullet(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBullet(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

}  // namespace engine

#endif
