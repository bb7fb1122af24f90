#ifndef GAME_MINIGAMES_FLOOR_H
#define GAME_MINIGAMES_FLOOR_H

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {
class Collider2D;
class Node;
class RigidBody2D;
}  // namespace engine

namespace game {

class DrunkBuilder;

// One storey of the drunk builder's tower. It hangs on the crane's hook without physics and touching
// nothing; let go, it falls as a 2D body. Landing on the foundation or on a landed storey ("Finish") it
// grows heavy and sluggish so the tower settles, and becomes "Finish" itself for the storeys that come
// after. Reaching the ground ("Respawn") costs the game a life, once, however often it bounces.
//
// Its node needs a RigidBody2D and a Collider2D; the game refuses a storey template without them.
class Floor final : public engine::Component {
public:
    static constexpr const char* kFinishTag = "Finish";
    static constexpr const char* kRespawnTag = "Respawn";
    static constexpr float kLandedMass = 10.0F;
    static constexpr float kLandedDrag = 1.0F;

    // Takes its node, collider and body, and hangs.
    void OnCreate() override;
    void OnContactBegin2D(const engine::ContactInfo& contact) override;

    // Let go from the hook: a falling body that reports to `minigame`.
    void Link(DrunkBuilder& minigame);
    // Reports to nobody any more (a storey cleared away with its level).
    void Unlink() { minigame = nullptr; }
    // Back to hanging: no collisions, no simulation, mass 1, no drag, unscaled, at its hook, active.
    void Revoke();

    bool IsDamaged() const { return isDamaged_; }
    // It came to rest on something, the ground included.
    bool IsLanded() const;
    bool IsComplete() const { return _transform != nullptr && _collider != nullptr && _rigidbody != nullptr; }
    glm::vec2 GetVelocity() const;
    engine::Node& GetTransform() const { return *_transform; }

    engine::Node* _transform = nullptr;
    engine::Collider2D* _collider = nullptr;
    engine::RigidBody2D* _rigidbody = nullptr;
    DrunkBuilder* minigame = nullptr;

private:
    void Settle();

    bool isDamaged_ = false;
};

}  // namespace game

#endif
