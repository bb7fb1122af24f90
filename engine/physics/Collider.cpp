/*
 * Ties a collider component to its entry in the physics world. Activation attaches it and
 * deactivation detaches it if it has an entry. Changes made without an entry are only stored, to
 * be read on the next attach.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsEntry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/World.h"

namespace engine {

Collider::Collider() : token_(std::make_shared<PhysicsToken>()) {}

Collider::~Collider() {
    // Whoever still shares the token can see that the collider is gone without touching it.
    token_->alive = false;
}

void Collider::DescribeFields(FieldVisitor& fields) {
    DescribeCenter(fields);
    fields("isTrigger", isTrigger_);
}

void Collider::OnActivate() {
    GetWorld().GetPhysics().AttachCollider(*this);
}

void Collider::OnDeactivate() {
    if (entry_ != nullptr) {
        GetWorld().GetPhysics().DetachCollider(*this);
    }
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) {
        return;
    }
    if (entry_ == nullptr) {
        isTrigger_ = trigger;
        return;
    }
    PhysicsWorld& physics = GetWorld().GetPhysics();
    // The flag flips while the collider is out, so DetachCollider still sees the old kind and
    // AttachCollider the new one.
    physics.DetachCollider(*this);
    isTrigger_ = trigger;
    physics.AttachCollider(*this);
}

void Collider::SetCenter(const glm::vec3& center) {
    center_ = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (entry_ != nullptr) {
        GetWorld().GetPhysics().RefreshCollider(*this);
    }
}

RigidBody* Collider::GetAttachedBody() const {
    for (const Node* node = &GetNode(); node != nullptr; node = node->GetParent()) {
        if (auto* body = node->GetComponent<RigidBody>()) {
            return body;
        }
    }
    return nullptr;
}

}  // namespace engine
