#ifndef GAME_CUTSCENES_STORYBOARD_H
#define GAME_CUTSCENES_STORYBOARD_H

#include "engine/scene/Component.h"

namespace game {

// A dialogue cutscene. While one is linked to Game the world stands still and only it is advanced.
class Storyboard final : public engine::Component {
public:
    void Tick(float deltaTime) { (void)deltaTime; }
};

}  // namespace game

#endif
