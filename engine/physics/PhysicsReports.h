#ifndef ENGINE_PHYSICS_PHYSICSREPORTS_H
#define ENGINE_PHYSICS_PHYSICSREPORTS_H

// Internal to engine/physics: the trigger and contact reports of each step.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsEntry.h"

namespace engine {

// Finds, after each step, which trigger overlaps began, lasted and ended and which contacts began,
// and hands them out later (PhysicsWorld's class comment says in which order and to whom).
class PhysicsReports {
public:
    // An overlap of a trigger volume with something it reports, or a contact of two solids.
    struct Pair {
        std::uint64_t first = 0;
        std::uint64_t second = 0;
        std::shared_ptr<PhysicsToken> firstToken;
        std::shared_ptr<PhysicsToken> secondToken;

        bool operator<(const Pair& other) const {
            return first != other.first ? first < other.first : second < other.second;
        }
        bool SameAs(const Pair& other) const { return first == other.first && second == other.second; }
    };

    enum class ReportKind { TriggerEnter, TriggerStay, TriggerExit, ContactBegin };

    struct Report {
        ReportKind kind;
        std::shared_ptr<PhysicsToken> first;
        std::shared_ptr<PhysicsToken> second;
    };

    // Compares every trigger's overlaps with the last step's and queues exits, enters and stays.
    void CollectOverlaps(const std::vector<std::unique_ptr<PhysicsEntry>>& entries, btCollisionWorld& world);
    // Queues a contact for every pair of solids that touched for the first time.
    void CollectContacts(btCollisionDispatcher& dispatcher);
    // Delivers what is queued, to both sides, while both are still there.
    void Dispatch();
    // The entry left: its overlaps and contacts end without reports.
    void Forget(std::uint64_t id);

private:
    std::vector<Pair> overlaps_;  // sorted
    std::vector<Pair> contacts_;  // sorted
    std::vector<Report> reports_;
    // Kept between steps with their room, so that a steady step allocates nothing.
    std::vector<Pair> overlapsNow_;
    std::vector<Pair> contactsNow_;
    std::vector<Report> delivering_;
};

}  // namespace engine

#endif
