/*
 * Finds the lowest id among the current tasks.
 */
#include "game/world/RunStart.h"

#include "game/tasks/Task.h"
#include "game/tasks/Tasks.h"

namespace game {

int RunStartTaskId() {
    const Tasks* tasks = Tasks::GetInstance();
    if (tasks == nullptr) {
        return -1;
    }
    int lowest = -1;
    for (const Task* task : tasks->GetCurrentTasks()) {
        // A negative lowest means none taken yet: ids 7, 4, 9 give 7, then 4.
        if (lowest < 0 || task->GetTaskID() < lowest) {
            lowest = task->GetTaskID();
        }
    }
    return lowest;
}

}  // namespace game
