#ifndef ENGINE_PHYSICS_PAIRFILTER_H
#define ENGINE_PHYSICS_PAIRFILTER_H

// Internal to engine/physics: which pairs Bullet tracks and which the step's narrow phase tests.

#include "engine/physics/PhysicsEntry.h"

namespace engine {

// Which pairs Bullet tracks at all: triggers with what moves, and solids where one side is simulated.
// Level pieces never pair with each other, which keeps the pair cache small.
bool NeedsPair(const PhysicsEntry& a, const PhysicsEntry& b);

class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// Trigger volumes are tested after the step by the world itself; the step's narrow phase skips them.
// (Not through the dispatcher's needsCollision: compound shapes ask it for their children in every
// test, our own included.)
void SkipTriggers(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

}  // namespace engine

#endif
