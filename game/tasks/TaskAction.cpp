/*
 * Applies content-wired steps to nodes in list order; a step with no target or an unknown action
 * does nothing.
 */
#include "game/tasks/TaskAction.h"

#include "engine/animation/Timeline.h"
#include "engine/scene/Node.h"

namespace game {

void TaskAction::Run() const {
    if (!target) {
        return;
    }
    if (action == "activate") {
        target->SetActive(true);
    } else if (action == "deactivate") {
        target->SetActive(false);
    } else if (action == "play") {
        // The node is switched on before its timeline plays; without a Timeline component, "play"
        // amounts to "activate".
        target->SetActive(true);
        if (auto* timeline = target->GetComponent<engine::Timeline>()) {
            timeline->Play();
        }
    }
}

void TaskAction::RunAll(const std::vector<TaskAction>& actions) {
    for (const TaskAction& step : actions) {
        step.Run();
    }
}

}  // namespace game
