/*
 * Holds one stamina level that the player's movement state raises or lowers on each tick, and that
 * TrySpend lowers in whole amounts. Init has to run before the first Tick, which reads the state
 * through the stored player. The lockout flag is only reported through IsInRegeneration; it
 * changes neither the rates nor what TrySpend allows.
 */
#include "game/player/Stamina.h"

#include "engine/core/Assert.h"
#include "game/player/Player.h"

namespace game {

void Stamina::DescribeFields(engine::FieldVisitor& fields) {
    fields("maxStamina", maxStamina);
    fields("regenerationPerIdle", regenerationPerIdle);
    fields("regenerationPerCrouch", regenerationPerCrouch);
    fields("regenerationPerWalk", regenerationPerWalk);
    fields("spendPerJump", spendPerJump);
    fields("spendPerSprint", spendPerSprint);
}

Stamina& Stamina::Init(Player& player) {
    player_ = &player;
    currentStamina_ = maxStamina;
    return *this;
}

void Stamina::Restore() {
    isInRegeneration_ = false;
    currentStamina_ = maxStamina;
}

bool Stamina::TrySpend(float amount) {
    if (currentStamina_ < amount) {
        return false;
    }
    currentStamina_ -= amount;
    return true;
}

// Leaves the lockout flag as it is; if it was set, the next refilling tick passes the maximum and
// clears it.
void Stamina::SetMaximum(float amount) {
    maxStamina = amount;
    currentStamina_ = amount;
}

void Stamina::Tick(float deltaTime) {
    NS_ASSERT(player_ != nullptr, "Stamina::Tick before Init: the player ticks it only after Init");
    switch (player_->GetState()) {
        case Player::PlayerState::Idle:
            currentStamina_ += regenerationPerIdle * deltaTime;
            break;
        case Player::PlayerState::Crouch:
            currentStamina_ += regenerationPerCrouch * deltaTime;
            break;
        case Player::PlayerState::Walk:
            currentStamina_ += regenerationPerWalk * deltaTime;
            break;
        case Player::PlayerState::Sprint:
            currentStamina_ -= spendPerSprint * deltaTime;
            if (currentStamina_ <= 0.0F) {
                isInRegeneration_ = true;
            }
            break;
    }
    // Strictly above, so landing exactly on the maximum keeps a lockout until the next gain: 99.9
    // plus 20 × 0.016 is 100.22, which ends it and is cut to 100.
    if (currentStamina_ > maxStamina) {
        isInRegeneration_ = false;
        currentStamina_ = maxStamina;
    }
}

}  // namespace game
