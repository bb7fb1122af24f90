/*
 * Connects a node's component to the world's NavMesh, which is asked for the agent's velocity and
 * told of changes to its settings. The agent keeps the destination and settings, and joined_
 * records whether it has been added to the mesh. Activation joins and deactivation leaves; in
 * between, setters store the new value first and then notify the mesh.
 */
#include "engine/navigation/NavAgent.h"

#include <algorithm>

#include "engine/navigation/NavMesh.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace engine {

void NavAgent::DescribeFields(FieldVisitor& fields) {
    fields("speed", speed_);
    fields("acceleration", acceleration_);
    fields("angularSpeed", angularSpeed_);
    fields("radius", radius_);
    fields("height", height_);
    fields("updateRotation", updateRotation_);
}

void NavAgent::OnActivate() {
    if (NavMesh* mesh = Mesh()) {
        mesh->Join(*this);
        joined_ = true;
    }
}

void NavAgent::OnDeactivate() {
    if (joined_) {
        joined_ = false;
        if (NavMesh* mesh = Mesh()) {
            mesh->Leave(*this);
        }
    }
    destination_.reset();
}

bool NavAgent::SetDestination(const glm::vec3& destination) {
    NavMesh* mesh = Mesh();
    // A failed lookup returns before the assignment, so an earlier destination survives. The point
    // stored is the one asked for, not the nearest mesh point.
    if (mesh == nullptr || !mesh->NearestPoint(destination)) {
        return false;
    }
    destination_ = destination;
    if (joined_) {
        mesh->DestinationChanged(*this);
    }
    return true;
}

void NavAgent::ResetPath() {
    destination_.reset();
    if (joined_) {
        // Mesh() is not checked here: joined_ is set only after a mesh was found, and that mesh
        // must remain the world's service while it is true.
        Mesh()->DestinationChanged(*this);
    }
}

void NavAgent::SetSpeed(float speed) {
    speed_ = std::max(speed, 0.0F);
    if (joined_) {
        Mesh()->AgentChanged(*this);
    }
}

void NavAgent::Warp(const glm::vec3& position) {
    GetNode().SetWorldPosition(position);
    if (joined_) {
        NavMesh& mesh = *Mesh();
        // Rejoining makes the mesh take the agent up at the node's new position, so the node must
        // be moved first.
        mesh.Leave(*this);
        mesh.Join(*this);
    }
}

bool NavAgent::IsOnNavMesh() const {
    return joined_ && Mesh()->IsOnMesh(*this);
}

glm::vec3 NavAgent::GetVelocity() const {
    return joined_ ? Mesh()->GetVelocity(*this) : glm::vec3(0.0F);
}

NavMesh* NavAgent::Mesh() const {
    return GetWorld().GetServices().navigation;
}

}  // namespace engine
