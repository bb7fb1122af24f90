/*
 * Hands a capsule's radius and height to the physics code through GetShape; the setters store the
 * value as given, then call ShapeChanged, which does nothing until the collider has a physics
 * entry.
 */
#include "engine/physics/CapsuleCollider.h"

namespace engine {

void CapsuleCollider::DescribeFields(FieldVisitor& fields) {
    Collider::DescribeFields(fields);
    fields("radius", radius_);
    fields("height", height_);
}

ColliderShape CapsuleCollider::GetShape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.radius = radius_;
    shape.height = height_;
    return shape;
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

}  // namespace engine
