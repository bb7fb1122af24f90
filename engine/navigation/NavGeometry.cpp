/*
 * Gathers the level's fixed solid colliders as one list of world-space triangles for a navmesh
 * build. CollectStaticGeometry walks the node tree from each root, filters the colliders and adds
 * each as a box or a mesh. All shapes share one vertex list, so each addition shifts its own
 * indices by the number of vertices already there.
 */
#include "engine/navigation/NavGeometry.h"

#include <algorithm>
#include <array>

#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// The twelve triangles of a box's six faces, over corners numbered by their x, y and z bits, wound
// counter-clockwise seen from outside.
constexpr std::array<int, 36> kBoxTriangles = {
    0, 1, 3, 0, 3, 2,  // -x
    4, 6, 7, 4, 7, 5,  // +x
    0, 4, 5, 0, 5, 1,  // -y
    2, 3, 7, 2, 7, 6,  // +y
    0, 2, 6, 0, 6, 4,  // -z
    1, 5, 7, 1, 7, 3,  // +z
};

bool MovesWithSomething(const Collider& collider) {
    if (collider.GetAttachedBody() != nullptr) {
        return true;
    }
    // The search starts at the collider's own node and climbs to the root, so a collider on a
    // child of a character counts as moving with it.
    for (const Node* up = &collider.GetNode(); up != nullptr; up = up->GetParent()) {
        if (up->GetComponent<CharacterCapsule>() != nullptr) {
            return true;
        }
    }
    return false;
}

void AddCollider(NavGeometry& geometry, const Collider& collider) {
    const ColliderShape shape = collider.GetShape();
    const glm::mat4 toWorld = collider.GetNode().GetLocalToWorld();
    switch (shape.kind) {
        case ColliderShape::Kind::Box:
            geometry.AddBox(toWorld, collider.GetCenter(), shape.size);
            break;
        case ColliderShape::Kind::Sphere:
            geometry.AddBox(toWorld, collider.GetCenter(), glm::vec3(2.0F * shape.radius));
            break;
        case ColliderShape::Kind::Capsule: {
            // A capsule is never shorter than its two round ends: with radius 0.5 and height 0.6
            // the box is 1 high, not 0.6. The box stands along the collider's local y axis.
            const float height = std::max(shape.height, 2.0F * shape.radius);
            geometry.AddBox(toWorld, collider.GetCenter(),
                            {2.0F * shape.radius, height, 2.0F * shape.radius});
            break;
        }
        case ColliderShape::Kind::Mesh:
            // Mesh vertices are used as they are, without the collider's centre that the other
            // shapes add.
            if (shape.vertices != nullptr && shape.triangles != nullptr) {
                geometry.AddMesh(toWorld, *shape.vertices, *shape.triangles);
            }
            break;
    }
}

void Collect(NavGeometry& geometry, const Node& node, LayerMask layers) {
    // An inactive node cuts off its whole subtree. Checking only the node's own flag is enough,
    // because the walk reaches a node only through active parents.
    if (!node.IsActiveSelf()) {
        return;
    }
    // The layer decides about this node's colliders alone; children are visited either way and
    // judged by their own layers.
    if (layers.Contains(node.GetLayer())) {
        for (const auto& component : node.GetComponents()) {
            const auto* collider = dynamic_cast<const Collider*>(component.get());
            if (collider != nullptr && collider->IsInPhysics() && !collider->IsTrigger() &&
                !MovesWithSomething(*collider)) {
                AddCollider(geometry, *collider);
            }
        }
    }
    for (std::size_t i = 0; i < node.GetChildCount(); ++i) {
        Collect(geometry, node.GetChild(i), layers);
    }
}

}  // namespace

void NavGeometry::AddBox(const glm::mat4& toWorld, const glm::vec3& centre, const glm::vec3& size) {
    const int first = static_cast<int>(vertices.size());
    const glm::vec3 half = size * 0.5F;
    for (int corner = 0; corner < 8; ++corner) {
        // The corner number's bits choose the sides: 4 for x, 2 for y, 1 for z. Corner 5 is +x,
        // -y, +z, so a box of size (2, 4, 6) puts it at (1, -2, 3) from the centre. kBoxTriangles
        // depends on this numbering.
        const glm::vec3 sign((corner & 4) != 0 ? 1.0F : -1.0F, (corner & 2) != 0 ? 1.0F : -1.0F,
                             (corner & 1) != 0 ? 1.0F : -1.0F);
        vertices.emplace_back(toWorld * glm::vec4(centre + half * sign, 1.0F));
    }
    for (const int index : kBoxTriangles) {
        triangles.push_back(first + index);
    }
}

void NavGeometry::AddMesh(const glm::mat4& toWorld, const std::vector<glm::vec3>& meshVertices,
                          const std::vector<int>& meshTriangles) {
    const int first = static_cast<int>(vertices.size());
    const int count = static_cast<int>(meshVertices.size());
    for (const glm::vec3& vertex : meshVertices) {
        vertices.emplace_back(toWorld * glm::vec4(vertex, 1.0F));
    }
    // Writing the test as i + 2 leaves out an incomplete last triangle and avoids unsigned
    // wraparound on an empty list. Seven indices give two triangles.
    for (std::size_t i = 0; i + 2 < meshTriangles.size(); i += 3) {
        const bool valid = std::all_of(meshTriangles.begin() + static_cast<std::ptrdiff_t>(i),
                                       meshTriangles.begin() + static_cast<std::ptrdiff_t>(i + 3),
                                       [count](int index) { return index >= 0 && index < count; });
        // A triangle with any index out of range is dropped whole, which keeps the list in groups
        // of three. With 4 mesh vertices after 8 existing ones, (0, 2, 3) becomes (8, 10, 11),
        // while (0, 2, 4) is skipped.
        if (valid) {
            for (std::size_t k = 0; k < 3; ++k) {
                triangles.push_back(first + meshTriangles[i + k]);
            }
        }
    }
}

std::pair<glm::vec3, glm::vec3> NavGeometry::Bounds() const {
    if (vertices.empty()) {
        return {glm::vec3(0.0F), glm::vec3(0.0F)};
    }
    // Starting from a real vertex rather than zero keeps the origin out of the bounds. Vertices
    // (5, 1, 5) and (7, 0, 6) give (5, 0, 5) and (7, 1, 6). Vertices that no triangle uses count
    // too.
    std::pair<glm::vec3, glm::vec3> bounds(vertices.front(), vertices.front());
    for (const glm::vec3& vertex : vertices) {
        bounds.first = glm::min(bounds.first, vertex);
        bounds.second = glm::max(bounds.second, vertex);
    }
    return bounds;
}

NavGeometry CollectStaticGeometry(const World& world, LayerMask layers) {
    NavGeometry geometry;
    for (const auto& root : world.GetRoots()) {
        Collect(geometry, *root, layers);
    }
    return geometry;
}

}  // namespace engine
