#ifndef GAME_TASKS_TASKS_H
#define GAME_TASKS_TASKS_H

#include <vector>

#include "engine/scene/Component.h"
#include "game/base/Singleton.h"

namespace game {

class Data;
class Task;

// The task manager: the table of every story task by id, the current tasks, the move to the next
// tasks on completion, the save points and the HUD's objective text.
class Tasks final : public engine::Component, public Singleton<Tasks> {
public:
    // Registering one of these during play writes the save.
    static bool IsSavePoint(int taskId);

    void DescribeFields(engine::FieldVisitor& fields) override { fields("tasks", tasks); }
    void OnCreate() override { RegisterInstance(); }

    // A clean manager for a new run.
    void Init(Data& data);
    // Listens for bought hints.
    void Subscribe();
    // Drops every current task (each unsubscribed) and stops listening for hints.
    void Unsubscribe();

    // Makes tasks[id] current. Throws GameError("Task is null") for an id without a task.
    void RegisterTask(int id, bool inGame);
    // Makes the task current: saves first at a save point during play, then subscribes it, follows its
    // completion, points the monster at its patrol path and refreshes the HUD. Throws
    // GameError("Task is null") for nullptr.
    void RegisterTask(Task* task, bool inGame);
    // The completion step: the task leaves and its next tasks are registered in order.
    void SetCompleted(Task* task);
    // Rebuilds the HUD's task text from the current tasks.
    void UpdateTasksText();
    // The HUD text of the given tasks, in order.
    static std::string BuildTasksText(const std::vector<Task*>& current);

    const std::vector<Task*>& GetCurrentTasks() const { return currentTasks_; }
    // The task with that id, or nullptr when the table has none there.
    Task* GetTask(int id) const;
    std::size_t GetTaskCount() const { return tasks.size(); }

    std::vector<engine::ComponentRef<Task>> tasks;

private:
    void OnHintsShow();

    std::vector<Task*> currentTasks_;
    Data* data_ = nullptr;
};

}  // namespace game

#endif
