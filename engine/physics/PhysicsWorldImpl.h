#ifndef ENGINE_PHYSICS_PHYSICSWORLDIMPL_H
#define ENGINE_PHYSICS_PHYSICSWORLDIMPL_H

// Internal to engine/physics: what PhysicsWorld keeps in Bullet and how its entries come and go.

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/PairFilter.h"
#include "engine/physics/PhysicsEntry.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/PhysicsReports.h"
#include "engine/physics/PhysicsShapes.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Bullet reports a few problems (an object that left the world's bounds) through its debug drawer; we
// draw nothing and pass the text to the log.
class BulletLog final : public btIDebugDraw {
public:
    void drawLine(const btVector3&, const btVector3&, const btVector3&) override {}
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char* text) override;
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int) override {}
    int getDebugMode() const override { return DBG_NoDebug; }
};

// Every collider's and body's surface.
constexpr float kFriction = 0.6F;

// Whether the collider is part of the rigid body on its node (solid, not a mesh, not a capsule).
bool JoinsBody(const Collider& collider);
// The nearest node from this one up that carries a rigid body or a character capsule.
const Node* FindOwner(const Node& node);

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    // Bullet's default pools hold 4,096 contact manifolds and collision algorithms (4.4 MB, all of it
    // touched as the free lists are laid); the building keeps a few dozen. Past the pool Bullet takes
    // each from the heap.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }

    btDefaultCollisionConfiguration configuration{PoolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btGhostPairCallback ghostCallback;
    PairFilter pairFilter;
    BulletLog log;

    std::vector<std::unique_ptr<PhysicsEntry>> entries;  // by id, which is the order they joined
    std::vector<std::uint64_t> queue;                    // ids of entries waiting for the flush, in order
    std::uint64_t nextId = 1;
    PhysicsReports reports;
    float stepTime = 0.02F;  // what drag is converted for

    PhysicsEntry& NewEntry(PhysicsEntry::Kind kind, Node& node);
    PhysicsEntry* Find(std::uint64_t id) const;
    void Queue(PhysicsEntry& entry);
    // Brings the queued entries into the Bullet world, each once however often it was queued.
    void Flush();
    // A queued entry, placed where its node is now, its shape built for that scale.
    void Settle(PhysicsEntry& entry);
    void AddToWorld(PhysicsEntry& entry);
    void RemoveFromWorld(PhysicsEntry& entry);

    // Takes the entry out for good: its overlaps and contacts end without reports.
    void RemoveEntry(PhysicsEntry& entry);

    // Bodies asleep on something that moved or went away would hang in the air.
    void WakeBodiesNear(const btVector3& low, const btVector3& high);
    void WakeBodiesAround(const PhysicsEntry& entry);
    // Bullet pairs of entries marked as leaving, all in one pass.
    void DropLeavingPairs();
    void PurgeStale();

    // A lone collider: a level piece, a trigger volume, or something riding on a body or capsule.
    void AddSingle(Collider& collider);

    // Level pieces sleep, so that Bullet leaves their bounds alone until we move them; what rides on
    // a body or capsule moves with it every step.
    static void ApplySingleFlags(PhysicsEntry& entry);
    void AddCharacter(CharacterCapsule& capsule);
    btTransform PlaceSingle(PhysicsEntry& entry, const Pose& pose);
    void WarnPose(PhysicsEntry& entry);

    // A body's shape: its colliders as children of a compound in the node's axes; nothing at all (the
    // body still falls) without colliders.
    void BuildBodyShape(PhysicsEntry& entry, const glm::vec3& scale);
    void AddBody(RigidBody& body);

    // Colliders below a new body that joined before it now ride on it: they must stop colliding
    // with it and start being reported by triggers.
    void AdoptRiders(const Node& bodyNode);
    void ApplyGravity(PhysicsEntry& entry);

    // Drag as the fraction Bullet takes off per second, so that a step of stepTime divides the
    // velocity by 1 + drag × stepTime.
    float DampingOf(float drag) const;
    void ApplyDamping(PhysicsEntry& entry) const;
    void ApplyConstraints(PhysicsEntry& entry) const;

    // Mass, kinematic state and the rest, on a body out of the world.
    void ApplyBodySettings(PhysicsEntry& entry);
    void RebuildBody(PhysicsEntry& entry);
    // The body's shape and mass built again, keeping its motion, without touching the Bullet world.
    void ReshapeBody(PhysicsEntry& entry, const glm::vec3& scale);
    // The body's colliders changed: its shape is built again once, at the next flush.
    void Reshape(PhysicsEntry& entry);
    void RebuildSingle(PhysicsEntry& entry);

    // Brings one entry to its node's pose when the node moved since the last look.
    void Push(PhysicsEntry& entry);

    // A body put where its node is: a teleport for a dynamic one, the next target for a kinematic one.
    void PlaceBody(PhysicsEntry& entry, const Pose& pose);
    void WriteBack();

    std::optional<RaycastHit> RayTest(const glm::vec3& from, const glm::vec3& to,
                                      const QueryFilter& filter) const;
    // The probe's contacts, in storage kept for the next probe (valid until then).
    std::vector<ProbeCallback::Hit>& Probe(btCollisionShape& shape, const btTransform& place,
                                           const QueryFilter& filter, bool firstOnly);
    std::vector<ProbeCallback::Hit> probeHits;
};

}  // namespace engine

#endif
