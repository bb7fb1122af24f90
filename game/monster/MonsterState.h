#ifndef GAME_MONSTER_MONSTERSTATE_H
#define GAME_MONSTER_MONSTERSTATE_H

#include <cstdint>

namespace game {

// What the TV man is doing. Idle is also his state while he is switched off.
enum class MonsterState : std::int32_t { Idle = 0, Patroling = 1, Chasing = 2, Stunned = 3, Jumpscare = 4 };

// The state's name as the trace writes it ("Idle", "Patroling", ...); "Idle" for any other value.
constexpr const char* MonsterStateName(MonsterState state) {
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

}  // namespace game

#endif
