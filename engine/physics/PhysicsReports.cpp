#include "engine/physics/PhysicsReports.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>
#include <utility>

#include "engine/physics/PairFilter.h"
#include "engine/scene/Component.h"
#include "engine/scene/ReportDelivery.h"

namespace engine {
namespace {

using Kind = PhysicsEntry::Kind;

// A manifold point this close starts a contact; the contact then lasts while Bullet keeps any point.
constexpr float kContactBegins = 0.001F;

class TouchCallback final : public btCollisionWorld::ContactResultCallback {
public:
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        touching = touching || point.getDistance() <= 0.0F;
        return 0.0F;
    }
    bool touching = false;
};

void Deliver(PhysicsReports::ReportKind kind, const PhysicsToken& to, const PhysicsToken& other) {
    static constexpr void (Component::*kCallIns[])(const ContactInfo&) = {
        &Component::OnTriggerEnter, &Component::OnTriggerStay, &Component::OnTriggerExit,
        &Component::OnContactBegin};
    DeliverReport(*to.node, *other.node, kCallIns[static_cast<int>(kind)],
                  [&] { return to.alive && other.alive; });
}

bool Touching(btCollisionWorld& world, PhysicsEntry& a, PhysicsEntry& b) {
    TouchCallback touch;
    world.contactPairTest(a.object.get(), b.object.get(), touch);
    return touch.touching;
}

}  // namespace

void PhysicsReports::CollectOverlaps(const std::vector<std::unique_ptr<PhysicsEntry>>& entries,
                                     btCollisionWorld& world) {
    std::vector<Pair> now;
    for (auto& entry : entries) {
        if (entry->kind != Kind::Trigger || entry->IsStale()) {
            continue;
        }
        auto* ghost = static_cast<btGhostObject*>(entry->object.get());
        for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
            PhysicsEntry* other = PhysicsEntry::Of(ghost->getOverlappingObject(i));
            if (other == nullptr || !other->IsMovable() || !NeedsPair(*entry, *other)) {
                continue;
            }
            // Two moving triggers: the one that joined first reports the pair.
            if (other->kind == Kind::Trigger && entry->IsMovable() && other->id < entry->id) {
                continue;
            }
            if (Touching(world, *entry, *other)) {
                now.push_back({entry->id, other->id, entry->token, other->token});
            }
        }
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end(), [](const Pair& a, const Pair& b) { return a.SameAs(b); }),
              now.end());
    const auto contains = [](const std::vector<Pair>& set, const Pair& pair) {
        return std::binary_search(set.begin(), set.end(), pair);
    };
    for (const Pair& pair : overlaps_) {
        if (!contains(now, pair)) {
            reports_.push_back({ReportKind::TriggerExit, pair.firstToken, pair.secondToken});
        }
    }
    for (const Pair& pair : now) {
        if (!contains(overlaps_, pair)) {
            reports_.push_back({ReportKind::TriggerEnter, pair.firstToken, pair.secondToken});
        }
    }
    for (const Pair& pair : now) {
        if (contains(overlaps_, pair)) {
            reports_.push_back({ReportKind::TriggerStay, pair.firstToken, pair.secondToken});
        }
    }
    overlaps_ = std::move(now);
}

void PhysicsReports::CollectContacts(btCollisionDispatcher& dispatcher) {
    std::vector<Pair> now;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        if (manifold->getNumContacts() == 0) {
            continue;
        }
        PhysicsEntry* a = PhysicsEntry::Of(manifold->getBody0());
        PhysicsEntry* b = PhysicsEntry::Of(manifold->getBody1());
        if (a == nullptr || b == nullptr || a->IsStale() || b->IsStale() || a->kind == Kind::Trigger ||
            b->kind == Kind::Trigger) {
            continue;
        }
        if (b->id < a->id) {
            std::swap(a, b);
        }
        Pair pair{a->id, b->id, a->token, b->token};
        float closest = manifold->getContactPoint(0).getDistance();
        for (int p = 1; p < manifold->getNumContacts(); ++p) {
            closest = std::min(closest, manifold->getContactPoint(p).getDistance());
        }
        if (closest <= kContactBegins || std::binary_search(contacts_.begin(), contacts_.end(), pair)) {
            now.push_back(std::move(pair));
        }
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end(), [](const Pair& a, const Pair& b) { return a.SameAs(b); }),
              now.end());
    for (const Pair& pair : now) {
        if (!std::binary_search(contacts_.begin(), contacts_.end(), pair)) {
            reports_.push_back({ReportKind::ContactBegin, pair.firstToken, pair.secondToken});
        }
    }
    contacts_ = std::move(now);
}

void PhysicsReports::Dispatch() {
    std::vector<Report> queued = std::move(reports_);
    reports_.clear();
    for (const Report& report : queued) {
        if (report.first->alive && report.second->alive) {
            Deliver(report.kind, *report.first, *report.second);
        }
        if (report.first->alive && report.second->alive) {
            Deliver(report.kind, *report.second, *report.first);
        }
    }
}

void PhysicsReports::Forget(std::uint64_t id) {
    const auto involves = [id](const Pair& pair) { return pair.first == id || pair.second == id; };
    std::erase_if(overlaps_, involves);
    std::erase_if(contacts_, involves);
}

}  // namespace engine
