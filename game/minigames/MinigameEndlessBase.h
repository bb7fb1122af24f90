#ifndef GAME_MINIGAMES_MINIGAMEENDLESSBASE_H
#define GAME_MINIGAMES_MINIGAMEENDLESSBASE_H

#include <glm/glm.hpp>

#include "engine/scene/Fields.h"
#include "game/minigames/MinigameBase.h"

namespace game {

// A base for games whose camera sticks to the character instead of easing after it: each frame the
// camera stands on the clamped follow point at once. Its camera fields are its own.
//
// Content fields: those of MinigameBase and "endlessCameraTarget", "endlessGameZone",
// "endlessCameraTransform", "endlessCameraDistanceToCenter", "endlessCameraBounds".
class MinigameEndlessBase : public MinigameBase {
public:
    void DescribeFields(engine::FieldVisitor& fields) override;
    void Enable() override;
    bool Tick(float deltaTime) override;

    engine::NodeRef endlessCameraTarget;
    glm::vec2 endlessGameZone{0.0F};
    engine::NodeRef endlessCameraTransform;
    glm::vec2 endlessCameraDistanceToCenter{0.0F};
    glm::vec2 endlessCameraBounds{0.0F};
};

}  // namespace game

#endif
