#include "engine/render/LightSelection.h"

#include <algorithm>

namespace engine {

std::vector<std::size_t> SelectLights(const std::vector<LightData>& lights, const glm::vec3& center,
                                      float radius, std::size_t limit) {
    struct Candidate {
        float distance;
        std::size_t index;
    };
    std::vector<Candidate> reaching;
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const LightData& light = lights[i];
        if (light.type == LightType::Directional) {
            reaching.push_back({-1.0F, i});
            continue;
        }
        const float distance = glm::length(light.position - center);
        if (distance - radius < light.range) {
            reaching.push_back({distance, i});
        }
    }
    std::stable_sort(reaching.begin(), reaching.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    std::vector<std::size_t> chosen;
    for (std::size_t i = 0; i < reaching.size() && chosen.size() < limit; ++i) {
        chosen.push_back(reaching[i].index);
    }
    return chosen;
}

}  // namespace engine
