#ifndef ENGINE_PHYSICS_BOXCOLLIDER_H
#define ENGINE_PHYSICS_BOXCOLLIDER_H

#include "engine/physics/Collider.h"

namespace engine {

// A box, `size` across (in the node's units), centred on the collider's centre, in the node's axes.
class BoxCollider final : public Collider {
public:
    // Content fields: those of Collider and "size" (vec3, default 1, 1, 1).
    void DescribeFields(FieldVisitor& fields) override;
    ColliderShape GetShape() const override;

    const glm::vec3& GetSize() const { return size_; }
    void SetSize(const glm::vec3& size);

private:
    glm::vec3 size_{1.0F};
};

}  // namespace engine

#endif
