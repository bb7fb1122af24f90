#ifndef GAME_MINIGAMES_MINIGAMES_H
#define GAME_MINIGAMES_MINIGAMES_H

#include "engine/scene/Component.h"

namespace game {

// The registry of the screens' minigames; it hands itself to Game when created.
class Minigames final : public engine::Component {
public:
    void OnCreate() override;
};

}  // namespace game

#endif
