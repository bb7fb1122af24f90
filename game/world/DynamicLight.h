#ifndef GAME_WORLD_DYNAMICLIGHT_H
#define GAME_WORLD_DYNAMICLIGHT_H

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/base/ITickable.h"

namespace engine {
class Light;
}

namespace game {

class Player;

// A lamp that is dim by the player and bright away from them: each tick its intensity is the distance
// from the lamp to the player's camera, clamped to [minLight, maxLight]. It follows each run's new
// player and rests while there is none.
//
// Content fields: "_light", "minLight" (0), "maxLight" (10).
class DynamicLight final : public engine::Component, public ITickable {
public:
    // Out of line: the references below are made where their types are complete.
    DynamicLight();
    ~DynamicLight() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Refuses a dynamic light without its light.
    void OnCreate() override;
    // Remembers its position; follows the game's player, or waits for one.
    void OnStart() override;
    void Tick(float deltaTime) override;

    const engine::Node* GetTarget() const { return target_; }

    engine::ComponentRef<engine::Light> _light;
    float minLight = 0.0F;
    float maxLight = 10.0F;

private:
    void OnPlayerInit(Player* player);
    void Follow(Player* player);

    engine::Node* target_ = nullptr;
    glm::vec3 position_{0.0F};
};

}  // namespace game

#endif
