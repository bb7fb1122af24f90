/*
 * Carries the life cycle that story tasks share. Subscribe resets the count and switches the
 * task's nodes and objects on; AddProgress or a direct call leads to SetCompleted, which switches
 * the completion set off and raises OnCompleted. The manager answers that event by unsubscribing
 * the task and registering its successors. Hint pointers are borrowed from Hints in ShowHints and
 * released in HideHints.
 */
#include "game/tasks/Task.h"

#include "engine/core/Trace.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/monster/PatrolPath.h"
#include "game/tasks/HintPointer.h"
#include "game/tasks/Hints.h"
#include "game/tasks/Tasks.h"
#include "game/world/TaskObject.h"

namespace game {

void Task::DescribeFields(engine::FieldVisitor& fields) {
    fields("taskSceneObjects", taskSceneObjects);
    fields("taskObjects", taskObjects);
    fields("trackableObjects", trackableObjects);
    fields("disableAfterComplete", disableAfterComplete);
    fields("disableObjectsAfterComplete", disableObjectsAfterComplete);
    fields("nextTasks", nextTasks);
    fields("playerSpawn", playerSpawn);
    fields("tvmanPath", tvmanPath);
    fields("required", required);
    fields("objective", objective);
    fields("taskId", taskId);
}

std::optional<std::string> Task::GetFormattedObjective() const {
    return objective + " " + GetProgressString();
}

void Task::SetCompleted() {
    // Fills the counter for tasks completed directly, so 1/3 reads 3/3 afterwards.
    current_ = required;
    completed_ = true;
    SwitchOffCompletionNodes();
    for (const auto& object : disableObjectsAfterComplete) {
        if (object) {
            object->Disable();
        }
    }
    // Raised last because the manager registers the next tasks inside this call, and their
    // Subscribe may switch on nodes that this task has just switched off.
    OnCompleted.Invoke(this);
}

void Task::SwitchOffCompletionNodes() {
    for (const engine::NodeRef& node : disableAfterComplete) {
        if (node) {
            node->SetActive(false);
        }
    }
}

void Task::Subscribe() {
    current_ = 0.0F;
    completed_ = false;
    Enable();
}

void Task::Unsubscribe() {
    HideHints();
}

void Task::Enable() {
    // Lets ShowHints work once more for this subscription.
    isHintUsed_ = false;
    for (const engine::NodeRef& node : taskSceneObjects) {
        if (node) {
            node->SetActive(true);
        }
    }
    for (const auto& object : taskObjects) {
        if (object) {
            object->Enable();
        }
    }
}

void Task::AddProgress() {
    current_ += 1.0F;
    // The HUD is refreshed before the completion check, since completing takes the task off the
    // manager's list. With 3 required, the third call shows 3/3 and then completes.
    if (Tasks* tasks = Tasks::GetInstance()) {
        tasks->UpdateTasksText();
    }
    if (current_ >= required) {
        SetCompleted();
    }
}

void Task::ShowHints() {
    if (isHintUsed_) {
        return;
    }
    // Set before the lookup, so a request made while no Hints instance exists still uses up this
    // subscription's hint.
    isHintUsed_ = true;
    Hints* hints = Hints::GetInstance();
    if (hints == nullptr) {
        return;
    }
    int pointers = 0;
    for (const auto& trackable : trackableObjects) {
        // An object another task already points at keeps its one pointer.
        if (!trackable || !trackable->GetNode().IsActiveInHierarchy() || !trackable->IsTrackingEnabled() ||
            trackable->GetHintPointer() != nullptr) {
            continue;
        }
        HintPointer* pointer = hints->GetHintPointer();
        if (pointer == nullptr) {
            // Without a pointer for this object the rest are not tried; those already linked stay
            // and are counted in the trace.
            break;
        }
        pointer->SetTarget(&trackable->GetNode());
        pointer->CheckVisibility();
        trackable->LinkHintPointer(*pointer);
        ++pointers;
    }
    if (engine::Trace* trace = GetWorld().GetServices().trace) {
        trace->Emit("hints", {{"task", taskId}, {"pointers", pointers}});
    }
}

void Task::HideHints() {
    if (!isHintUsed_) {
        return;
    }
    for (const auto& trackable : trackableObjects) {
        if (trackable) {
            trackable->UnlinkHintPointer();
        }
    }
}

std::string Task::GetProgressString() const {
    // A required amount of 0 means there is no counter to show.
    if (required == 0.0F) {
        return "";
    }
    return std::to_string(static_cast<int>(current_)) + "/" + std::to_string(static_cast<int>(required));
}

std::string Task::GetRequiredString() const {
    return std::to_string(static_cast<int>(required));
}

std::vector<Task*> Task::GetNextTasks() const {
    std::vector<Task*> next;
    for (const auto& task : nextTasks) {
        // Null entries are passed on rather than filtered out, and the manager's RegisterTask
        // throws on them.
        next.push_back(task.get());
    }
    return next;
}

}  // namespace game
