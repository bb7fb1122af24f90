#ifndef ENGINE_PHYSICS_PHYSICSSHAPES_H
#define ENGINE_PHYSICS_PHYSICSSHAPES_H

// Internal to engine/physics: poses and Bullet shapes made from our colliders.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsEntry.h"

namespace engine {

constexpr float kMinExtent = 0.001F;

bool IsFinite(const glm::vec3& v);
bool IsFinite(const glm::mat4& m);

// The collision filter group of a layer.
int GroupOf(int layer);

struct Pose {
    glm::vec3 position{0.0F};
    glm::quat rotation{1.0F, 0.0F, 0.0F, 0.0F};
    glm::vec3 scale{1.0F};
};

Pose Decompose(const glm::mat4& m);
btTransform MakeTransform(const glm::vec3& position, const glm::quat& rotation);
// A collider's own object: its centre offset in the node's axes, scaled with the node.
btTransform PlaceCollider(const Pose& pose, const glm::vec3& center);
// A capsule stays upright and ignores scale.
btTransform PlaceCapsule(const Pose& pose, const glm::vec3& center);

BuiltShape BuildShape(const ColliderShape& shape, const glm::vec3& scale);
// The capsule of a character, ignoring scale.
BuiltShape BuildCharacterShape(const ColliderShape& shape);

}  // namespace engine

#endif
