#ifndef ENGINE_UI_UITYPES_H
#define ENGINE_UI_UITYPES_H

#include <algorithm>

#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include "engine/input/InputTypes.h"

namespace engine {

// An axis-aligned rectangle in canvas units: x to the right, y up, origin at the canvas's bottom left.
struct Rect {
    glm::vec2 min{0.0F};
    glm::vec2 max{0.0F};

    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5F; }
    // Inclusive of the edges.
    bool Contains(glm::vec2 point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }
    Rect Intersect(const Rect& other) const {
        Rect result{glm::max(min, other.min), glm::min(max, other.max)};
        result.max = glm::max(result.max, result.min);
        return result;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A press, drag or release of one pointer: the mouse, one finger, or an input script's finger.
struct PointerEvent {
    int pointerId = 0;
    glm::vec2 position{0.0F};       // screen pixels from the top left
    glm::vec2 pressPosition{0.0F};  // where this pointer went down
    glm::vec2 delta{0.0F};          // movement since the previous event of this pointer
};

}  // namespace engine

#endif
