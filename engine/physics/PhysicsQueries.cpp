/*
 * Answers rays, sphere tests, capsule sweeps and penetration checks against the Bullet world. Each
 * public query first flushes pending changes, so that it sees objects queued since the last step,
 * then runs its ray or a shape built on the stack through a callback. QueryFilter decides which
 * entries that callback may see, and the hits come back as engine types. Probes share one hit
 * buffer in the Impl, so their results have to be read before the next probe runs.
 */
#include "engine/physics/PhysicsQueries.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/physics/PhysicsShapes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {
namespace {

constexpr float kLongestQuery = 1.0e5F;
constexpr float kNormalProbe = 0.1F;

}  // namespace

bool QueryFilter::Accepts(const btBroadphaseProxy* proxy) const {
    if ((proxy->m_collisionFilterGroup & static_cast<int>(mask.bits)) == 0) {
        return false;
    }
    const PhysicsEntry* entry = PhysicsEntry::Of(proxy);
    // A stale entry can sit in the world until it is dropped, so it is refused here, before a
    // result could hand out a collider that no longer exists.
    if (entry == nullptr || entry->IsStale() || (!triggers && entry->kind == PhysicsEntry::Kind::Trigger)) {
        return false;
    }
    // With a `self`, its own entry and those its node owns are skipped; any other entry with no
    // owner passes.
    return self == nullptr || (entry != self && (entry->owner == nullptr || entry->owner != self->node));
}

Collider* ColliderAt(const PhysicsEntry& entry, int part) {
    if (entry.colliders.empty()) {
        return nullptr;
    }
    // For a body the part is a child index; for a mesh it can be a triangle index, which must not
    // index `colliders`. A part of -1, or one past the end, falls back to the first collider.
    if (entry.kind == PhysicsEntry::Kind::Body && part >= 0 &&
        static_cast<std::size_t>(part) < entry.colliders.size()) {
        return entry.colliders[static_cast<std::size_t>(part)];
    }
    return entry.colliders.front();
}

std::optional<RaycastHit> PhysicsWorld::Impl::RayTest(const glm::vec3& from, const glm::vec3& to,
                                                      const QueryFilter& filter) const {
    RayCallback callback(ToBullet(from), ToBullet(to), filter);
    world.rayTest(ToBullet(from), ToBullet(to), callback);
    if (!callback.hasHit()) {
        return std::nullopt;
    }
    // Not null on a hit, because Accepts refuses proxies without an entry.
    const PhysicsEntry* entry = PhysicsEntry::Of(callback.m_collisionObject);
    RaycastHit hit;
    hit.collider = ColliderAt(*entry, callback.part);
    hit.node = entry->node;
    hit.point = ToGlm(callback.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(callback.m_hitNormalWorld));
    // The fraction runs from 0 at `from` to 1 at `to`: 0.25 on a ray of 8 units is a distance of
    // 2.
    hit.distance = callback.m_closestHitFraction * glm::length(to - from);
    return hit;
}

// Returns the shared buffer, not a copy, and the next probe clears it. The probe object itself
// lives only for this call, and the hits do not point to it.
std::vector<ProbeCallback::Hit>& PhysicsWorld::Impl::Probe(btCollisionShape& shape, const btTransform& place,
                                                           const QueryFilter& filter, bool firstOnly) {
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(place);
    probeHits.clear();
    ProbeCallback callback(probe, filter, firstOnly, probeHits);
    world.contactTest(&probe, callback);
    return probeHits;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, LayerMask mask,
                                                QueryTriggers triggers) const {
    impl_->Flush();
    const float length = glm::length(direction);
    // The negated comparison refuses a NaN distance as well as zero and negative ones. Infinity
    // passes and is capped below.
    if (!IsFinite(origin) || !std::isfinite(length) || length <= 0.0F || !(maxDistance > 0.0F)) {
        return std::nullopt;
    }
    // The direction need not have unit length: (0, 0, 4) with a maxDistance of 10 ends 10 units
    // along z, not 40.
    const glm::vec3 to = origin + direction / length * std::min(maxDistance, kLongestQuery);
    return impl_->RayTest(origin, to, {mask, triggers == QueryTriggers::Collide, nullptr});
}

std::optional<RaycastHit> PhysicsWorld::Linecast(const glm::vec3& from, const glm::vec3& to, LayerMask mask,
                                                 QueryTriggers triggers) const {
    impl_->Flush();
    if (!IsFinite(from) || !IsFinite(to) || from == to) {
        return std::nullopt;
    }
    return impl_->RayTest(from, to, {mask, triggers == QueryTriggers::Collide, nullptr});
}

bool PhysicsWorld::CheckSphere(const glm::vec3& centre, float radius, LayerMask mask,
                               QueryTriggers triggers) const {
    impl_->Flush();
    if (!IsFinite(centre) || !(radius > 0.0F) || !std::isfinite(radius)) {
        return false;
    }
    btSphereShape sphere(radius);
    // Only emptiness matters, so the callback is told to refuse further objects after the first
    // hit.
    return !impl_
                ->Probe(sphere, MakeTransform(centre, glm::quat(1.0F, 0.0F, 0.0F, 0.0F)),
                        {mask, triggers == QueryTriggers::Collide, nullptr}, true)
                .empty();
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& centre, float radius, LayerMask mask,
                                                   QueryTriggers triggers) const {
    impl_->Flush();
    if (!IsFinite(centre) || !(radius > 0.0F) || !std::isfinite(radius)) {
        return {};
    }
    btSphereShape sphere(radius);
    auto& hits = impl_->Probe(sphere, MakeTransform(centre, glm::quat(1.0F, 0.0F, 0.0F, 0.0F)),
                              {mask, triggers == QueryTriggers::Collide, nullptr}, false);
    // Ordering by id and part makes the result independent of the order in which Bullet found the
    // contacts.
    std::sort(hits.begin(), hits.end(), [](const ProbeCallback::Hit& a, const ProbeCallback::Hit& b) {
        return a.entry->id != b.entry->id ? a.entry->id < b.entry->id : a.part < b.part;
    });
    std::vector<Collider*> found;
    for (const auto& hit : hits) {
        Collider* collider = ColliderAt(*hit.entry, hit.part);
        // One collider can give several contact points but is listed once; hits without a collider
        // are left out.
        if (collider != nullptr && std::find(found.begin(), found.end(), collider) == found.end()) {
            found.push_back(collider);
        }
    }
    return found;
}

std::optional<PhysicsWorld::SweepHit> PhysicsWorld::SweepCapsule(const PhysicsEntry& self,
                                                                 const glm::vec3& from, const glm::vec3& to,
                                                                 float radius, float height,
                                                                 LayerMask mask) const {
    impl_->Flush();
    // SweepCallback normalises `to - from`, so a sweep of no length must not reach it.
    if (from == to || !IsFinite(from) || !IsFinite(to)) {
        return std::nullopt;
    }
    // Bullet's capsule height leaves out the round caps: height 1.8 and radius 0.3 give 1.2. A
    // height below twice the radius gives 0, which is a sphere.
    btCapsuleShape shape(radius, std::max(height - 2.0F * radius, 0.0F));
    const glm::quat upright(1.0F, 0.0F, 0.0F, 0.0F);
    SweepCallback callback(ToBullet(from), ToBullet(to), {mask, false, &self});
    impl_->world.convexSweepTest(&shape, MakeTransform(from, upright), MakeTransform(to, upright), callback,
                                 0.0F);
    if (!callback.hasHit()) {
        return std::nullopt;
    }
    return SweepHit{callback.m_closestHitFraction, glm::normalize(ToGlm(callback.m_hitNormalWorld)),
                    ToGlm(callback.m_hitPointWorld)};
}

std::optional<PhysicsWorld::Penetration> PhysicsWorld::FindPenetration(const PhysicsEntry& self,
                                                                       const glm::vec3& centre, float radius,
                                                                       float height, LayerMask mask) const {
    impl_->Flush();
    btCapsuleShape shape(radius, std::max(height - 2.0F * radius, 0.0F));
    const auto& hits = impl_->Probe(shape, MakeTransform(centre, glm::quat(1.0F, 0.0F, 0.0F, 0.0F)),
                                    {mask, false, &self}, false);
    std::optional<Penetration> deepest;
    for (const auto& hit : hits) {
        // Touching at distance 0 is not penetration. Hits at -0.02 and -0.05 give a depth of 0.05
        // with the second one's normal, which points towards the capsule.
        if (hit.distance < 0.0F && (!deepest || -hit.distance > deepest->depth)) {
            deepest = Penetration{hit.normal, -hit.distance};
        }
    }
    return deepest;
}

std::optional<glm::vec3> PhysicsWorld::SurfaceNormalBelow(const PhysicsEntry& self, const glm::vec3& point,
                                                          LayerMask mask) const {
    impl_->Flush();
    // The ray runs from 0.1 above the point to 0.1 below it, so a point on the surface, or
    // slightly under it, still has the surface ahead of the ray.
    const glm::vec3 up(0.0F, kNormalProbe, 0.0F);
    const auto hit = impl_->RayTest(point + up, point - up, {mask, false, &self});
    if (!hit) {
        return std::nullopt;
    }
    return hit->normal;
}

}  // namespace engine
