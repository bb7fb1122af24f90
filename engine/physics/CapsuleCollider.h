#ifndef ENGINE_PHYSICS_CAPSULECOLLIDER_H
#define ENGINE_PHYSICS_CAPSULECOLLIDER_H

#include "engine/physics/Collider.h"

namespace engine {

// An upright capsule (along the node's y axis) around the collider's centre: `height` end to end,
// `radius` round. A height below 2 × radius makes it a sphere.
class CapsuleCollider final : public Collider {
public:
    // Content fields: those of Collider, "radius" (default 0.5) and "height" (default 2).
    void DescribeFields(FieldVisitor& fields) override;
    ColliderShape GetShape() const override;

    float GetRadius() const { return radius_; }
    void SetRadius(float radius);
    float GetHeight() const { return height_; }
    void SetHeight(float height);

private:
    float radius_ = 0.5F;
    float height_ = 2.0F;
};

}  // namespace engine

#endif
