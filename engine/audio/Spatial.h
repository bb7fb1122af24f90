#ifndef ENGINE_AUDIO_SPATIAL_H
#define ENGINE_AUDIO_SPATIAL_H

#include <glm/glm.hpp>

namespace engine {

// Where sounds in the world are heard from: the player's camera, its right-hand side for the pan.
struct Listener {
    glm::vec3 position{0.0F};
    glm::vec3 right{1.0F, 0.0F, 0.0F};
};

// How far a sound in the world carries: full within `minDistance`, falling as minDistance / distance
// beyond it, and silent from `maxDistance` on (the fall is eased to zero over the last stretch so that a
// sound walking out of range does not stop with a step).
struct SpatialRange {
    float minDistance = 1.0F;
    float maxDistance = 20.0F;
};

// A voice's share of each speaker and its distance gain, each 0..1. A sound straight ahead (or behind)
// plays at equal power in both, one on the listener's left only in the left.
struct StereoMix {
    float left = 1.0F;
    float right = 1.0F;
    float distanceGain = 1.0F;
};

// The stereo mix of a sound at `source` heard by `listener`: a constant-power pan by the side the sound
// lies on, and the distance falloff of `range`. A sound on the listener's own position is centred.
StereoMix Spatialise(const Listener& listener, const glm::vec3& source, const SpatialRange& range);

}  // namespace engine

#endif
