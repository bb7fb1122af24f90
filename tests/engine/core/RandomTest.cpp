/*
 * Checks a seeded random generator in three ways: exact bits against a fixed sequence, equal seeds
 * against each other, and the spread of the values it draws. The spread tests draw many values and
 * compare extremes, counts and averages with tolerances. Each generator has a fixed seed, so a
 * failure can be repeated.
 */
#include "engine/core/Random.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {

TEST(Random, MatchesThePublishedGeneratorOutput) {
    // PCG32's reference sequence for seed 42 on stream 54: a run recorded with a seed plays back the
    // same on any compiler.
    Random random(42);
    // These are the first six outputs, so nothing may be drawn between seeding and the loop.
    const std::array<std::uint32_t, 6> expected{0xa15c02b7u, 0x7b47f409u, 0xba1d3330u,
                                                0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
    for (std::uint32_t bits : expected) {
        EXPECT_EQ(random.NextBits(), bits);
    }
}

// One of each kind of draw, so that a sequence covers every distribution.
std::vector<float> DrawMixed(Random& random) {
    std::vector<float> values;
    for (int i = 0; i < 50; ++i) {
        values.push_back(random.Value());
        values.push_back(random.Range(-3.0f, 8.0f));
        values.push_back(static_cast<float>(random.Range(0, 10)));
        const glm::vec3 point = random.InsideUnitSphere();
        const glm::vec2 disc = random.InsideUnitCircle();
        const glm::quat rotation = random.Rotation();
        values.insert(values.end(), {point.x, point.y, point.z, disc.x, disc.y, rotation.w, rotation.x});
    }
    return values;
}

TEST(Random, SameSeedGivesTheSameSequence) {
    Random a(1234);
    // b starts from another seed, and a has already drawn when it is reseeded below, so Seed must
    // replace the whole state.
    Random b(99);
    b.Seed(1234);
    const std::vector<float> first = DrawMixed(a);
    EXPECT_EQ(first, DrawMixed(b));

    a.Seed(1234);
    EXPECT_EQ(DrawMixed(a), first);

    Random other(1235);
    EXPECT_NE(DrawMixed(other), first);
}

TEST(Random, FloatsStayInsideTheirRangeAndReachBothEnds) {
    Random random(7);
    float lowest = 1.0f;
    float highest = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const float value = random.Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);

        const float ranged = random.Range(-2.5f, 4.0f);
        ASSERT_GE(ranged, -2.5f);
        ASSERT_LE(ranged, 4.0f);
        // Ends given the wrong way round cover the same interval.
        const float reversed = random.Range(4.0f, -2.5f);
        ASSERT_GE(reversed, -2.5f);
        ASSERT_LE(reversed, 4.0f);
    }
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    EXPECT_EQ(random.Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, IntRangeExcludesTheMaximumAndIsEven) {
    Random random(11);
    std::array<int, 6> counts{};
    for (int i = 0; i < 60000; ++i) {
        const int value = random.Range(-2, 4);
        ASSERT_GE(value, -2);
        ASSERT_LT(value, 4);
        // Shifts -2..3 to 0..5. With 60000 draws over 6 slots each expects 10000; chance alone
        // spreads a count by about 91, so 400 leaves room.
        const int slot = value + 2;
        ++counts[static_cast<std::size_t>(slot)];
    }
    for (int count : counts) {
        EXPECT_NEAR(count, 10000, 400);
    }
}

TEST(Random, IntRangeEdges) {
    Random random(3);
    // An empty or reversed range gives the first argument; 5 to 6 holds 5 alone.
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 2), 5);
    EXPECT_EQ(random.Range(5, 6), 5);
    bool sawNegative = false;
    bool sawPositive = false;
    for (int i = 0; i < 64; ++i) {
        // The width here is 4294967295, more than a 32-bit int holds.
        const int value = random.Range(INT_MIN, INT_MAX);
        ASSERT_LT(value, INT_MAX);
        sawNegative = sawNegative || value < 0;
        sawPositive = sawPositive || value > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(Random, ShapesAreFilledAndRotationsAreUnit) {
    Random random(5);
    glm::vec3 pointSum(0.0f);
    glm::vec3 turnedSum(0.0f);
    int outerShell = 0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const glm::vec3 point = random.InsideUnitSphere();
        ASSERT_LE(glm::length(point), 1.0f + 1e-6f);
        outerShell += glm::length(point) > 0.5f ? 1 : 0;
        pointSum += point;

        ASSERT_LE(glm::length(random.InsideUnitCircle()), 1.0f + 1e-6f);

        const glm::quat rotation = random.Rotation();
        ASSERT_NEAR(glm::length(rotation), 1.0f, 1e-5f);
        turnedSum += rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    }
    // Uniform in volume: 7/8 of the points lie beyond half the radius; no side is favoured.
    EXPECT_NEAR(static_cast<float>(outerShell) / kDraws, 0.875f, 0.01f);
    // Points spread evenly cancel out, so their average lies near the centre; for rotations, the
    // turned forward vectors do the same.
    EXPECT_LT(glm::length(pointSum / static_cast<float>(kDraws)), 0.02f);
    EXPECT_LT(glm::length(turnedSum / static_cast<float>(kDraws)), 0.03f);
}

}  // namespace
}  // namespace engine
