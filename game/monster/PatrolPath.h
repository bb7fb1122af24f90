#ifndef GAME_MONSTER_PATROLPATH_H
#define GAME_MONSTER_PATROLPATH_H

#include <cstddef>

#include "engine/scene/Node.h"

namespace game {

// A patrol path: the points are the children of the path's node, in order.
class PatrolPath final : public engine::Component {
public:
    std::size_t GetPointCount() const { return GetNode().GetChildCount(); }
    engine::Node& GetPoint(std::size_t index) const { return GetNode().GetChild(index); }
};

}  // namespace game

#endif
