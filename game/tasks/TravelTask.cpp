/*
 * Completes on entry to any task zone, since the zone itself is not compared with anything, then
 * runs the content-wired steps.
 */
#include "game/tasks/TravelTask.h"

#include "game/core/Game.h"

namespace game {

void TravelTask::Subscribe() {
    Task::Subscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnTaskZoneEnter.Add(this, &TravelTask::OnTaskZoneEnter);
    }
}

void TravelTask::Unsubscribe() {
    Task::Unsubscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnTaskZoneEnter.Remove(this, &TravelTask::OnTaskZoneEnter);
    }
}

void TravelTask::OnTaskZoneEnter(engine::Node* zone) {
    (void)zone;
    SetCompleted();
    // By now the manager has registered the next tasks, so these steps act on top of what those
    // switched on.
    TaskAction::RunAll(afterComplete);
}

}  // namespace game
