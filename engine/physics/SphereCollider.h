#ifndef ENGINE_PHYSICS_SPHERECOLLIDER_H
#define ENGINE_PHYSICS_SPHERECOLLIDER_H

#include "engine/physics/Collider.h"

namespace engine {

// A sphere of `radius` around the collider's centre; the node's largest scale axis scales it.
class SphereCollider final : public Collider {
public:
    // Content fields: those of Collider and "radius" (default 0.5).
    void DescribeFields(FieldVisitor& fields) override;
    ColliderShape GetShape() const override;

    float GetRadius() const { return radius_; }
    void SetRadius(float radius);

private:
    float radius_ = 0.5F;
};

}  // namespace engine

#endif
