/*
 * Opens Mia's minigame from a screen, shows a storyboard dialogue in it and then returns the
 * player to the game. OnInteract hides the HUD and virtual input and begins the transition,
 * OnFocus starts the dialogue, and OnEnd undoes what OnInteract hid.
 */
#include "game/world/ScreenWithMia.h"

#include "game/core/Game.h"
#include "game/cutscenes/Storyboard.h"
#include "game/minigames/MinigameBase.h"
#include "game/minigames/Minigames.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/ui/GameUI.h"

namespace game {

void ScreenWithMia::DescribeFields(engine::FieldVisitor& fields) {
    ScreenWithMinigame::DescribeFields(fields);
    fields("dialogueName", dialogueName);
}

void ScreenWithMia::OnStart() {
    ScreenWithMinigame::OnStart();
    tip = kTip;
    if (!IsArmed()) {
        DisableTrigger();
    }
}

bool ScreenWithMia::OnInteract(Player& player) {
    if (player.IsInMinigame()) {
        return false;
    }
    const Game* game = Game::GetInstance();
    Minigames* registry = game != nullptr ? game->GetMinigames() : nullptr;
    MinigameBase* mia = registry != nullptr ? registry->GetMiaMinigame() : nullptr;
    // The minigame is looked up before anything is hidden, so a failed interaction leaves the
    // player's screen as it was.
    if (mia == nullptr) {
        return false;
    }
    // OnEnd gets no player passed in and relies on this pointer.
    connectedPlayer_ = &player;
    if (GameUI* hud = player.GetHud()) {
        hud->Hide();
    }
    if (PlayerInput* input = player.GetInput()) {
        input->HideVirtualInput(false);
    }
    SetMinigame(mia);
    mia->Enable();
    ShowMinigamePicture(*mia);
    mia->BeginTransitionIn(player, *this);
    return true;
}

void ScreenWithMia::OnFocus() {
    Storyboard* storyboard = Storyboard::GetInstance();
    // Without a storyboard no callback would come, so the minigame is ended at once.
    if (storyboard == nullptr) {
        OnEnd();
        return;
    }
    // The callback captures this, so the screen must still exist when the dialogue ends.
    storyboard->Show(dialogueName, [this] { OnEnd(); });
}

void ScreenWithMia::OnEnd() {
    Player* player = connectedPlayer_;
    if (player == nullptr) {
        return;
    }
    if (MinigameBase* linked = player->GetLinkedMinigame()) {
        linked->ForceExit(false);
    }
    if (GameUI* hud = player->GetHud()) {
        hud->Show();
    }
    if (PlayerInput* input = player->GetInput()) {
        input->ShowVirtualInput(false);
    }
}

}  // namespace game
