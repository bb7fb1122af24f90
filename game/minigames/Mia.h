#ifndef GAME_MINIGAMES_MIA_H
#define GAME_MINIGAMES_MIA_H

#include "game/minigames/MinigameBase.h"

namespace game {

// Mia on her monitor: a minigame without a game. Her name shows as the title on every visit, while the
// screen plays her dialogue.
class Mia final : public MinigameBase {
public:
    void Enable() override;
    bool IsGame() const override { return false; }
};

}  // namespace game

#endif
