#include "game/minigames/Minigames.h"

#include "game/core/Game.h"

namespace game {

void Minigames::OnCreate() {
    if (Game* game = Game::GetInstance()) {
        game->RegisterMinigames(*this);
    }
}

}  // namespace game
