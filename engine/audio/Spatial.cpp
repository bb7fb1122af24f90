#include "engine/audio/Spatial.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Below this a direction cannot be told, and the sound is taken as centred.
constexpr float kNearlyZero = 1e-4F;

float DistanceGain(float distance, const SpatialRange& range) {
    const float nearest = std::max(range.minDistance, kNearlyZero);
    const float farthest = std::max(range.maxDistance, nearest);
    if (!(distance < farthest)) {
        return 0.0F;
    }
    const float falloff = distance <= nearest ? 1.0F : nearest / distance;
    // The last quarter of the range eases the falloff down to silence.
    const float fadeStart = nearest + 0.75F * (farthest - nearest);
    const float fade = distance <= fadeStart ? 1.0F : (farthest - distance) / (farthest - fadeStart);
    return std::clamp(falloff * fade, 0.0F, 1.0F);
}

}  // namespace

StereoMix Spatialise(const Listener& listener, const glm::vec3& source, const SpatialRange& range) {
    const glm::vec3 offset = source - listener.position;
    const float distance = glm::length(offset);
    float side = 0.0F;  // -1 fully left .. 1 fully right
    const float rightLength = glm::length(listener.right);
    if (distance > kNearlyZero && rightLength > kNearlyZero) {
        side = std::clamp(glm::dot(offset / distance, listener.right / rightLength), -1.0F, 1.0F);
    }
    const float angle = (side + 1.0F) * 0.25F * std::numbers::pi_v<float>;  // 0 left .. pi/2 right
    return {std::cos(angle), std::sin(angle), DistanceGain(distance, range)};
}

}  // namespace engine
