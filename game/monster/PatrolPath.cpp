/*
 * Picks the points of a round one after another. Init sets the index one step before the start and
 * lets GetNextPoint step onto the first point; after that a caller passes its position to
 * IsInDestination, which steps on once the point is near. Both store the result in currentPoint_,
 * against which the next arrival is measured.
 */
#include "game/monster/PatrolPath.h"

#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace game {

void PatrolPath::DescribeFields(engine::FieldVisitor& fields) {
    fields("pathPoints", pathPoints);
    fields("isRandom", isRandom);
    fields("isClockwise", isClockwise);
}

std::size_t PatrolPath::Points() const {
    return pathPoints.empty() ? GetNode().GetChildCount() : pathPoints.size();
}

engine::Node& PatrolPath::GetPoint(std::size_t index) const {
    if (pathPoints.empty()) {
        return GetNode().GetChild(index);
    }
    // A point the content names but the loader could not find is the path's own node.
    engine::Node* point = pathPoints.at(index).get();
    return point != nullptr ? *point : GetNode();
}

glm::vec3 PatrolPath::Init() {
    const int count = static_cast<int>(Points());
    // One step before the start, since GetNextPoint moves first: with 4 points, clockwise 3 wraps
    // to 0 and counter-clockwise 0 wraps to 3.
    currentPointIndex_ = isClockwise ? count - 1 : 0;
    currentPoint_ = GetNextPoint();
    return currentPoint_;
}

std::optional<glm::vec3> PatrolPath::IsInDestination(const glm::vec3& position) {
    if (glm::distance(position, currentPoint_) >= kArrivalDistance) {
        return std::nullopt;
    }
    currentPoint_ = GetNextPoint();
    return currentPoint_;
}

glm::vec3 PatrolPath::GetNextPoint() {
    const int count = static_cast<int>(Points());
    // Keeps an empty path from reaching GetPoint, or Range with nothing to draw from.
    if (count == 0) {
        return GetNode().GetWorldPosition();
    }
    if (isRandom) {
        // The drawn index is not kept: the round goes on from where it was.
        return GetPoint(static_cast<std::size_t>(GetWorld().GetRandom().Range(0, count))).GetWorldPosition();
    }
    if (isClockwise) {
        currentPointIndex_ = currentPointIndex_ + 1 >= count ? 0 : currentPointIndex_ + 1;
    } else {
        currentPointIndex_ = currentPointIndex_ - 1 < 0 ? count - 1 : currentPointIndex_ - 1;
    }
    return GetPoint(static_cast<std::size_t>(currentPointIndex_)).GetWorldPosition();
}

}  // namespace game
