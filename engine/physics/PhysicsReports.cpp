/*
 * Turns the state of the Bullet world into trigger and contact reports for components. Each
 * Collect method builds a sorted list of the pairs that touch now, compares it with the list kept
 * from its last run and queues what changed, plus a stay for each lasting overlap; Dispatch later
 * hands the queue to both sides. Pairs and reports hold shared tokens instead of entries, so they
 * can outlive an entry and still tell whether its component exists. The comparisons are binary
 * searches on ids, so the kept lists have to stay sorted.
 */
#include "engine/physics/PhysicsReports.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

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
        // Bullet can also report points that are a small distance apart, so only zero or negative
        // distances count.
        touching = touching || point.getDistance() <= 0.0F;
        return 0.0F;
    }
    bool touching = false;
};

void Deliver(PhysicsReports::ReportKind kind, const PhysicsToken& to, const PhysicsToken& other) {
    // Indexed by ReportKind, so the order must match that enum: TriggerExit is 2 and picks
    // OnTriggerExit.
    static constexpr void (Component::*kCallIns[])(const ContactInfo&) = {
        &Component::OnTriggerEnter, &Component::OnTriggerStay, &Component::OnTriggerExit,
        &Component::OnContactBegin};
    DeliverReport(*to.node, *other.node, kCallIns[static_cast<int>(kind)],
                  [&] { return to.alive && other.alive; });
}

// The closest points of two convex shapes: touching when they are no distance apart.
class ClosestResult final : public btDiscreteCollisionDetectorInterface::Result {
public:
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
        touching = touching || depth <= 0.0F;
    }
    bool touching = false;
};

bool ConvexTouching(const btConvexShape& a, const btTransform& at, const btConvexShape& b,
                    const btTransform& bt) {
    btVoronoiSimplexSolver simplex;
    // GJK measures the gap between separate shapes; this solver supplies the negative distance
    // once they overlap.
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector detector(&a, &b, &simplex, &depth);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = at;
    input.m_transformB = bt;
    ClosestResult result;
    detector.getClosestPoints(input, result, nullptr);
    return result.touching;
}

// Calls `leaf` with each convex piece of the shape (a body's compound holds one per collider) at its
// place; false, at once, when a piece is not convex.
template <typename Leaf>
bool EachConvex(const btCollisionShape& shape, const btTransform& at, Leaf&& leaf) {
    if (shape.isCompound()) {
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            // A child's transform is relative to its compound, so places accumulate: an unrotated
            // body at x = 5 with a child at x = 1 puts the piece at x = 6.
            if (!EachConvex(*compound.getChildShape(i), at * compound.getChildTransform(i), leaf)) {
                // The leaf has already run for the pieces before this one, so a caller must
                // discard what it gathered when the walk fails.
                return false;
            }
        }
        return true;
    }
    if (!shape.isConvex()) {
        return false;
    }
    leaf(static_cast<const btConvexShape&>(shape), at);
    return true;
}

// Whether the two objects touch. Convex pieces are tested pair by pair on the stack: a test through
// the world builds a collision algorithm on the heap each time, and this runs for every overlap of
// every trigger volume each step. Anything else (a triangle mesh) goes through the world.
bool Touching(btCollisionWorld& world, PhysicsEntry& a, PhysicsEntry& b) {
    const btCollisionObject& first = *a.object;
    const btCollisionObject& second = *b.object;
    bool touching = false;
    // The inner walk's result is ignored, so the last EachConvex goes over the second shape again
    // to learn whether all of it is convex. If either shape has a piece that is not, `touching`
    // may be incomplete and the world test decides afresh.
    const bool convex =
        EachConvex(*first.getCollisionShape(), first.getWorldTransform(),
                   [&](const btConvexShape& pieceA, const btTransform& atA) {
                       EachConvex(*second.getCollisionShape(), second.getWorldTransform(),
                                  [&](const btConvexShape& pieceB, const btTransform& atB) {
                                      // Once one pair of pieces touches, the short circuit spares
                                      // the remaining pairs their GJK run.
                                      touching = touching || ConvexTouching(pieceA, atA, pieceB, atB);
                                  });
                   }) &&
        EachConvex(*second.getCollisionShape(), second.getWorldTransform(),
                   [](const btConvexShape&, const btTransform&) {});
    if (convex) {
        return touching;
    }
    TouchCallback touch;
    world.contactPairTest(a.object.get(), b.object.get(), touch);
    return touch.touching;
}

}  // namespace

void PhysicsReports::CollectOverlaps(const std::vector<std::unique_ptr<PhysicsEntry>>& entries,
                                     btCollisionWorld& world) {
    std::vector<Pair>& now = overlapsNow_;
    now.clear();
    for (auto& entry : entries) {
        // The cast to a ghost object below relies on this check of the kind.
        if (entry->kind != Kind::Trigger || entry->IsStale()) {
            continue;
        }
        auto* ghost = static_cast<btGhostObject*>(entry->object.get());
        // The ghost lists objects whose bounding boxes overlap, which makes them candidates only;
        // Touching settles each one.
        for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
            PhysicsEntry* other = PhysicsEntry::Of(ghost->getOverlappingObject(i));
            if (other == nullptr || !other->IsMovable() || !NeedsPair(*entry, *other)) {
                continue;
            }
            // Two moving triggers: the one that joined first reports the pair.
            if (other->kind == Kind::Trigger && entry->IsMovable() && other->id < entry->id) {
                // Between a moving and a fixed trigger the fixed one reports, whatever the ids,
                // since the moving one has already skipped it as not movable.
                continue;
            }
            if (Touching(world, *entry, *other)) {
                now.push_back({entry->id, other->id, entry->token, other->token});
            }
        }
    }
    // Sorting comes first because unique merges only neighbours and the binary searches need the
    // order.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end(), [](const Pair& a, const Pair& b) { return a.SameAs(b); }),
              now.end());
    const auto contains = [](const std::vector<Pair>& set, const Pair& pair) {
        return std::binary_search(set.begin(), set.end(), pair);
    };
    // If the last list was 1-4 and 1-7 and this one is 1-7 and 1-9, the queue gets exit 1-4, enter
    // 1-9 and stay 1-7, in that order.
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
    // The new list becomes the one to compare with next time; the old one is left in the scratch
    // vector for its storage.
    std::swap(overlaps_, now);
}

void PhysicsReports::CollectContacts(btCollisionDispatcher& dispatcher) {
    std::vector<Pair>& now = contactsNow_;
    now.clear();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        // A manifold can remain after its points are gone. Skipping it also guarantees the point 0
        // that is read below.
        if (manifold->getNumContacts() == 0) {
            continue;
        }
        PhysicsEntry* a = PhysicsEntry::Of(manifold->getBody0());
        PhysicsEntry* b = PhysicsEntry::Of(manifold->getBody1());
        if (a == nullptr || b == nullptr || a->IsStale() || b->IsStale() || a->kind == Kind::Trigger ||
            b->kind == Kind::Trigger) {
            continue;
        }
        // The manifold's body order is not a key to rely on. With the smaller id first, 9-3 and
        // 3-9 are both looked up as 3-9.
        if (b->id < a->id) {
            std::swap(a, b);
        }
        Pair pair{a->id, b->id, a->token, b->token};
        float closest = manifold->getContactPoint(0).getDistance();
        for (int p = 1; p < manifold->getNumContacts(); ++p) {
            closest = std::min(closest, manifold->getContactPoint(p).getDistance());
        }
        // A new pair needs a point within 0.001, a known one any point at all. At 0.004 a new pair
        // is ignored, while an old contact lasts and so does not begin again when the gap closes.
        if (closest <= kContactBegins || std::binary_search(contacts_.begin(), contacts_.end(), pair)) {
            now.push_back(std::move(pair));
        }
    }
    std::sort(now.begin(), now.end());
    // Two objects can share several manifolds, and without this the pair would be reported once
    // for each.
    now.erase(std::unique(now.begin(), now.end(), [](const Pair& a, const Pair& b) { return a.SameAs(b); }),
              now.end());
    for (const Pair& pair : now) {
        if (!std::binary_search(contacts_.begin(), contacts_.end(), pair)) {
            reports_.push_back({ReportKind::ContactBegin, pair.firstToken, pair.secondToken});
        }
    }
    std::swap(contacts_, now);
}

void PhysicsReports::Dispatch() {
    std::vector<Report>& queued = delivering_;
    queued.clear();
    // Swapping before the loop means that reports queued by a handler go into `reports_` and leave
    // the vector being walked alone.
    std::swap(queued, reports_);
    for (const Report& report : queued) {
        if (report.first->alive && report.second->alive) {
            Deliver(report.kind, *report.first, *report.second);
        }
        // Checked again because the first delivery may have destroyed either component.
        if (report.first->alive && report.second->alive) {
            Deliver(report.kind, *report.second, *report.first);
        }
    }
    queued.clear();
}

// Erasing keeps the remaining pairs in order, so the lists stay sorted. Reports already queued are
// not removed here; Dispatch skips those with a dead token.
void PhysicsReports::Forget(std::uint64_t id) {
    const auto involves = [id](const Pair& pair) { return pair.first == id || pair.second == id; };
    std::erase_if(overlaps_, involves);
    std::erase_if(contacts_, involves);
}

}  // namespace engine
