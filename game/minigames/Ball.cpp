/*
 * Switches a ball between hanging and falling by turning its body's simulation off and on, while
 * Tick keeps the trail and the stuck check going. OnCreate has to run first: the other methods use
 * the node, body and trail it sets without checking them. Launch and Revoke also change the ball's
 * parent, whereas Freeze and Unfreeze leave it in place and carry its speed across in
 * frozenVelocity_.
 */
#include "game/minigames/Ball.h"

#include <string>

#include "engine/content/ContentError.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Node.h"

namespace game {
namespace {

void Refuse(const engine::Node& node, const std::string& what) {
    throw engine::ContentError("scenes/" + node.GetSceneName() + ".json", node.GetPath() + "/Ball",
                               "the ball has no " + what);
}

}  // namespace

Ball::Ball() = default;
Ball::~Ball() = default;

void Ball::OnCreate() {
    _transform = &GetNode();
    _rigidbody = _transform->GetComponent<engine::RigidBody2D>();
    if (_rigidbody == nullptr) {
        Refuse(*_transform, "RigidBody2D");
    }
    engine::LineRenderer* line = _transform->GetComponentInChildren<engine::LineRenderer>(true);
    if (line == nullptr) {
        Refuse(*_transform, "LineRenderer among its children for its trail");
    }
    trail = std::make_unique<Trail>(*line);
    trail->Reset(_transform->GetWorldPosition());
}

void Ball::Freeze() {
    // Read while the body is still simulated, so that Unfreeze gives back the speed from before
    // the stop.
    frozenVelocity_ = _rigidbody->GetVelocity();
    _rigidbody->SetSimulated(false);
}

void Ball::Unfreeze() {
    _rigidbody->SetSimulated(true);
    _rigidbody->SetVelocity(frozenVelocity_);
    frozenVelocity_ = glm::vec2(0.0F);
}

void Ball::Launch(engine::Node& root) {
    _transform->SetParent(&root, true);
    frozenVelocity_ = glm::vec2(0.0F);
    restingTime_ = 0.0F;
    _rigidbody->SetSimulated(true);
}

void Ball::Revoke(engine::Node& root) {
    _rigidbody->SetSimulated(false);
    _rigidbody->SetVelocity(glm::vec2(0.0F));
    frozenVelocity_ = glm::vec2(0.0F);
    restingTime_ = 0.0F;
    _transform->SetParent(&root, false);
    _transform->SetLocalPosition(glm::vec3(0.0F));
    // Comes last because it needs the world position that the new parent and the zero offset have
    // just set.
    trail->Reset(_transform->GetWorldPosition());
}

void Ball::Tick(float deltaTime) {
    trail->UpdatePositions(_transform->GetWorldPosition(), deltaTime);
    NudgeWhenStuck(deltaTime);
}

bool Ball::IsFalling() const {
    return _rigidbody->IsSimulated();
}

glm::vec2 Ball::GetVelocity() const {
    return _rigidbody->GetVelocity();
}

void Ball::NudgeWhenStuck(float deltaTime) {
    // Only the zones bring a ball back, so one balanced on a peg's top (or asleep on a ledge) would
    // hold the game up for good; a push sideways, the other way each time, sends it on.
    if (!_rigidbody->IsSimulated() || !_rigidbody->IsInWorld()) {
        restingTime_ = 0.0F;
        return;
    }
    const glm::vec2 velocity = _rigidbody->GetVelocity();
    // Compares squares, which spares a root: 0.05 squared is 0.0025, so a velocity of (0.03,
    // 0.03), 0.0018 when squared, counts as resting.
    if (glm::dot(velocity, velocity) > kRestSpeed * kRestSpeed) {
        restingTime_ = 0.0F;
        return;
    }
    restingTime_ += deltaTime;
    if (restingTime_ < kStuckTime) {
        return;
    }
    // The clock starts over, so a ball that stays put is pushed once per kStuckTime: first with
    // (1, 1), then with (-1, 1).
    restingTime_ = 0.0F;
    _rigidbody->SetVelocity({kNudgeSpeed * nudgeDirection_, kNudgeSpeed});
    nudgeDirection_ = -nudgeDirection_;
}

}  // namespace game
