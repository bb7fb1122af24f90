#ifndef GAME_MINIGAMES_COMPLEXCHARACTERCOLLIDER_H
#define GAME_MINIGAMES_COMPLEXCHARACTERCOLLIDER_H

#include "game/minigames/CharacterCollider.h"

namespace game {

// A character that keeps getting hurt while it stays inside a "MinigameDamage" trigger: OnDamage every
// physics step of the stay, besides the one on entering.
class ComplexCharacterCollider final : public CharacterCollider {
public:
    void OnTriggerStay2D(const engine::ContactInfo& contact) override;
};

}  // namespace game

#endif
