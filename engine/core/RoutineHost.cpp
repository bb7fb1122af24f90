#include "engine/core/RoutineHost.h"

#include <utility>

namespace engine {

void RoutineHost::Start(const Step& first, float seconds, Step last) {
    if (first) {
        first();
    }
    waiting_.push_back({seconds, std::move(last)});
}

void RoutineHost::Update(float deltaTime) {
    for (std::size_t i = 0; i < waiting_.size();) {
        waiting_[i].secondsLeft -= deltaTime;
        if (waiting_[i].secondsLeft > 0.0F) {
            ++i;
            continue;
        }
        due_.push_back(std::move(waiting_[i].last));
        waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Run after the list is settled: a last step may start another routine.
    for (Step& step : due_) {
        if (step) {
            step();
        }
    }
    due_.clear();
}

}  // namespace engine
