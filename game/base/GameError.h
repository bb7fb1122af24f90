#ifndef GAME_BASE_GAMEERROR_H
#define GAME_BASE_GAMEERROR_H

#include <stdexcept>
#include <string>

namespace game {

// The game's own two errors ("Task is null", "Slot not exists - N") are thrown as this type.
class GameError : public std::runtime_error {
public:
    explicit GameError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace game

#endif
