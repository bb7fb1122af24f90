#ifndef GAME_MINIGAMES_BALL_H
#define GAME_MINIGAMES_BALL_H

#include <memory>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "game/minigames/Trail.h"

namespace engine {
class Node;
class RigidBody2D;
}  // namespace engine

namespace game {

// The lucky claw's ball: it hangs from the claw with its physics off, or falls with it on, trailing a
// line (the first LineRenderer among its children). Its node needs a RigidBody2D; both are refused at
// load when missing.
class Ball final : public engine::Component {
public:
    // A dropped ball slower than this for kStuckTime seconds has come to rest on something.
    static constexpr float kRestSpeed = 0.05F;
    static constexpr float kStuckTime = 1.0F;
    static constexpr float kNudgeSpeed = 1.0F;

    Ball();
    ~Ball() override;

    // Takes its node and body, makes the trail and puts it on the ball.
    void OnCreate() override;

    // Physics off: the ball hangs where it is, keeping the speed it had for Unfreeze.
    void Freeze();
    // Physics on again, at the speed it was frozen with.
    void Unfreeze();
    // Let go: below `root` (the play area's root, whose 2D world moves it), where it is, falling.
    void Launch(engine::Node& root);
    // Back on `root` (the claw's hanging point): physics off, still, at the point, the trail on it.
    void Revoke(engine::Node& root);
    // The trail follows the ball; a ball that stopped short of the zones is nudged on.
    void Tick(float deltaTime);

    bool IsFalling() const;
    glm::vec2 GetVelocity() const;
    const Trail& GetTrail() const { return *trail; }

    engine::RigidBody2D* _rigidbody = nullptr;
    engine::Node* _transform = nullptr;
    std::unique_ptr<Trail> trail;

private:
    void NudgeWhenStuck(float deltaTime);

    glm::vec2 frozenVelocity_{0.0F};
    float restingTime_ = 0.0F;
    float nudgeDirection_ = 1.0F;
};

}  // namespace game

#endif
