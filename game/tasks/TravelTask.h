#ifndef GAME_TASKS_TRAVELTASK_H
#define GAME_TASKS_TRAVELTASK_H

#include "game/tasks/Task.h"
#include "game/tasks/TaskAction.h"

namespace game {

// Getting somewhere: entering a task zone completes it. Then its content-wired steps run (a scene
// that starts, a door that shows).
//
// Content fields: those of Task and "afterComplete" (a list of TaskAction).
class TravelTask final : public Task {
public:
    void DescribeFields(engine::FieldVisitor& fields) override {
        Task::DescribeFields(fields);
        fields("afterComplete", afterComplete);
    }
    void Subscribe() override;
    void Unsubscribe() override;

    std::vector<TaskAction> afterComplete;

private:
    void OnTaskZoneEnter(engine::Node* zone);
};

}  // namespace game

#endif
