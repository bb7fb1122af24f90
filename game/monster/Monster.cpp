#include "game/monster/Monster.h"

#include "engine/core/Trace.h"
#include "engine/scene/World.h"

namespace game {

void Monster::Init() {
    chasing_ = false;
    stunTime_ = 0.0F;
    patrolIndex_ = 0;
}

void Monster::Enable() {
    enabled_ = true;
}

void Monster::Disable() {
    enabled_ = false;
    chasing_ = false;
}

void Monster::Tick(float deltaTime) {
    if (stunTime_ > 0.0F) {
        stunTime_ -= deltaTime;
    }
}

void Monster::OnFixedUpdate() {}

void Monster::BeginChase(Player& player, float chaseTime) {
    (void)player;
    if (!enabled_) {
        return;
    }
    if (!chasing_) {
        GetWorld().GetTrace().Emit("monster_state", {{"to", "Chase"}});
    }
    chasing_ = true;
    chaseTime_ = chaseTime;
}

void Monster::EndChase() {
    chasing_ = false;
}

void Monster::Stun(float seconds) {
    stunTime_ = seconds;
}

void Monster::InitPatrolPath() {
    patrolIndex_ = 0;
}

}  // namespace game
