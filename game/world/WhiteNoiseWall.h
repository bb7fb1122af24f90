#ifndef GAME_WORLD_WHITENOISEWALL_H
#define GAME_WORLD_WHITENOISEWALL_H

#include <glm/glm.hpp>
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace game {

class Player;

// A wall of white noise that grows stronger as the player comes near: each frame its material's
// "_Amount" is 1 at 5 units, 0 at 15, and goes on past both (it is not clamped). It follows the
// player of the run under way; with no run it rests at 0.
//
// Content fields: "_renderer" (the wall's mesh renderer; its own material instance is driven).
class WhiteNoiseWall final : public engine::Component {
public:
    // Out of line: the references below are made where their types are complete.
    WhiteNoiseWall();
    ~WhiteNoiseWall() override;

    // The amount for a player that far from the wall.
    static float AmountForDistance(float distance);

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Refuses a wall without its renderer.
    void OnCreate() override;
    // Remembers its position and takes its renderer's own material.
    void OnStart() override;
    void OnFrame(float dt) override;

    float GetAmount() const { return amount_; }

    engine::ComponentRef<engine::MeshRenderer> _renderer;

private:
    void Write(float amount);

    glm::vec3 position_{0.0F};
    std::shared_ptr<engine::Material> material_;
    float amount_ = 0.0F;
    bool written_ = false;
};

}  // namespace game

#endif
