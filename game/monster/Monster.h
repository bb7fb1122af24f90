#ifndef GAME_MONSTER_MONSTER_H
#define GAME_MONSTER_MONSTER_H

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "game/monster/MonsterState.h"

namespace engine {
class Node;
}

namespace game {

class PatrolPath;
class Player;

// The TV man. This holds what the game controller arms for a run: whether he is in play, the patrol
// path he walks, a chase he was sent on and a stun. His senses, movement and states come with the
// monster's own work.
class Monster final : public engine::Component {
public:
    // Until the mind lands, a stun ends standing and a chase walks at this speed.
    static constexpr float kChaseSpeed = 4.0F;

    void Init();
    void Enable();
    void Disable();
    bool IsEnabled() const { return enabled_; }

    void Tick(float deltaTime);
    void OnFixedUpdate();

    // Chase the player for `chaseTime` seconds; 0 means the monster's own base time, 9999 or more is
    // endless.
    void BeginChase(Player& player, float chaseTime);
    void EndChase();
    bool IsChasing() const { return chasing_; }
    // The agent's speed (when the node has one) for the chase under way.
    void SetChasingSpeed(float speed);
    void Stun(float seconds);
    float GetStunTime() const { return stunTime_; }

    void SetPatrolPath(PatrolPath* path) { patrolPath_ = path; }
    PatrolPath* GetPatrolPath() const { return patrolPath_; }
    void InitPatrolPath();
    // Each change of state goes to the trace.
    void SetState(MonsterState state);
    MonsterState GetState() const { return state_; }
    void SetPosition(const glm::vec3& position);
    glm::vec3 GetPosition() const;
    // Takes the position and rotation of `other`.
    void SetTransform(const engine::Node& other);

private:
    bool enabled_ = false;
    bool chasing_ = false;
    float chaseTime_ = 0.0F;
    float stunTime_ = 0.0F;
    MonsterState state_ = MonsterState::Idle;
    std::size_t patrolIndex_ = 0;
    PatrolPath* patrolPath_ = nullptr;
};

}  // namespace game

#endif
