#include "game/monster/Impulse.h"

#include "game/core/Game.h"
#include "game/player/Player.h"

namespace game {

void Impulse::OnActivate() {
    Game* game = Game::GetInstance();
    // Switched on with no run under way (as the scene loads), there is no view to shake.
    if (Player* player = game == nullptr ? nullptr : game->GetPlayer()) {
        player->Shake(force, duration);
    }
}

}  // namespace game
