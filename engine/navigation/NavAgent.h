#ifndef ENGINE_NAVIGATION_NAVAGENT_H
#define ENGINE_NAVIGATION_NAVAGENT_H

#include <glm/glm.hpp>
#include <optional>

#include "engine/scene/Component.h"

namespace engine {

class NavMesh;

// Walks its node over the world's navmesh (see NavMesh) toward a destination. It is on the mesh while
// it is active and enabled: switching it off stops it where it stands and forgets the way, switching it
// on puts it back where its node stands. Its node's y is the floor under the agent.
class NavAgent final : public Component {
public:
    // Content fields: "speed" (3.5), "acceleration" (8), "angularSpeed" (degrees a second, 120),
    // "radius" (0.5), "height" (2), "updateRotation" (true: the node turns to face where it walks).
    void DescribeFields(FieldVisitor& fields) override;
    void OnActivate() override;
    void OnDeactivate() override;

    // Heads for the point of the mesh nearest to `destination`; false, with nothing changed, when the
    // mesh has no point near it. Kept while the agent is off the mesh and sought once it is back on.
    bool SetDestination(const glm::vec3& destination);
    // Forgets the destination: the agent slows to a stop.
    void ResetPath();
    const std::optional<glm::vec3>& GetDestination() const { return destination_; }

    float GetSpeed() const { return speed_; }
    // The top speed from the next step on; 0 stands still.
    void SetSpeed(float speed);
    float GetAcceleration() const { return acceleration_; }
    float GetAngularSpeed() const { return angularSpeed_; }
    float GetRadius() const { return radius_; }
    float GetHeight() const { return height_; }
    bool UpdatesRotation() const { return updateRotation_; }

    // Puts the agent on the mesh at `position` now (its node too), keeping its destination.
    void Warp(const glm::vec3& position);
    bool IsOnNavMesh() const;
    glm::vec3 GetVelocity() const;

private:
    NavMesh* Mesh() const;

    float speed_ = 3.5F;
    float acceleration_ = 8.0F;
    float angularSpeed_ = 120.0F;
    float radius_ = 0.5F;
    float height_ = 2.0F;
    bool updateRotation_ = true;
    std::optional<glm::vec3> destination_;
    bool joined_ = false;
};

}  // namespace engine

#endif
