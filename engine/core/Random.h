#ifndef ENGINE_CORE_RANDOM_H
#define ENGINE_CORE_RANDOM_H

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// A seedable source of uniform random draws. The generator (PCG32) and every distribution are our own
// code on integer and IEEE float arithmetic only, so a seed gives the same run on every compiler and
// standard library: a recorded run with `--seed` plays back the same anywhere.
class Random {
public:
    // Same as Seed(seed).
    explicit Random(std::uint64_t seed = 0);

    // Restarts the sequence: two sources given the same seed draw the same values from then on.
    void Seed(std::uint64_t seed);

    // The next 32 raw bits, uniform over the whole range.
    std::uint32_t NextBits();

    // A float in [0, 1], both ends included, on a grid of 2^24 steps.
    float Value();

    // A float in [min, max], both ends included. With min > max the result lies in [max, min].
    float Range(float min, float max);

    // An int in [min, maxExclusive), without bias; min when maxExclusive <= min.
    int Range(int min, int maxExclusive);

    // A point uniformly inside the ball of radius 1 (the surface included).
    glm::vec3 InsideUnitSphere();

    // A point uniformly inside the disc of radius 1 (the edge included).
    glm::vec2 InsideUnitCircle();

    // A unit quaternion drawn uniformly over all rotations.
    glm::quat Rotation();

private:
    std::uint64_t state_ = 0;
};

}  // namespace engine

#endif
