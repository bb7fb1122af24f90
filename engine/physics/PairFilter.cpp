/*
 * Filters collision pairs in two stages. PairFilter maps Bullet's proxies to entries and lets
 * NeedsPair decide whether the pair is tracked; SkipTriggers then keeps tracked pairs with a
 * trigger out of contact generation.
 */
#include "engine/physics/PairFilter.h"

namespace engine {

using Kind = PhysicsEntry::Kind;

bool NeedsPair(const PhysicsEntry& a, const PhysicsEntry& b) {
    if (a.IsStale() || b.IsStale()) {
        return false;
    }
    // Entries of one owner, such as a body and its riders, never pair; two null owners do not
    // count as the same.
    if (a.owner != nullptr && a.owner == b.owner) {
        return false;
    }
    const bool triggerA = a.kind == Kind::Trigger;
    const bool triggerB = b.kind == Kind::Trigger;
    if (triggerA && triggerB) {
        return a.IsMovable() || b.IsMovable();
    }
    if (triggerA) {
        return b.IsMovable();
    }
    if (triggerB) {
        return a.IsMovable();
    }
    return a.dynamic || b.dynamic;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const PhysicsEntry* entryA = PhysicsEntry::Of(a);
    const PhysicsEntry* entryB = PhysicsEntry::Of(b);
    // A proxy without an entry pairs with everything.
    return entryA == nullptr || entryB == nullptr || NeedsPair(*entryA, *entryB);
}

void SkipTriggers(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->hasContactResponse() && b->hasContactResponse()) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    }
}

}  // namespace engine
