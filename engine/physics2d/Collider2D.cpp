/*
 * Holds the settings of the 2D colliders and passes changes on to the physics world they are in.
 * The world sets and clears world_, so a null there means there is nothing to rebuild or leave.
 * Setters store the value before calling ShapeChanged, because the rebuild reads it back through
 * the getters and GetShape.
 */
#include "engine/physics2d/Collider2D.h"

#include <algorithm>

#include "engine/physics2d/Collider2DToken.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/scene/Fields.h"

namespace engine {

Collider2D::Collider2D() : token_(std::make_shared<Collider2DToken>()) {}

Collider2D::~Collider2D() {
    token_->alive = false;
    if (world_ != nullptr) {
        world_->Leave(*this);
    }
}

void Collider2D::DescribeFields(FieldVisitor& fields) {
    fields("offset", offset_);
    fields("isTrigger", isTrigger_);
}

void Collider2D::OnActivate() {
    // Set before joining, since reports find the collider's node through the token.
    token_->node = &GetNode();
    PhysicsWorld2D* world = PhysicsWorld2D::Above(GetNode());
    // A world that is not running yet gathers the colliders below it in its own OnActivate.
    if (world != nullptr && world->IsRunning()) {
        world->Join(*this);
    }
}

void Collider2D::OnDeactivate() {
    if (world_ != nullptr) {
        world_->Leave(*this);
    }
}

void Collider2D::SetTrigger(bool trigger) {
    if (isTrigger_ != trigger) {
        isTrigger_ = trigger;
        ShapeChanged();
    }
}

void Collider2D::SetOffset(const glm::vec2& offset) {
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::ShapeChanged() {
    if (world_ != nullptr) {
        world_->Rebuild(*this);
    }
}

void BoxCollider2D::DescribeFields(FieldVisitor& fields) {
    Collider2D::DescribeFields(fields);
    fields("size", size_);
}

Collider2DShape BoxCollider2D::GetShape() const {
    Collider2DShape shape;
    shape.kind = Collider2DShape::Kind::Box;
    shape.size = size_;
    return shape;
}

void BoxCollider2D::SetSize(const glm::vec2& size) {
    size_ = size;
    ShapeChanged();
}

void CircleCollider2D::DescribeFields(FieldVisitor& fields) {
    Collider2D::DescribeFields(fields);
    fields("radius", radius_);
}

Collider2DShape CircleCollider2D::GetShape() const {
    Collider2DShape shape;
    shape.kind = Collider2DShape::Kind::Circle;
    shape.radius = radius_;
    return shape;
}

void CircleCollider2D::SetRadius(float radius) {
    // Negative radii become 0, for which the world still builds a circle of radius 0.005.
    radius_ = std::max(radius, 0.0F);
    ShapeChanged();
}

}  // namespace engine
