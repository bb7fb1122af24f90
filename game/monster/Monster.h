#ifndef GAME_MONSTER_MONSTER_H
#define GAME_MONSTER_MONSTER_H

#include "engine/scene/Component.h"

namespace game {

class PatrolPath;
class Player;

// The TV man. This holds what the game controller arms for a run: whether he is in play, the patrol
// path he walks, a chase he was sent on and a stun. His senses, movement and states come with the
// monster's own work.
class Monster final : public engine::Component {
public:
    // Patrol state number for SetState.
    static constexpr int kPatrolling = 1;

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
    void Stun(float seconds);
    float GetStunTime() const { return stunTime_; }

    void SetPatrolPath(PatrolPath* path) { patrolPath_ = path; }
    PatrolPath* GetPatrolPath() const { return patrolPath_; }
    void InitPatrolPath();
    void SetState(int state) { state_ = state; }
    int GetState() const { return state_; }

private:
    bool enabled_ = false;
    bool chasing_ = false;
    float chaseTime_ = 0.0F;
    float stunTime_ = 0.0F;
    int state_ = 0;
    std::size_t patrolIndex_ = 0;
    PatrolPath* patrolPath_ = nullptr;
};

}  // namespace game

#endif
