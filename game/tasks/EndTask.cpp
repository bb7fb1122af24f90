/*
 * Listens for task zones while subscribed; on entry it completes the task first and then ends the
 * game. The zone passed in is ignored, so whichever one fires the event counts.
 */
#include "game/tasks/EndTask.h"

#include "game/core/Game.h"

namespace game {

void EndTask::Subscribe() {
    Task::Subscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnTaskZoneEnter.Add(this, &EndTask::OnTaskZoneEnter);
    }
}

void EndTask::Unsubscribe() {
    Task::Unsubscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnTaskZoneEnter.Remove(this, &EndTask::OnTaskZoneEnter);
    }
}

void EndTask::OnTaskZoneEnter(engine::Node* zone) {
    (void)zone;
    SetCompleted();
    if (Game* game = Game::GetInstance()) {
        game->EndGame();
    }
}

}  // namespace game
