#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
// The generator's stream; 54 is the stream of PCG32's reference output, so the first draws of a seed
// can be checked against published values.
constexpr std::uint64_t kStream = 54;
constexpr std::uint64_t kIncrement = (kStream << 1u) | 1u;

constexpr float kGridSteps = 16777215.0f;  // 2^24 - 1: every value of the grid is exact in a float

}  // namespace

Random::Random(std::uint64_t seed) {
    Seed(seed);
}

void Random::Seed(std::uint64_t seed) {
    state_ = 0;
    NextBits();
    state_ += seed;
    NextBits();
}

std::uint32_t Random::NextBits() {
    const std::uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

float Random::Value() {
    return static_cast<float>(NextBits() >> 8u) / kGridSteps;
}

float Random::Range(float min, float max) {
    const double t = Value();
    const double value = static_cast<double>(min) + (static_cast<double>(max) - min) * t;
    // Rounding back to float may step just past an end; the ends are part of the range, not beyond it.
    return std::clamp(static_cast<float>(value), std::min(min, max), std::max(min, max));
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Draws below the threshold would make the low values one draw more likely than the rest.
    const std::uint32_t threshold = (0u - span) % span;
    std::uint32_t bits = NextBits();
    while (bits < threshold) {
        bits = NextBits();
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + bits % span);
}

glm::vec3 Random::InsideUnitSphere() {
    while (true) {
        const glm::vec3 point(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (point.x * point.x + point.y * point.y + point.z * point.z <= 1.0f) {
            return point;
        }
    }
}

glm::vec2 Random::InsideUnitCircle() {
    while (true) {
        const glm::vec2 point(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (point.x * point.x + point.y * point.y <= 1.0f) {
            return point;
        }
    }
}

glm::quat Random::Rotation() {
    // A point uniform in the 4D ball, pushed out to its surface, is uniform over the unit quaternions;
    // unlike the trigonometric recipe it needs only a square root, which is exact on every library.
    while (true) {
        const float w = Range(-1.0f, 1.0f);
        const float x = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        const float z = Range(-1.0f, 1.0f);
        const float lengthSquared = w * w + x * x + y * y + z * z;
        if (lengthSquared <= 1.0f && lengthSquared > 1e-4f) {
            const float length = std::sqrt(lengthSquared);
            return glm::quat(w / length, x / length, y / length, z / length);
        }
    }
}

}  // namespace engine
