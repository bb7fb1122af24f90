#ifndef APP_AUTOPLAY_AUTOPLAYGEOMETRY_H
#define APP_AUTOPLAY_AUTOPLAYGEOMETRY_H

#include <algorithm>
#include <cstddef>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// The built-in player measures the building across the floor: heights do not count.
namespace app::autoplay_geometry {

inline float Across(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// How far the point is from the segment from a to b.
inline float DistanceToSegment(const glm::vec3& point, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec2 ab(b.x - a.x, b.z - a.z);
    const glm::vec2 ap(point.x - a.x, point.z - a.z);
    const float length = glm::dot(ab, ab);
    const float along = length > 1e-6F ? std::clamp(glm::dot(ap, ab) / length, 0.0F, 1.0F) : 0.0F;
    return glm::length(ap - along * ab);
}

// The length of a way of corners.
inline float PathLength(const std::vector<glm::vec3>& way) {
    float length = 0.0F;
    for (std::size_t i = 1; i < way.size(); ++i) {
        length += Across(way[i - 1], way[i]);
    }
    return length;
}

}  // namespace app::autoplay_geometry

#endif
