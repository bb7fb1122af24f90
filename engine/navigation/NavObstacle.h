#ifndef ENGINE_NAVIGATION_NAVOBSTACLE_H
#define ENGINE_NAVIGATION_NAVOBSTACLE_H

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

// A box of the level that agents may be kept out of, such as a doorway: while it carves, the world's
// navmesh treats the floor under the box as blocked (see NavMesh). The box sits in the node's pose and
// scale as the mesh is built; it takes part while it is active and enabled.
class NavObstacle final : public Component {
public:
    // Content fields: "size" (vec3, 1), "center" (vec3, 0), "carving" (bool, false).
    void DescribeFields(FieldVisitor& fields) override;
    void OnActivate() override;
    void OnDeactivate() override;

    bool IsCarving() const { return carving_; }
    void SetCarving(bool carving);
    const glm::vec3& GetSize() const { return size_; }
    void SetSize(const glm::vec3& size) { size_ = size; }
    const glm::vec3& GetCenter() const { return center_; }
    void SetCenter(const glm::vec3& center) { center_ = center; }

private:
    glm::vec3 size_{1.0F};
    glm::vec3 center_{0.0F};
    bool carving_ = false;
    bool joined_ = false;
};

}  // namespace engine

#endif
