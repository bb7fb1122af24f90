#ifndef ENGINE_RENDER_LIGHTSELECTION_H
#define ENGINE_RENDER_LIGHTSELECTION_H

#include <array>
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
    bool shadows = false;   // casts shadows (ShadowMapSet)
};

// Lights per object in the forward shaders.
constexpr std::size_t kMaxLightsPerObject = 4;

// Indices into a list of lights, at most kMaxLightsPerObject of them, kept without the heap: one is
// chosen for every object drawn.
class SelectedLights {
public:
    const std::size_t* begin() const { return indices_.data(); }
    const std::size_t* end() const { return indices_.data() + count_; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    // Puts the light at `distance` in its place among those nearer or as near (which stay first);
    // past `limit`, the farthest one drops out.
    void Offer(std::size_t index, float distance, std::size_t limit);

private:
    std::array<std::size_t, kMaxLightsPerObject> indices_{};
    std::array<float, kMaxLightsPerObject> distances_{};
    std::size_t count_ = 0;
};

// The lights that reach a sphere (centre, radius), nearest first (of equally near ones, the earlier in
// the list), at most `limit` and never more than kMaxLightsPerObject: directional lights always reach and
// come first; a point or spot light reaches when its range touches the sphere.
SelectedLights SelectLights(const std::vector<LightData>& lights, const glm::vec3& center, float radius,
                            std::size_t limit = kMaxLightsPerObject);

}  // namespace engine

#endif
