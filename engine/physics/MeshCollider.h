#ifndef ENGINE_PHYSICS_MESHCOLLIDER_H
#define ENGINE_PHYSICS_MESHCOLLIDER_H

#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// A triangle mesh for level pieces a box does not fit (ramps, stairs in one piece). It never moves with
// a rigid body: on a body's node it stays a separate collider that follows the node. Triangles whose
// indices fall outside the vertex list are skipped with one warning.
class MeshCollider final : public Collider {
public:
    // Content fields: those of Collider, "vertices" (list of vec3, in the node's units) and
    // "triangles" (list of ints, three vertex indices per triangle).
    void DescribeFields(FieldVisitor& fields) override;
    ColliderShape GetShape() const override;

    const std::vector<glm::vec3>& GetVertices() const { return vertices_; }
    const std::vector<int>& GetTriangles() const { return triangles_; }
    void SetMesh(std::vector<glm::vec3> vertices, std::vector<int> triangles);

private:
    std::vector<glm::vec3> vertices_;
    std::vector<int> triangles_;
};

}  // namespace engine

#endif
