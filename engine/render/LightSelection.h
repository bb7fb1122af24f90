#ifndef ENGINE_RENDER_LIGHTSELECTION_H
#define ENGINE_RENDER_LIGHTSELECTION_H

#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

enum class LightType { Point = 0, Spot = 1, Directional = 2 };

// A light as the shaders get it.
struct LightData {
    LightType type = LightType::Point;
    glm::vec3 position{0.0F};
    glm::vec3 direction{0.0F, 0.0F, 1.0F};  // where a spot or directional light shines
    glm::vec3 color{1.0F};                  // already times the intensity
    float range = 10.0F;
    float cosOuter = 0.0F;  // spot: cosine of half the cone angle
};

// Lights per object in the forward shaders.
constexpr std::size_t kMaxLightsPerObject = 4;

// The lights that reach a sphere (centre, radius), nearest first, at most `limit`: directional lights
// always reach and come first; a point or spot light reaches when its range touches the sphere.
std::vector<std::size_t> SelectLights(const std::vector<LightData>& lights, const glm::vec3& center,
                                      float radius, std::size_t limit = kMaxLightsPerObject);

}  // namespace engine

#endif
