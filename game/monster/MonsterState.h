#ifndef GAME_MONSTER_MONSTERSTATE_H
#define GAME_MONSTER_MONSTERSTATE_H

#include <cstdint>

namespace game {

// What the TV man is doing.
enum class MonsterState : std::int32_t { Idle = 0, Patroling = 1, Chasing = 2, Stunned = 3, Jumpscare = 4 };

}  // namespace game

#endif
