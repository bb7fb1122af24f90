#ifndef GAME_TASKS_ENDTASK_H
#define GAME_TASKS_ENDTASK_H

#include "game/tasks/Task.h"

namespace game {

// The way out: entering a task zone completes it and ends the night (the ending the story earned).
class EndTask final : public Task {
public:
    void Subscribe() override;
    void Unsubscribe() override;

private:
    void OnTaskZoneEnter(engine::Node* zone);
};

}  // namespace game

#endif
