/*
 * Counts minigame wins from the game's event and completes at the required count, either at once
 * or after a dialogue. OnMinigameComplete raises the count and refreshes the task text; at the
 * goal it hands control to the storyboard, whose callback runs OnDialogueEnd to bring back the
 * virtual input, release a linked minigame and complete.
 */
#include "game/tasks/CompleteMinigamesTask.h"

#include "game/core/Game.h"
#include "game/cutscenes/Storyboard.h"
#include "game/minigames/MinigameBase.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/tasks/Tasks.h"

namespace game {

void CompleteMinigamesTask::Subscribe() {
    Task::Subscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnMinigameComplete.Add(this, &CompleteMinigamesTask::OnMinigameComplete);
    }
}

void CompleteMinigamesTask::Unsubscribe() {
    Task::Unsubscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnMinigameComplete.Remove(this, &CompleteMinigamesTask::OnMinigameComplete);
    }
}

void CompleteMinigamesTask::OnMinigameComplete() {
    SetCurrent(GetCurrent() + 1.0F);
    if (Tasks* tasks = Tasks::GetInstance()) {
        tasks->UpdateTasksText();
    }
    // With 3 required, the first and second wins stop here and the third goes on.
    if (GetCurrent() < GetRequired()) {
        return;
    }
    Storyboard* storyboard = Storyboard::GetInstance();
    // Without a name or a storyboard no callback would ever come to complete the task, so it
    // completes here.
    if (dialogueName.empty() || storyboard == nullptr) {
        SetCompleted();
        return;
    }
    // A win while the dialogue shows must not show it again.
    if (Game* game = Game::GetInstance()) {
        game->OnMinigameComplete.Remove(this, &CompleteMinigamesTask::OnMinigameComplete);
    }
    storyboard->Show(dialogueName, [this] { OnDialogueEnd(); });
}

void CompleteMinigamesTask::OnDialogueEnd() {
    Game* game = Game::GetInstance();
    Player* player = game == nullptr ? nullptr : game->GetPlayer();
    if (player != nullptr && player->GetInput() != nullptr) {
        player->GetInput()->ShowVirtualInput(true);
    }
    // The won minigame's screen may still hold the view: it lets go now.
    if (player != nullptr) {
        if (MinigameBase* linked = player->GetLinkedMinigame()) {
            linked->ForceExit(false);
        }
    }
    SetCompleted();
}

}  // namespace game
