/*
 * Counts interactions with objects that carry kTag, and plays the aftermath when a completed run
 * is unsubscribed. IsCompleted must already hold by the time Unsubscribe runs, or the blackout,
 * the grid failure and the closing lines are all skipped.
 */
#include "game/tasks/ConnectTvTask.h"

#include "engine/scene/Node.h"
#include "game/core/Game.h"
#include "game/core/Sounds.h"
#include "game/ui/Subtitles.h"
#include "game/world/IInteractable.h"

namespace game {

void ConnectTvTask::Subscribe() {
    Task::Subscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnInteract.Add(this, &ConnectTvTask::OnInteract);
    }
}

void ConnectTvTask::Unsubscribe() {
    Task::Unsubscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnInteract.Remove(this, &ConnectTvTask::OnInteract);
    }
    // The grid fails because the last set went in, not because a run was left.
    if (!IsCompleted()) {
        return;
    }
    if (Sounds* sounds = Sounds::GetInstance()) {
        sounds->PlayBlackout();
    }
    // Sound, node and subtitles are checked one by one, so a missing one doesn't hold back the
    // others.
    if (gridFailure) {
        gridFailure->SetActive(true);
    }
    if (Subtitles* subtitles = Subtitles::GetInstance()) {
        subtitles->Show({{"It seems like electricity grid couldn't stand it.", 2.0F},
                         {"It looks like something is loading her above its limits", 3.0F}});
    }
}

void ConnectTvTask::OnInteract(IInteractable* interactable) {
    if (interactable != nullptr && interactable->ExtraData() == kTag) {
        AddProgress();
    }
}

}  // namespace game
