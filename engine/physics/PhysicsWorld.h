#ifndef ENGINE_PHYSICS_PHYSICSWORLD_H
#define ENGINE_PHYSICS_PHYSICSWORLD_H

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/LayerMask.h"
#include "engine/scene/World.h"

namespace engine {

class Collider;
class RigidBody;
class CharacterCapsule;
struct PhysicsEntry;

// Whether a query sees trigger volumes.
enum class QueryTriggers { Ignore, Collide };

// The first thing a ray or line met.
struct RaycastHit {
    Collider* collider = nullptr;
    Node* node = nullptr;  // the collider's node: its tag and layer tell what was hit
    glm::vec3 point{0.0F};
    glm::vec3 normal{0.0F};
    float distance = 0.0F;  // from the ray's origin
};

// The 3D physics of one world, on Bullet. The program makes one, adds it to the world's simulations
// (World::AddSimulation) and to its services (Services::physics, reached with World::GetPhysics); it
// must outlive every component that used it, so the world goes first.
//
// Colliders, rigid bodies and character capsules join and leave it on their own as they are switched
// on and off. Before each step every collider whose node moved or changed layer is brought in line with
// it; after the step the bodies' poses are written to their nodes. Queries see poses and layers as of
// the last step, the last SyncTransforms, or a capsule's last move. Something that joined since then
// enters the Bullet world once, at the first step or query after it joined, where its node is at that
// moment and with every collider that joined it by then (so that loading many bodies costs each one
// once, not a rebuild and a pass over Bullet's pairs for every move before its first step).
//
// Reports, found after each step and handed out by DispatchReports (the world calls it after the
// step), to every active and enabled component of the nodes on both sides, with the other side's node:
//  - trigger volumes report bodies, character capsules and colliders riding on them (not the level, nor
//    other triggers that stand still): OnTriggerEnter on the step an overlap begins, OnTriggerStay on
//    every later step while it lasts, OnTriggerExit on the step it ends;
//  - two solids where at least one is a dynamic body: OnContactBegin when they first touch.
// Exits come first, then enters, then stays, then contacts; within each, by the order the colliders
// joined. A collider switched off (or destroyed) drops its overlaps and contacts without reports, and
// reports still queued for it are dropped once its component is gone.
class PhysicsWorld final : public Simulation {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Gravity of dynamic bodies, default (0, −9.81, 0).
    glm::vec3 GetGravity() const;
    void SetGravity(const glm::vec3& gravity);

    // Advances the simulation by dt seconds and queues the reports it found. Does nothing for dt <= 0.
    void Step(float dt) override;
    void DispatchReports() override;
    // Brings every collider whose node moved or changed layer since the last step in line with it now.
    void SyncTransforms();

    // The first solid (and trigger, if asked) along the ray from `origin` in `direction` (any length)
    // within `maxDistance`, on a layer of `mask`. Colliders the origin lies inside are not hit.
    // A zero or non-finite direction finds nothing.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      LayerMask mask, QueryTriggers triggers) const;
    // The same along the segment from `from` to `to`.
    std::optional<RaycastHit> Linecast(const glm::vec3& from, const glm::vec3& to, LayerMask mask,
                                       QueryTriggers triggers) const;
    // Whether a sphere there touches or overlaps any collider on a layer of `mask`.
    bool CheckSphere(const glm::vec3& centre, float radius, LayerMask mask, QueryTriggers triggers) const;
    // Every such collider, each once, in the order the colliders joined.
    std::vector<Collider*> OverlapSphere(const glm::vec3& centre, float radius, LayerMask mask,
                                         QueryTriggers triggers) const;

private:
    friend class Collider;
    friend class RigidBody;
    friend class CharacterCapsule;

    struct Impl;
    struct SweepHit {
        float fraction = 1.0F;
        glm::vec3 normal{0.0F};
        glm::vec3 point{0.0F};
    };
    struct Penetration {
        glm::vec3 normal{0.0F};
        float depth = 0.0F;
    };

    void AttachCollider(Collider& collider);
    void DetachCollider(Collider& collider);
    void RefreshCollider(Collider& collider);
    void AttachBody(RigidBody& body);
    void DetachBody(RigidBody& body);
    // Rebuilds the body after a change of kinematic state, mass or gravity.
    void RefreshBody(RigidBody& body);
    // Moves a body's node and Bullet body to the node's current pose.
    void TeleportBody(RigidBody& body);

    // For the character capsule: a sweep of an upright capsule centred at `from` to `to` against solids
    // on `mask`, skipping the capsule itself and what rides on it, and surfaces the motion leaves.
    std::optional<SweepHit> SweepCapsule(const PhysicsEntry& self, const glm::vec3& from, const glm::vec3& to,
                                         float radius, float height, LayerMask mask) const;
    // The deepest overlap of such a capsule at `centre` with those solids.
    std::optional<Penetration> FindPenetration(const PhysicsEntry& self, const glm::vec3& centre,
                                               float radius, float height, LayerMask mask) const;
    // The surface normal just below `point`, looked for from above.
    std::optional<glm::vec3> SurfaceNormalBelow(const PhysicsEntry& self, const glm::vec3& point,
                                                LayerMask mask) const;
    // Puts the capsule's Bullet object where its node now is.
    void PlaceCharacter(PhysicsEntry& self);

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

#endif
