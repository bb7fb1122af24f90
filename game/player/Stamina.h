#ifndef GAME_PLAYER_STAMINA_H
#define GAME_PLAYER_STAMINA_H

#include "engine/scene/Component.h"

namespace game {

class Player;

// What limits sprinting and jumping. Sprinting drains it; standing, crouching and walking refill it at
// their own rates; a jump costs a fixed amount. Running it empty locks sprinting out until it is full
// again. The player's movement state picks the rate each frame.
//
// Content fields: "maxStamina" (100), "regenerationPerIdle" (20), "regenerationPerCrouch" (15),
// "regenerationPerWalk" (10), "spendPerJump" (10), "spendPerSprint" (10), all per second but the jump.
class Stamina final : public engine::Component {
public:
    void DescribeFields(engine::FieldVisitor& fields) override;

    // Stores the player whose state drives the rates and fills the stamina; returns itself.
    Stamina& Init(Player& player);
    // Lockout off, full.
    void Restore();
    // Takes the jump cost when there is that much left; false (nothing taken) otherwise. Never locks out.
    bool TryJump() { return TrySpend(spendPerJump); }
    // Takes `amount` when there is that much left; false (nothing taken) otherwise.
    bool TrySpend(float amount);
    // The full level; the stamina is filled to it.
    void SetMaximum(float amount);
    // The level as a share of the full level.
    float StaminaFillAmount() const { return currentStamina_ / maxStamina; }
    float GetCurrent() const { return currentStamina_; }
    float GetMaximum() const { return maxStamina; }
    // The sprint lockout after running empty; it ends once the level is refilled past full.
    bool IsInRegeneration() const { return isInRegeneration_; }
    // The per-frame gain or loss by the player's state (nothing without a player).
    void Tick(float deltaTime);

    float maxStamina = 100.0F;
    float regenerationPerIdle = 20.0F;
    float regenerationPerCrouch = 15.0F;
    float regenerationPerWalk = 10.0F;
    float spendPerJump = 10.0F;
    float spendPerSprint = 10.0F;

private:
    Player* player_ = nullptr;
    float currentStamina_ = 100.0F;
    bool isInRegeneration_ = false;
};

}  // namespace game

#endif
