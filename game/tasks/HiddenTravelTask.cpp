/*
 * Completes when a task zone is entered while it is subscribed. It doesn't look at which zone that
 * was, so the moment of subscribing decides what counts.
 */
#include "game/tasks/HiddenTravelTask.h"

#include "game/core/Game.h"

namespace game {

void HiddenTravelTask::Subscribe() {
    Task::Subscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnTaskZoneEnter.Add(this, &HiddenTravelTask::OnTaskZoneEnter);
    }
}

void HiddenTravelTask::Unsubscribe() {
    Task::Unsubscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnTaskZoneEnter.Remove(this, &HiddenTravelTask::OnTaskZoneEnter);
    }
}

void HiddenTravelTask::OnTaskZoneEnter(engine::Node* zone) {
    (void)zone;
    SetCompleted();
}

}  // namespace game
