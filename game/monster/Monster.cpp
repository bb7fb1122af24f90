#include "game/monster/Monster.h"

#include "engine/core/Trace.h"
#include "engine/navigation/NavAgent.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace game {
namespace {

const char* StateName(MonsterState state) {
    switch (state) {
        case MonsterState::Patroling:
            return "Patroling";
        case MonsterState::Chasing:
            return "Chasing";
        case MonsterState::Stunned:
            return "Stunned";
        case MonsterState::Jumpscare:
            return "Jumpscare";
        case MonsterState::Idle:
        default:
            return "Idle";
    }
}

}  // namespace

void Monster::Init() {
    chasing_ = false;
    stunTime_ = 0.0F;
    patrolIndex_ = 0;
}

void Monster::Enable() {
    enabled_ = true;
    SetState(MonsterState::Patroling);
}

void Monster::Disable() {
    enabled_ = false;
    chasing_ = false;
    stunTime_ = 0.0F;
    SetState(MonsterState::Idle);
}

void Monster::Tick(float deltaTime) {
    if (stunTime_ <= 0.0F) {
        return;
    }
    stunTime_ -= deltaTime;
    if (stunTime_ <= 0.0F && state_ == MonsterState::Stunned) {
        SetState(MonsterState::Idle);
    }
}

void Monster::OnFixedUpdate() {}

void Monster::BeginChase(Player& player, float chaseTime) {
    (void)player;
    if (!enabled_) {
        return;
    }
    chasing_ = true;
    chaseTime_ = chaseTime;
    stunTime_ = 0.0F;
    SetState(MonsterState::Chasing);
    SetChasingSpeed(kChaseSpeed);
}

void Monster::EndChase() {
    chasing_ = false;
}

void Monster::SetChasingSpeed(float speed) {
    if (auto* agent = GetNode().GetComponent<engine::NavAgent>()) {
        agent->SetSpeed(speed);
    }
}

void Monster::Stun(float seconds) {
    stunTime_ = seconds;
    SetState(MonsterState::Stunned);
}

void Monster::SetState(MonsterState state) {
    if (state == state_) {
        return;
    }
    state_ = state;
    GetWorld().GetTrace().Emit("monster_state", {{"to", StateName(state)}});
}

void Monster::SetPosition(const glm::vec3& position) {
    GetNode().SetWorldPosition(position);
}

glm::vec3 Monster::GetPosition() const {
    return GetNode().GetWorldPosition();
}

void Monster::SetTransform(const engine::Node& other) {
    GetNode().SetWorldPose(other.GetWorldPosition(), other.GetWorldRotation());
}

void Monster::InitPatrolPath() {
    patrolIndex_ = 0;
}

}  // namespace game
