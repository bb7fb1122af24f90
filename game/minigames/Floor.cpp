/*
 * Moves a storey between hanging, falling and landed by switching its collider and body and by
 * tagging its node. OnCreate caches the parts that Link and Revoke then use unchecked, so it must
 * run first. After Link, contacts lead to Settle, whose tag IsLanded reads and the next storey's
 * contact tests for.
 */
#include "game/minigames/Floor.h"

#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/scene/Node.h"
#include "game/minigames/DrunkBuilder.h"

namespace game {

void Floor::OnCreate() {
    _transform = &GetNode();
    _collider = GetNode().GetComponent<engine::Collider2D>();
    _rigidbody = GetNode().GetComponent<engine::RigidBody2D>();
    if (_collider != nullptr) {
        _collider->SetEnabled(false);
    }
    if (_rigidbody != nullptr) {
        _rigidbody->SetSimulated(false);
    }
}

void Floor::Link(DrunkBuilder& game) {
    minigame = &game;
    _collider->SetEnabled(true);
    _rigidbody->SetMass(1.0F);
    _rigidbody->SetLinearDrag(0.0F);
    _rigidbody->SetSimulated(true);
}

void Floor::Revoke() {
    _collider->SetEnabled(false);
    _rigidbody->SetSimulated(false);
    _rigidbody->SetMass(1.0F);
    _rigidbody->SetLinearDrag(0.0F);
    _transform->SetLocalScale(glm::vec3(1.0F));
    // On its hook: a hanging storey sits where the hook is.
    _transform->SetLocalPosition(glm::vec3(0.0F));
    _transform->SetActive(true);
}

// The tag is the whole landing state, so a node already tagged "Finish" reads as landed without a
// contact.
bool Floor::IsLanded() const {
    return _transform != nullptr && _transform->CompareTag(kFinishTag);
}

glm::vec2 Floor::GetVelocity() const {
    return _rigidbody != nullptr ? _rigidbody->GetVelocity() : glm::vec2(0.0F);
}

void Floor::Settle() {
    _rigidbody->SetMass(kLandedMass);
    _rigidbody->SetLinearDrag(kLandedDrag);
    _transform->SetTag(kFinishTag);
}

void Floor::OnContactBegin2D(const engine::ContactInfo& contact) {
    if (isDamaged_ || contact.other == nullptr || _rigidbody == nullptr) {
        return;
    }
    if (contact.other->CompareTag(kRespawnTag)) {
        Settle();
        // Set before calling out, so further contacts return at the top and cannot reach OnDamage
        // again.
        isDamaged_ = true;
        if (minigame != nullptr) {
            minigame->OnDamage();
        }
    } else if (contact.other->CompareTag(kFinishTag)) {
        // Later contacts may repeat this; Settle writes the same constants each time.
        Settle();
    }
}

}  // namespace game
