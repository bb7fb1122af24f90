#ifndef ENGINE_PHYSICS_CHARACTERCAPSULE_H
#define ENGINE_PHYSICS_CHARACTERCAPSULE_H

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"

namespace engine {

// What one move touched.
struct CollisionFlags {
    bool sides = false;  // a wall, or a slope too steep to stand on
    bool above = false;  // a ceiling
    bool below = false;  // ground that can be stood on
};

// The body of a walking character: an upright capsule that is not simulated but moved by a
// displacement, sliding along what it meets. Its node's world position is the capsule's foot point;
// the centre (Collider's "center", in the node's axes) places the capsule from there. The capsule is a
// solid in the physics world (rays and bodies hit it, trigger volumes report it) and never a trigger.
// It ignores the node's scale and stays upright whatever the node's rotation.
class CharacterCapsule final : public Collider {
public:
    CharacterCapsule();

    // Content fields: "center" (default 0, 1, 0), "radius" (0.5), "height" (2), "stepOffset" (0.3),
    // "slopeLimit" (45 degrees), "skinWidth" (0.02), "collisionLayers" (layer names; empty: all).
    void DescribeFields(FieldVisitor& fields) override;
    void OnActivate() override;
    ColliderShape GetShape() const override;

    // Moves the capsule by `displacement` (world units), stopping at solids and sliding along them:
    // walls stop the part of the move that goes into them; steps up to the step offset are climbed
    // while grounded; ground steeper than the slope limit is a wall (and is slid down when landed
    // on); a capsule found overlapping a solid (a door swung into it, a teleport) is pushed out first.
    // Triggers, solids off the collision layers and colliders on the capsule's own node or below are
    // passed through. The velocity becomes the distance actually moved ÷ `deltaTime` (zero for a
    // `deltaTime` of 0). Does nothing and answers no contact while the capsule is not in the physics
    // world or the displacement is not finite.
    CollisionFlags Move(const glm::vec3& displacement, float deltaTime);

    // The velocity of the last move.
    const glm::vec3& GetVelocity() const { return velocity_; }
    // The last move ended on ground that can be stood on.
    bool IsGrounded() const { return flags_.below; }
    const CollisionFlags& GetCollisionFlags() const { return flags_; }

    float GetHeight() const { return height_; }
    // The capsule's length end to end; below 2 × radius it is a sphere.
    void SetHeight(float height);
    float GetRadius() const { return radius_; }
    void SetRadius(float radius);
    float GetStepOffset() const { return stepOffset_; }
    void SetStepOffset(float offset) { stepOffset_ = offset; }
    // In degrees from the horizontal.
    float GetSlopeLimit() const { return slopeLimit_; }
    void SetSlopeLimit(float degrees) { slopeLimit_ = degrees; }
    // The gap kept between the capsule and what it slides along.
    float GetSkinWidth() const { return skinWidth_; }
    void SetSkinWidth(float width) { skinWidth_ = width; }
    LayerMask GetCollisionMask() const { return mask_; }
    void SetCollisionMask(LayerMask mask) { mask_ = mask; }

private:
    struct Attempt;

    Attempt TryMove(const glm::vec3& centre, const glm::vec3& displacement, float lift, bool snap) const;
    glm::vec3 Slide(glm::vec3 centre, glm::vec3 motion, bool wallsOnly, CollisionFlags& flags) const;
    glm::vec3 Recover(glm::vec3 centre) const;
    bool IsWalkable(const glm::vec3& normal) const;

    float radius_ = 0.5F;
    float height_ = 2.0F;
    float stepOffset_ = 0.3F;
    float slopeLimit_ = 45.0F;
    float skinWidth_ = 0.02F;
    std::vector<std::string> collisionLayers_;
    LayerMask mask_ = LayerMask::All();
    glm::vec3 velocity_{0.0F};
    CollisionFlags flags_;
};

}  // namespace engine

#endif
