#ifndef ENGINE_PHYSICS_PHYSICSQUERIES_H
#define ENGINE_PHYSICS_PHYSICSQUERIES_H

// Internal to engine/physics: the filter and result callbacks of rays, probes and sweeps.

#include <glm/glm.hpp>
#include <vector>

#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsEntry.h"

namespace engine {

class Collider;

// A sweep that meets a surface it is leaving (or grazing) does not stop there.
constexpr float kLeaving = -1.0e-4F;

// What our queries look at.
struct QueryFilter {
    LayerMask mask = LayerMask::All();
    bool triggers = false;
    const PhysicsEntry* self = nullptr;  // a capsule: itself and what rides on it are skipped

    bool Accepts(const btBroadphaseProxy* proxy) const;
};

class RayCallback final : public btCollisionWorld::ClosestRayResultCallback {
public:
    RayCallback(const btVector3& from, const btVector3& to, const QueryFilter& filter)
        : ClosestRayResultCallback(from, to), filter_(filter) {
        m_collisionFilterGroup = kAllGroups;
        m_collisionFilterMask = static_cast<int>(filter.mask.bits);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.Accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        part = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    int part = -1;

private:
    QueryFilter filter_;
};

// Contact points of a probe object (a query shape not in the world).
class ProbeCallback final : public btCollisionWorld::ContactResultCallback {
public:
    struct Hit {
        PhysicsEntry* entry = nullptr;
        int part = -1;
        glm::vec3 normal{0.0F};  // pointing from the other object towards the probe
        float distance = 0.0F;
    };

    // Adds to `hits`, which the caller keeps between probes so that its storage is reused.
    ProbeCallback(const btCollisionObject& probe, const QueryFilter& filter, bool firstOnly,
                  std::vector<Hit>& found)
        : hits(found), probe_(probe), filter_(filter), firstOnly_(firstOnly) {
        m_collisionFilterGroup = kAllGroups;
        m_collisionFilterMask = static_cast<int>(filter.mask.bits);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return !(firstOnly_ && !hits.empty()) && filter_.Accepts(proxy);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        if (point.getDistance() > 0.0F) {
            return 0.0F;
        }
        const bool probeIsA = a->getCollisionObject() == &probe_;
        const btCollisionObjectWrapper* other = probeIsA ? b : a;
        const glm::vec3 normal = ToGlm(point.m_normalWorldOnB);
        hits.push_back({PhysicsEntry::Of(other->getCollisionObject()), probeIsA ? indexB : indexA,
                        probeIsA ? normal : -normal, point.getDistance()});
        return 0.0F;
    }

    std::vector<Hit>& hits;

private:
    const btCollisionObject& probe_;
    QueryFilter filter_;
    bool firstOnly_;
};

class SweepCallback final : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweepCallback(const btVector3& from, const btVector3& to, const QueryFilter& filter)
        : ClosestConvexResultCallback(from, to), filter_(filter), direction_((to - from).normalized()) {
        m_collisionFilterGroup = kAllGroups;
        m_collisionFilterMask = static_cast<int>(filter.mask.bits);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.Accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btVector3 normal =
            normalInWorldSpace
                ? result.m_hitNormalLocal
                : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (normal.dot(direction_) >= kLeaving) {
            return m_closestHitFraction;
        }
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    QueryFilter filter_;
    btVector3 direction_;
};

// The collider of an entry that a query hit in `part` (a child of a body's compound).
Collider* ColliderAt(const PhysicsEntry& entry, int part);

}  // namespace engine

#endif
