#include "engine/physics/CharacterCapsule.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Each stop is made this short of the surface, so that the next sweep starts clear of it.
constexpr float kTiny = 0.001F;
constexpr float kMinMove = 1.0e-5F;
constexpr int kMaxSlides = 4;
constexpr int kMaxRecoveries = 4;
// How far past an edge the ground below is looked at.
constexpr float kEdgeNudge = 0.01F;
constexpr float kCeiling = -0.7F;
constexpr float kStepTolerance = 0.01F;
const glm::vec3 kUp(0.0F, 1.0F, 0.0F);

bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

struct CharacterCapsule::Attempt {
    glm::vec3 centre{0.0F};
    CollisionFlags flags;
    bool steep = false;             // came down on ground too steep to stand on
    std::optional<float> landedAt;  // the height of the point it came down on
};

namespace {

float Progress(const glm::vec3& from, const glm::vec3& to) {
    return glm::length(glm::vec2(to.x - from.x, to.z - from.z));
}

}  // namespace

CharacterCapsule::CharacterCapsule() {
    SetCenter(glm::vec3(0.0F, 1.0F, 0.0F));
}

void CharacterCapsule::DescribeFields(FieldVisitor& fields) {
    DescribeCenter(fields);
    fields("radius", radius_);
    fields("height", height_);
    fields("stepOffset", stepOffset_);
    fields("slopeLimit", slopeLimit_);
    fields("skinWidth", skinWidth_);
    fields("collisionLayers", collisionLayers_);
}

void CharacterCapsule::OnActivate() {
    if (!collisionLayers_.empty()) {
        mask_ = LayerMask::FromNames(GetWorld(), collisionLayers_);
    }
    Collider::OnActivate();
}

ColliderShape CharacterCapsule::GetShape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.radius = radius_;
    shape.height = height_;
    return shape;
}

void CharacterCapsule::SetHeight(float height) {
    height_ = std::max(height, 0.0F);
    ShapeChanged();
}

void CharacterCapsule::SetRadius(float radius) {
    radius_ = std::max(radius, 0.0F);
    ShapeChanged();
}

bool CharacterCapsule::IsWalkable(const glm::vec3& normal) const {
    return normal.y >= std::cos(glm::radians(std::clamp(slopeLimit_, 0.0F, 90.0F))) - 1.0e-4F;
}

CollisionFlags CharacterCapsule::Move(const glm::vec3& displacement, float deltaTime) {
    PhysicsEntry* entry = GetEntry();
    if (entry == nullptr || !IsFinite(displacement)) {
        velocity_ = glm::vec3(0.0F);
        flags_ = {};
        return flags_;
    }
    Node& node = GetNode();
    const glm::vec3 startFoot = node.GetWorldPosition();
    const glm::vec3 offset = node.GetWorldRotation() * GetCenter();
    const glm::vec3 centre = Recover(startFoot + offset);

    const bool walking = glm::length(glm::vec3(displacement.x, 0.0F, displacement.z)) > kMinMove;
    const bool wasGrounded = flags_.below;
    // Steps are climbed by lifting the capsule first and setting it down after the move.
    const float lift = wasGrounded && walking ? std::max(stepOffset_, 0.0F) : 0.0F;
    // Walking down stairs and slopes keeps to the ground instead of falling off each edge.
    const bool snap = wasGrounded && displacement.y <= 0.0F;
    Attempt attempt = TryMove(centre, displacement, lift, snap);
    if (lift > 0.0F) {
        // A lift that set the capsule down on steep ground, or on something higher than a step, was
        // no step: the move goes without it. A lift that bumped the head under a low ceiling is
        // dropped when the move gets farther without it.
        const float bottom = centre.y - 0.5F * (std::max(height_, 2.0F * radius_) + 2.0F * skinWidth_);
        const bool refused =
            attempt.steep || (attempt.landedAt && *attempt.landedAt > bottom + stepOffset_ + kStepTolerance);
        const float wanted = glm::length(glm::vec2(displacement.x, displacement.z));
        if (refused || Progress(centre, attempt.centre) < wanted - kTiny) {
            Attempt flat = TryMove(centre, displacement, 0.0F, snap);
            if (refused || Progress(centre, flat.centre) > Progress(centre, attempt.centre) + kTiny) {
                attempt = flat;
            }
        }
    }
    flags_ = attempt.flags;
    node.SetWorldPosition(Recover(attempt.centre) - offset);
    GetWorld().GetPhysics().PlaceCharacter(*entry);
    velocity_ = deltaTime > 0.0F ? (node.GetWorldPosition() - startFoot) / deltaTime : glm::vec3(0.0F);
    return flags_;
}

CharacterCapsule::Attempt CharacterCapsule::TryMove(const glm::vec3& centre, const glm::vec3& displacement,
                                                    float lift, bool snap) const {
    const PhysicsWorld& physics = GetWorld().GetPhysics();
    const PhysicsEntry& self = *GetEntry();
    const float radius = radius_ + skinWidth_;
    const float height = std::max(height_, 2.0F * radius_) + 2.0F * skinWidth_;
    Attempt out;
    out.centre = centre;

    // Up: a jump first, then the lift for steps; a ceiling cuts the lift before the jump.
    const float jump = std::max(displacement.y, 0.0F);
    const float rise = jump + lift;
    float risen = 0.0F;
    if (rise > kMinMove) {
        if (auto hit =
                physics.SweepCapsule(self, out.centre, out.centre + kUp * rise, radius, height, mask_)) {
            risen = std::max(hit->fraction * rise - kTiny, 0.0F);
            out.flags.above = true;
        } else {
            risen = rise;
        }
        out.centre.y += risen;
    }
    const float lifted = std::clamp(risen - jump, 0.0F, lift);

    // Across: everything met on the way is a wall here, ramps included; ramps are climbed by the lift.
    out.centre = Slide(out.centre, glm::vec3(displacement.x, 0.0F, displacement.z), true, out.flags);

    // Down: the fall, the lift given back, and the snap to the ground below when walking.
    const float fall = std::max(-displacement.y, 0.0F) + lifted;
    const float reach = fall + (snap ? std::max(stepOffset_, 0.0F) : 0.0F);
    if (reach <= kMinMove) {
        return out;
    }
    const auto hit = physics.SweepCapsule(self, out.centre, out.centre - kUp * reach, radius, height, mask_);
    if (!hit) {
        out.centre.y -= fall;
        return out;
    }
    const float distance = hit->fraction * reach;
    glm::vec3 ground = hit->normal;
    if (!IsWalkable(ground)) {
        // The capsule's round end meets an edge with a leaning normal; the surface just past the
        // contact tells whether it can be stood on.
        glm::vec3 outward(hit->point.x - out.centre.x, 0.0F, hit->point.z - out.centre.z);
        const float length = glm::length(outward);
        outward = length > kMinMove ? outward / length * kEdgeNudge : glm::vec3(0.0F);
        if (auto surface = physics.SurfaceNormalBelow(self, hit->point + outward, mask_)) {
            ground = *surface;
        }
    }
    const bool walkable = IsWalkable(ground);
    if (distance > fall && !walkable) {
        out.centre.y -= fall;  // no snapping down onto steep ground
        return out;
    }
    const float travel = std::max(distance - kTiny, 0.0F);
    out.centre.y -= travel;
    out.landedAt = hit->point.y;
    if (walkable) {
        out.flags.below = true;
        return out;
    }
    out.flags.sides = true;
    out.steep = true;
    if (fall - travel > kMinMove) {
        out.centre = Slide(out.centre, -kUp * (fall - travel), false, out.flags);
    }
    return out;
}

glm::vec3 CharacterCapsule::Slide(glm::vec3 centre, glm::vec3 motion, bool wallsOnly,
                                  CollisionFlags& flags) const {
    const PhysicsWorld& physics = GetWorld().GetPhysics();
    const PhysicsEntry& self = *GetEntry();
    const float radius = radius_ + skinWidth_;
    const float height = std::max(height_, 2.0F * radius_) + 2.0F * skinWidth_;
    std::array<glm::vec3, kMaxSlides> normals{};
    std::size_t count = 0;
    for (int i = 0; i < kMaxSlides; ++i) {
        const float length = glm::length(motion);
        if (length < kMinMove) {
            break;
        }
        const auto hit = physics.SweepCapsule(self, centre, centre + motion, radius, height, mask_);
        if (!hit) {
            centre += motion;
            break;
        }
        const glm::vec3 direction = motion / length;
        const float travel = std::max(hit->fraction * length - kTiny, 0.0F);
        centre += direction * travel;
        glm::vec3 normal = hit->normal;
        if (wallsOnly) {
            normal.y = 0.0F;
            if (glm::length(normal) < 1.0e-4F) {
                break;
            }
            normal = glm::normalize(normal);
            flags.sides = true;
        } else if (IsWalkable(normal)) {
            flags.below = true;
        } else if (normal.y < kCeiling) {
            flags.above = true;
        } else {
            flags.sides = true;
        }
        motion = direction * (length - travel);
        motion -= normal * glm::dot(motion, normal);
        // Two surfaces met: only the crease between them is left to slide along.
        for (std::size_t j = 0; j < count; ++j) {
            if (glm::dot(motion, normals[j]) < 0.0F) {
                const glm::vec3 crease = glm::cross(normals[j], normal);
                const float creaseLength = glm::length(crease);
                motion = creaseLength < 1.0e-4F
                             ? glm::vec3(0.0F)
                             : crease / creaseLength * glm::dot(motion, crease / creaseLength);
                break;
            }
        }
        normals[count++] = normal;
    }
    return centre;
}

glm::vec3 CharacterCapsule::Recover(glm::vec3 centre) const {
    const PhysicsWorld& physics = GetWorld().GetPhysics();
    const PhysicsEntry& self = *GetEntry();
    const float radius = radius_ + skinWidth_;
    const float height = std::max(height_, 2.0F * radius_) + 2.0F * skinWidth_;
    for (int i = 0; i < kMaxRecoveries; ++i) {
        const auto penetration = physics.FindPenetration(self, centre, radius, height, mask_);
        if (!penetration) {
            break;
        }
        centre += penetration->normal * (penetration->depth + kTiny);
    }
    return centre;
}

}  // namespace engine
