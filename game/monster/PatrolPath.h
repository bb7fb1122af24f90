#ifndef GAME_MONSTER_PATROLPATH_H
#define GAME_MONSTER_PATROLPATH_H

#include <cstddef>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {
class Node;
}

namespace game {

// A round the TV man walks: the points are "pathPoints" when the content lists them, else the children
// of the path's node, in order. A clockwise path walks them by rising index, a counter-clockwise one by
// falling index, a random one picks any point each time (the one he stands on included).
//
// Content fields: "pathPoints" (node paths), "isRandom" (false), "isClockwise" (true).
class PatrolPath final : public engine::Component {
public:
    // He counts as at a point within this distance of it.
    static constexpr float kArrivalDistance = 1.0F;

    void DescribeFields(engine::FieldVisitor& fields) override;

    std::size_t Points() const;
    std::size_t GetPointCount() const { return Points(); }
    engine::Node& GetPoint(std::size_t index) const;

    // Starts the round: a clockwise path at its first point, a counter-clockwise one at its last.
    // Returns the point to walk to. A path without points returns where its own node stands.
    glm::vec3 Init();
    // The point being walked to, where it stood when it was chosen.
    const glm::vec3& GetCurrentPoint() const { return currentPoint_; }
    int GetCurrentPointIndex() const { return currentPointIndex_; }
    // Within kArrivalDistance of the current point: chooses the next one and returns it; otherwise
    // nothing.
    std::optional<glm::vec3> IsInDestination(const glm::vec3& position);

    std::vector<engine::NodeRef> pathPoints;
    bool isRandom = false;
    bool isClockwise = true;

private:
    glm::vec3 GetNextPoint();

    int currentPointIndex_ = 0;
    glm::vec3 currentPoint_{0.0F};
};

}  // namespace game

#endif
