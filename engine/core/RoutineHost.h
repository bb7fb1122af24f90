#ifndef ENGINE_CORE_ROUTINEHOST_H
#define ENGINE_CORE_ROUTINEHOST_H

#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

// Timed routines run by an owner object: each routine does its first step at once when started, then
// waits its seconds and does its last step (which may be empty) as the owner's Update carries it past
// the wait. The owner advances the host from its per-frame work, so routines run on the owner's thread
// and clock, and end with it: routines still waiting when the host goes are dropped unrun.
class RoutineHost {
public:
    using Step = std::function<void()>;

    // Runs `first` now, and `last` once `seconds` have passed in Update.
    void Start(const Step& first, float seconds, Step last);
    void Update(float deltaTime);
    // Routines still waiting.
    std::size_t WaitingCount() const { return waiting_.size(); }
    void StopAll() { waiting_.clear(); }

private:
    struct Routine {
        float secondsLeft = 0.0F;
        Step last;
    };
    std::vector<Routine> waiting_;
    std::vector<Step> due_;
};

}  // namespace engine

#endif
