/*
 * Gives a collider a box shape, built from the stored size on each request, and announces a new
 * size after storing it.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::DescribeFields(FieldVisitor& fields) {
    Collider::DescribeFields(fields);
    fields("size", size_);
}

ColliderShape BoxCollider::GetShape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.size = size_;
    return shape;
}

void BoxCollider::SetSize(const glm::vec3& size) {
    size_ = size;
    ShapeChanged();
}

}  // namespace engine
