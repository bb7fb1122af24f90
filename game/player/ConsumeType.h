#ifndef GAME_PLAYER_CONSUMETYPE_H
#define GAME_PLAYER_CONSUMETYPE_H

namespace game {

// What using the item in hands does.
enum class ConsumeType { None = 0, Soda = 1, StunItem = 2 };

}  // namespace game

#endif
