#include "game/tasks/SaveMiaTask.h"

#include "engine/core/Trace.h"
#include "engine/scene/World.h"
#include "game/core/Game.h"
#include "game/tasks/Tasks.h"
#include "game/ui/Subtitles.h"
#include "game/world/IInteractable.h"

namespace game {

void SaveMiaTask::Subscribe() {
    Task::Subscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnInteract.Add(this, &SaveMiaTask::OnInteract);
    }
}

void SaveMiaTask::Unsubscribe() {
    Task::Unsubscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnInteract.Remove(this, &SaveMiaTask::OnInteract);
    }
}

void SaveMiaTask::SetCompleted() {
    MarkCompleted();
    if (Subtitles* subtitles = Subtitles::GetInstance()) {
        subtitles->Show("Well, get into the PDA...", 2.0F);
    }
    Tasks* tasks = Tasks::GetInstance();
    if (tasks == nullptr) {
        return;
    }
    // The tasks set aside take their zones with them: any task zone completes the end task, so a zone
    // of the run left on the way would end the night at the warehouse's door, not the back door.
    for (Task* setAside : tasks->GetCurrentTasks()) {
        if (setAside != this) {
            setAside->SwitchOffCompletionNodes();
        }
    }
    // Unsubscribe empties the current list, this task with it; take the next one first.
    const std::vector<Task*> next = GetNextTasks();
    tasks->Unsubscribe();
    GetWorld().GetTrace().Emit("task_completed", {{"id", GetTaskID()}});
    if (!next.empty() && next.front() != nullptr) {
        tasks->RegisterTask(next.front(), true);
    }
    if (Game* game = Game::GetInstance()) {
        game->SetEndingType(1);
    }
}

void SaveMiaTask::OnInteract(IInteractable* interactable) {
    if (interactable != nullptr && interactable->ExtraData() == kTag) {
        SetCompleted();
    }
}

}  // namespace game
