/*
 * Registers a box with the world's navmesh while active and passes on changes of its carving
 * state, using joined_ to remember whether registration took place.
 */
#include "engine/navigation/NavObstacle.h"

#include "engine/navigation/NavMesh.h"
#include "engine/scene/Fields.h"
#include "engine/scene/World.h"

namespace engine {

void NavObstacle::DescribeFields(FieldVisitor& fields) {
    fields("size", size_);
    fields("center", center_);
    fields("carving", carving_);
}

void NavObstacle::OnActivate() {
    if (NavMesh* mesh = GetWorld().GetServices().navigation) {
        mesh->Join(*this);
        joined_ = true;
    }
}

void NavObstacle::OnDeactivate() {
    if (joined_) {
        // Cleared even if the service has gone meanwhile, so a later activation starts afresh.
        joined_ = false;
        if (NavMesh* mesh = GetWorld().GetServices().navigation) {
            mesh->Leave(*this);
        }
    }
}

void NavObstacle::SetCarving(bool carving) {
    if (carving_ == carving) {
        return;
    }
    // Stored first, because CarvingChanged reads it back through IsCarving.
    carving_ = carving;
    if (joined_) {
        GetWorld().GetServices().navigation->CarvingChanged(*this);
    }
}

}  // namespace engine
