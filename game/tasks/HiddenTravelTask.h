#ifndef GAME_TASKS_HIDDENTRAVELTASK_H
#define GAME_TASKS_HIDDENTRAVELTASK_H

#include "game/tasks/Task.h"

namespace game {

// A zone on the way that only marks progress: entering a task zone completes it, and the HUD never
// lists it.
class HiddenTravelTask final : public Task {
public:
    std::optional<std::string> GetFormattedObjective() const override { return std::nullopt; }
    void Subscribe() override;
    void Unsubscribe() override;

private:
    void OnTaskZoneEnter(engine::Node* zone);
};

}  // namespace game

#endif
