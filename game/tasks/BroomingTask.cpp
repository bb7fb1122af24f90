/*
 * Counts interactions with objects that carry kTag and speaks subtitle lines at both ends of the
 * run. Subscribe hooks OnInteract to the game's event, matching objects go on to AddProgress, and
 * Unsubscribe takes the handler off again before it decides whether to speak.
 */
#include "game/tasks/BroomingTask.h"

#include "game/core/Game.h"
#include "game/ui/Subtitles.h"
#include "game/world/IInteractable.h"

namespace game {

void BroomingTask::Subscribe() {
    Task::Subscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnInteract.Add(this, &BroomingTask::OnInteract);
    }
    if (Subtitles* subtitles = Subtitles::GetInstance()) {
        subtitles->Show({{"So much work to do... And it's just a beginning...", 3.0F},
                         {"Where is everyone?", 2.0F},
                         {"Ugh... it's not that important, I have work to do", 3.0F}});
    }
}

void BroomingTask::Unsubscribe() {
    Task::Unsubscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnInteract.Remove(this, &BroomingTask::OnInteract);
    }
    // Only a swept store leads the player on to the TVs; a run left half way says nothing.
    if (!IsCompleted()) {
        return;
    }
    if (Subtitles* subtitles = Subtitles::GetInstance()) {
        subtitles->Show({{"Who unplugged all the TVs? Next time I need to punish them...", 3.0F},
                         {"I don't know how I am going to do it.", 2.0F},
                         {"I guess it's illegal", 1.5F}});
    }
}

void BroomingTask::OnInteract(IInteractable* interactable) {
    // The event also reports objects that have nothing to do with this task, so they are told
    // apart by their extra data.
    if (interactable != nullptr && interactable->ExtraData() == kTag) {
        AddProgress();
    }
}

}  // namespace game
