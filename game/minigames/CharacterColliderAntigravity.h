#ifndef GAME_MINIGAMES_CHARACTERCOLLIDERANTIGRAVITY_H
#define GAME_MINIGAMES_CHARACTERCOLLIDERANTIGRAVITY_H

#include "game/minigames/CharacterCollider.h"

namespace game {

// The gravity runner's character: besides the triggers, a solid bump into something tagged
// "MinigameObstacle" is reported (OnCharacterCollide).
class CharacterColliderAntigravity final : public CharacterCollider {
public:
    void OnContactBegin2D(const engine::ContactInfo& contact) override;
};

}  // namespace game

#endif
