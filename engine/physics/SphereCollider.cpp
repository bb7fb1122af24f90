/*
 * Supplies a sphere's radius to the common collider code, which is told through ShapeChanged
 * whenever the radius is set.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

void SphereCollider::DescribeFields(FieldVisitor& fields) {
    Collider::DescribeFields(fields);
    fields("radius", radius_);
}

ColliderShape SphereCollider::GetShape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.radius = radius_;
    return shape;
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

}  // namespace engine
