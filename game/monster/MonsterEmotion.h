#ifndef GAME_MONSTER_MONSTEREMOTION_H
#define GAME_MONSTER_MONSTEREMOTION_H

#include <cstdint>

namespace game {

// The face the TV man's screen shows; each names a clip of the screen's clip player.
enum class MonsterEmotion : std::int32_t { Idle = 0, Attention = 1, Chase = 2, ChaseEnd = 3, Stun = 4 };

}  // namespace game

#endif
