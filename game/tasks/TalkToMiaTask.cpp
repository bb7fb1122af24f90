/*
 * Completes when a dialogue ends, unless a storyboard was already present at Subscribe, in which
 * case the first end is ignored.
 */
#include "game/tasks/TalkToMiaTask.h"

#include "game/core/Game.h"

namespace game {

void TalkToMiaTask::Subscribe() {
    Task::Subscribe();
    if (Game* game = Game::GetInstance()) {
        skipShowing_ = game->GetStoryboard() != nullptr;
        game->OnDialogueComplete.Add(this, &TalkToMiaTask::OnDialogueComplete);
    }
}

void TalkToMiaTask::Unsubscribe() {
    Task::Unsubscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnDialogueComplete.Remove(this, &TalkToMiaTask::OnDialogueComplete);
    }
}

void TalkToMiaTask::OnDialogueComplete() {
    if (skipShowing_) {
        // Spent after one use, so the next dialogue end completes the task.
        skipShowing_ = false;
        return;
    }
    SetCompleted();
}

}  // namespace game
