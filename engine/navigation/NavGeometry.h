#ifndef ENGINE_NAVIGATION_NAVGEOMETRY_H
#define ENGINE_NAVIGATION_NAVGEOMETRY_H

#include <glm/glm.hpp>
#include <utility>
#include <vector>

#include "engine/physics/LayerMask.h"

namespace engine {

class World;

// Triangles in world space, the input of a navmesh build.
struct NavGeometry {
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;  // three vertex indices a triangle

    bool IsEmpty() const { return triangles.empty(); }
    // Adds a box of `size` around `centre` in the local space that `toWorld` maps into the world.
    void AddBox(const glm::mat4& toWorld, const glm::vec3& centre, const glm::vec3& size);
    // Adds a triangle mesh given in the local space that `toWorld` maps into the world.
    void AddMesh(const glm::mat4& toWorld, const std::vector<glm::vec3>& vertices,
                 const std::vector<int>& triangles);
    // The smallest and the largest corner over every vertex; both zero when empty.
    std::pair<glm::vec3, glm::vec3> Bounds() const;
};

// The level as the navigation sees it: every solid collider in the physics world, on a layer of `layers`,
// and does not move with a rigid body or a character capsule. Spheres and capsules count as the boxes
// around them; meshes count as their triangles.
NavGeometry CollectStaticGeometry(const World& world, LayerMask layers);

}  // namespace engine

#endif
