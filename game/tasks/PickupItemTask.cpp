/*
 * Waits for the game's item pickup event and completes on the first item whose id equals itemId;
 * the manager then unsubscribes this task while that event is still being raised.
 */
#include "game/tasks/PickupItemTask.h"

#include "game/core/Game.h"
#include "game/player/ItemObject.h"

namespace game {

void PickupItemTask::Subscribe() {
    Task::Subscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnItemPickup.Add(this, &PickupItemTask::OnItemPickup);
    }
}

void PickupItemTask::Unsubscribe() {
    Task::Unsubscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnItemPickup.Remove(this, &PickupItemTask::OnItemPickup);
    }
}

void PickupItemTask::OnItemPickup(const ItemObject* item) {
    if (item != nullptr && item->id == itemId) {
        SetCompleted();
    }
}

}  // namespace game
