/*
 * Passes the input a minigame suggests to the player's input handlers, once a tick. Each Tick
 * looks up the current player, input and linked minigame afresh, then either feeds the wanted move
 * and jump or lets go of the controls. Feed remembers what it last sent, so that Release undoes
 * just that.
 */
#include "game/minigames/ScriptedMinigamePlayer.h"

#include "game/core/Game.h"
#include "game/minigames/MinigameBase.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"

namespace game {

ScriptedMinigamePlayer::~ScriptedMinigamePlayer() {
    Stop();
}

void ScriptedMinigamePlayer::Start() {
    if (Game* game = Game::GetInstance()) {
        game->AddTickable(*this);
    }
}

void ScriptedMinigamePlayer::Stop() {
    if (!IsTicking()) {
        return;
    }
    Release();
    if (Game* game = Game::GetInstance()) {
        game->RemoveTickable(*this);
    }
}

void ScriptedMinigamePlayer::Tick(float deltaTime) {
    (void)deltaTime;
    const Game* game = Game::GetInstance();
    Player* player = game != nullptr ? game->GetPlayer() : nullptr;
    PlayerInput* input = player != nullptr ? player->GetInput() : nullptr;
    MinigameBase* minigame = player != nullptr ? player->GetLinkedMinigame() : nullptr;
    // Has to run before any Release below, which would otherwise call the old input through fed_.
    if (input != fed_) {
        // A new run's player: the old one's input is gone with it.
        fed_ = nullptr;
        lastMove_ = glm::vec2(0.0F);
        jumpHeld_ = false;
    }
    // The link must hold on both sides: the player names the minigame and the minigame names this
    // player.
    if (input == nullptr || minigame == nullptr || minigame->GetPlayer() != player) {
        Release();
        return;
    }
    const MinigameInput wanted = minigame->GetScriptedInput(aim_ == Aim::Lose);
    Feed(*input, wanted.move, wanted.jump);
}

void ScriptedMinigamePlayer::Feed(PlayerInput& input, glm::vec2 move, bool jump) {
    fed_ = &input;
    if (move != lastMove_) {
        input.OnMove(move);
        lastMove_ = move;
    }
    // A press, then a release the next frame, as a button gives them.
    if (jumpHeld_) {
        // A jump wanted in this frame waits for the next one: wanted three frames in a row, it
        // gives press, release, press.
        input.OnJump(false);
        jumpHeld_ = false;
    } else if (jump) {
        input.OnJump(true);
        jumpHeld_ = true;
    }
}

void ScriptedMinigamePlayer::Release() {
    if (fed_ == nullptr) {
        return;
    }
    if (lastMove_ != glm::vec2(0.0F)) {
        fed_->OnMove(glm::vec2(0.0F));
    }
    if (jumpHeld_) {
        fed_->OnJump(false);
    }
    lastMove_ = glm::vec2(0.0F);
    jumpHeld_ = false;
    fed_ = nullptr;
}

}  // namespace game
