/*
 * Turns each puzzle completion event into one step of progress, so with a required amount of 2 the
 * second report completes the task through AddProgress.
 */
#include "game/tasks/SolvePuzzleTask.h"

#include "game/core/Game.h"

namespace game {

void SolvePuzzleTask::Subscribe() {
    if (Game* game = Game::GetInstance()) {
        game->OnPuzzleComplete.Add(this, &SolvePuzzleTask::OnPuzzleComplete);
    }
}

void SolvePuzzleTask::Unsubscribe() {
    if (Game* game = Game::GetInstance()) {
        game->OnPuzzleComplete.Remove(this, &SolvePuzzleTask::OnPuzzleComplete);
    }
}

void SolvePuzzleTask::OnPuzzleComplete() {
    AddProgress();
}

}  // namespace game
