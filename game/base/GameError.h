#ifndef GAME_BASE_GAMEERROR_H
#define GAME_BASE_GAMEERROR_H

#include <string>

#include "engine/scene/CallInError.h"

namespace game {

// The game's own two errors ("Task is null", "Slot not exists - N") are thrown as this type. Thrown
// from a call-in it ends only that call-in: the world logs it and the frame goes on.
class GameError : public engine::CallInError {
public:
    explicit GameError(const std::string& message) : engine::CallInError(message) {}
};

}  // namespace game

#endif
