/*
 * Picks the lights nearest to one object by insertion into a short sorted array. SelectLights
 * drops those out of reach and hands the rest to Offer, which keeps the order.
 */
#include "engine/render/LightSelection.h"

#include <algorithm>

namespace engine {

void SelectedLights::Offer(std::size_t index, float distance, std::size_t limit) {
    limit = std::min(limit, kMaxLightsPerObject);
    std::size_t at = count_;
    while (at > 0 && distances_[at - 1] > distance) {
        --at;
    }
    if (at >= limit) {
        return;
    }
    const std::size_t kept = std::min(count_ + 1, limit);
    // Shifts from the back, so a full array loses its last entry: offering 4 to 1, 3, 5, 7 leaves
    // 1, 3, 4, 5.
    for (std::size_t i = kept - 1; i > at; --i) {
        indices_[i] = indices_[i - 1];
        distances_[i] = distances_[i - 1];
    }
    indices_[at] = index;
    distances_[at] = distance;
    count_ = kept;
}

SelectedLights SelectLights(const std::vector<LightData>& lights, const glm::vec3& center, float radius,
                            std::size_t limit) {
    SelectedLights chosen;
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const LightData& light = lights[i];
        if (light.type == LightType::Directional) {
            // Real distances are at least 0, so -1 sorts first.
            chosen.Offer(i, -1.0F, limit);
            continue;
        }
        const float distance = glm::length(light.position - center);
        if (distance - radius < light.range) {
            chosen.Offer(i, distance, limit);
        }
    }
    return chosen;
}

}  // namespace engine
