/*
 * Listens to the game's interaction event while current and completes on the first object whose
 * extra data equals kTag; a null object or another tag leaves it waiting.
 */
#include "game/tasks/PlayFloppyTask.h"

#include "game/core/Game.h"
#include "game/world/IInteractable.h"

namespace game {

void PlayFloppyTask::Subscribe() {
    Task::Subscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnInteract.Add(this, &PlayFloppyTask::OnInteract);
    }
}

void PlayFloppyTask::Unsubscribe() {
    Task::Unsubscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnInteract.Remove(this, &PlayFloppyTask::OnInteract);
    }
}

void PlayFloppyTask::OnInteract(IInteractable* interactable) {
    if (interactable != nullptr && interactable->ExtraData() == kTag) {
        SetCompleted();
    }
}

}  // namespace game
