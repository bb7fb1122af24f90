#ifndef GAME_TASKS_HIDEINOFFICETASK_H
#define GAME_TASKS_HIDEINOFFICETASK_H

#include "game/tasks/Task.h"

namespace game {

// Hiding from the TV man: entering the zone covers the screen with "A little while later...", and
// behind it the task completes: the office goes dark, the chase ends and the monster starts the next
// task's patrol from the first point of this task's path.
class HideInOfficeTask final : public Task {
public:
    static constexpr const char* kLaterText = "A little while later...";
    static constexpr float kCoverSeconds = 0.2F;
    static constexpr float kHoldSeconds = 2.0F;

    void Subscribe() override;
    void Unsubscribe() override;
    void SetCompleted() override;

private:
    void OnTaskZoneEnter(engine::Node* zone);
};

}  // namespace game

#endif
