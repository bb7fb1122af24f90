/*
 * Holds a triangle mesh and lends it out: GetShape returns pointers to the member lists, not
 * copies, so a shape must not outlive the collider or be kept across SetMesh.
 */
#include "engine/physics/MeshCollider.h"

namespace engine {

void MeshCollider::DescribeFields(FieldVisitor& fields) {
    Collider::DescribeFields(fields);
    fields("vertices", vertices_);
    fields("triangles", triangles_);
}

ColliderShape MeshCollider::GetShape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Mesh;
    shape.vertices = &vertices_;
    shape.triangles = &triangles_;
    return shape;
}

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    ShapeChanged();
}

}  // namespace engine
