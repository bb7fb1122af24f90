/*
 * Counts interactions with objects whose extra data equals kTag; AddProgress calls the overridden
 * SetCompleted once the required amount is reached.
 */
#include "game/tasks/TurnOnElectricityTask.h"

#include "game/core/Game.h"
#include "game/core/Sounds.h"
#include "game/world/IInteractable.h"

namespace game {

void TurnOnElectricityTask::Subscribe() {
    Task::Subscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnInteract.Add(this, &TurnOnElectricityTask::OnInteract);
    }
}

void TurnOnElectricityTask::Unsubscribe() {
    Task::Unsubscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnInteract.Remove(this, &TurnOnElectricityTask::OnInteract);
    }
}

void TurnOnElectricityTask::SetCompleted() {
    // The sound is started before the base call, which raises OnCompleted and brings in the next
    // tasks.
    if (Sounds* sounds = Sounds::GetInstance()) {
        sounds->PlayBlackout();
    }
    Task::SetCompleted();
}

void TurnOnElectricityTask::OnInteract(IInteractable* interactable) {
    if (interactable != nullptr && interactable->ExtraData() == kTag) {
        AddProgress();
    }
}

}  // namespace game
