/*
 * Keeps the list of current tasks and moves the story along it. RegisterTask adds a task and
 * listens to its OnCompleted; when that is raised, SetCompleted drops the task and registers its
 * successors, which continue the chain the same way. The HUD text and the hint requests read the
 * same list, so registration order decides which task comes first on screen and which one gets the
 * hints.
 */
#include "game/tasks/Tasks.h"

#include <algorithm>

#include "engine/core/Trace.h"
#include "engine/scene/World.h"
#include "game/base/GameError.h"
#include "game/core/Game.h"
#include "game/monster/Monster.h"
#include "game/monster/PatrolPath.h"
#include "game/player/Player.h"
#include "game/tasks/Task.h"
#include "game/ui/TaskWindow.h"

namespace game {

bool Tasks::IsSavePoint(int taskId) {
    return taskId == 5 || taskId == 9 || taskId == 14 || taskId == 18 || taskId == 22;
}

void Tasks::Init(Data& data) {
    data_ = &data;
    // Clears tasks left from an earlier run and removes the hint handler before Subscribe adds it,
    // so it is not registered twice.
    Unsubscribe();
    Subscribe();
}

void Tasks::Subscribe() {
    if (Game* game = Game::GetInstance()) {
        game->OnHintsShow.Add(this, &Tasks::OnHintsShow);
    }
}

void Tasks::Unsubscribe() {
    if (Game* game = Game::GetInstance()) {
        game->OnHintsShow.Remove(this, &Tasks::OnHintsShow);
    }
    // The list is emptied before the tasks are told, so the loop walks a private copy and code
    // called from it finds no current tasks.
    const std::vector<Task*> current = std::move(currentTasks_);
    currentTasks_.clear();
    for (Task* task : current) {
        task->Unsubscribe();
        task->OnCompleted.Remove(this, &Tasks::SetCompleted);
    }
}

Task* Tasks::GetTask(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= tasks.size()) {
        return nullptr;
    }
    return tasks[static_cast<std::size_t>(id)].get();
}

void Tasks::RegisterTask(int id, bool inGame) {
    RegisterTask(GetTask(id), inGame);
}

void Tasks::RegisterTask(Task* task, bool inGame) {
    if (task == nullptr) {
        throw GameError("Task is null");
    }
    Game* game = Game::GetInstance();
    // The save is made before the task joins the list and arms its objects. Passing false for
    // inGame registers a save point task without writing a save.
    if (inGame && IsSavePoint(task->GetTaskID()) && game != nullptr) {
        game->PerformSave(*task);
    }
    currentTasks_.push_back(task);
    GetWorld().GetTrace().Emit("task_registered", {{"id", task->GetTaskID()}});
    task->Subscribe();
    task->OnCompleted.Add(this, &Tasks::SetCompleted);
    PatrolPath* path = task->GetPatrolPath();
    // A path needs at least two points to be handed over; otherwise this call leaves the monster's
    // path alone.
    if (path != nullptr && path->GetPointCount() > 1 && game != nullptr && game->GetMonster() != nullptr) {
        game->GetMonster()->SetPatrolPath(*path);
    }
    UpdateTasksText();
}

void Tasks::SetCompleted(Task* task) {
    task->OnCompleted.Remove(this, &Tasks::SetCompleted);
    task->Unsubscribe();
    std::erase(currentTasks_, task);
    GetWorld().GetTrace().Emit("task_completed", {{"id", task->GetTaskID()}});
    // Successors register as in play, so reaching a save point through the chain writes the save.
    for (Task* next : task->GetNextTasks()) {
        RegisterTask(next, true);
    }
}

std::string Tasks::BuildTasksText(const std::vector<Task*>& current) {
    std::string text;
    for (std::size_t i = 0; i < current.size(); ++i) {
        // The size tag goes in once, before the second entry, and is not closed, so it covers all
        // later lines. Objectives "A 0/2" and "B 1/3" give "A 0/2<br><size=75%>- B 1/3<br>". It is
        // added even when the second task has no HUD line.
        if (i == 1) {
            text += "<size=75%>";
        }
        const std::optional<std::string> objective = current[i]->GetFormattedObjective();
        if (!objective) {
            continue;
        }
        if (i != 0) {
            text += "- ";
        }
        text += *objective + "<br>";
    }
    return text;
}

void Tasks::UpdateTasksText() {
    Game* game = Game::GetInstance();
    Player* player = game == nullptr ? nullptr : game->GetPlayer();
    TaskWindow* window = player == nullptr ? nullptr : player->GetTaskWindow();
    if (window != nullptr) {
        window->SetText(BuildTasksText(currentTasks_));
    }
}

void Tasks::OnHintsShow() {
    if (!currentTasks_.empty()) {
        // Only the most recently registered task shows its hints.
        currentTasks_.back()->ShowHints();
    }
}

}  // namespace game
