#ifndef GAME_TASKS_TASK_H
#define GAME_TASKS_TASK_H

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/monster/PatrolPath.h"
#include "game/world/TaskObject.h"

namespace game {

// One story task: what the HUD asks of the player, what is switched on while it is current and off
// when it completes, and which tasks follow. Concrete tasks wait for one game event each.
class Task : public engine::Component {
public:
    void DescribeFields(engine::FieldVisitor& fields) override;

    // The HUD line: objective, a space and the progress; nullopt keeps the task out of the HUD.
    virtual std::optional<std::string> GetFormattedObjective() const;
    // Progress to the full amount, the completion objects off, then OnCompleted.
    virtual void SetCompleted();
    // Starts counting from 0 and arms the task's objects; subclasses then listen to their event.
    virtual void Subscribe();
    // Takes the hint pointers back; subclasses also stop listening.
    virtual void Unsubscribe();

    // Switches off the nodes that go with the task's completion (its zone among them).
    void SwitchOffCompletionNodes();
    // Points hint pointers at the trackable objects (once per registration).
    void ShowHints();

    // "" without a counter, otherwise "current/required" with both truncated to integers.
    std::string GetProgressString() const;
    std::string GetRequiredString() const;

    const std::string& GetObjective() const { return objective; }
    float GetCurrent() const { return current_; }
    float GetRequired() const { return required; }
    int GetTaskID() const { return taskId; }
    std::vector<Task*> GetNextTasks() const;
    engine::Node* GetPlayerSpawnPoint() const { return playerSpawn.get(); }
    PatrolPath* GetPatrolPath() const { return tvmanPath.get(); }
    float GetProgress() const { return current_ / required; }
    bool IsHintUsed() const { return isHintUsed_; }
    // Completed since it was last subscribed.
    bool IsCompleted() const { return completed_; }

    engine::Event<Task*> OnCompleted;

    std::vector<engine::NodeRef> taskSceneObjects;
    std::vector<engine::ComponentRef<TaskObject>> taskObjects;
    std::vector<engine::ComponentRef<TrackableBase>> trackableObjects;
    std::vector<engine::NodeRef> disableAfterComplete;
    std::vector<engine::ComponentRef<TaskObject>> disableObjectsAfterComplete;
    std::vector<engine::ComponentRef<Task>> nextTasks;
    engine::NodeRef playerSpawn;
    engine::ComponentRef<PatrolPath> tvmanPath;
    float required = 0.0F;
    std::string objective;
    int taskId = 0;

protected:
    void Enable();
    // Counting tasks: one more, the HUD refreshed, and completion at the required amount.
    void AddProgress();
    void SetCurrent(float value) { current_ = value; }
    // For a task that completes in its own way rather than through SetCompleted.
    void MarkCompleted() { completed_ = true; }

private:
    void HideHints();

    float current_ = 0.0F;
    bool isHintUsed_ = false;
    bool completed_ = false;
};

}  // namespace game

#endif
