// Which lights shade an object: the nearest ones that reach it.
#include <gtest/gtest.h>

#include "engine/render/LightSelection.h"

namespace {

using engine::LightData;
using engine::LightType;

// Sets only place and reach; the other fields keep the defaults of LightData.
LightData Point(glm::vec3 position, float range) {
    LightData light;
    light.position = position;
    light.range = range;
    return light;
}

// Copies the chosen indices into a vector, so a test can compare them with a plain list. They are
// positions in the lights passed in.
std::vector<std::size_t> Select(const std::vector<LightData>& lights, glm::vec3 center, float radius,
                                std::size_t limit = engine::kMaxLightsPerObject) {
    const engine::SelectedLights chosen = engine::SelectLights(lights, center, radius, limit);
    return {chosen.begin(), chosen.end()};
}

TEST(LightSelection, NearestReachingLightsComeFirstUpToTheLimit) {
    const std::vector<LightData> lights = {
        Point({10, 0, 0}, 20),  // 0: far but reaching
        Point({1, 0, 0}, 5),    // 1: nearest
        Point({3, 0, 0}, 1),    // 2: out of its range
        Point({5, 0, 0}, 8),    // 3
        Point({-2, 0, 0}, 5),   // 4
        Point({0, 7, 0}, 10),   // 5
    };
    // The distances are 1, 2, 5 and 7 for lights 1, 4, 3 and 5. Light 0, at 10, is the one the
    // limit cuts off; light 2 is only 3 away but reaches 1.
    EXPECT_EQ(Select(lights, {0, 0, 0}, 0.0F, 4), (std::vector<std::size_t>{1, 4, 3, 5}));
    EXPECT_EQ(Select(lights, {0, 0, 0}, 0.0F, 2), (std::vector<std::size_t>{1, 4}));
}

TEST(LightSelection, ABigObjectIsReachedByALightThatTouchesItsSphere) {
    const std::vector<LightData> lights = {Point({6, 0, 0}, 2)};
    // The light is 6 away and reaches 2. A radius of 3 makes 5, which falls short; 4.5 makes 6.5,
    // which touches.
    EXPECT_TRUE(Select(lights, {0, 0, 0}, 3.0F).empty());
    EXPECT_EQ(Select(lights, {0, 0, 0}, 4.5F), (std::vector<std::size_t>{0}));
}

TEST(LightSelection, DirectionalLightsReachEverythingAndComeFirst) {
    LightData sun;
    sun.type = LightType::Directional;
    // With this distance and a range of 0, a point light would be left out.
    sun.position = {1000, 1000, 1000};
    sun.range = 0.0F;
    const std::vector<LightData> lights = {Point({0.5F, 0, 0}, 5), sun};
    EXPECT_EQ(Select(lights, {0, 0, 0}, 0.0F), (std::vector<std::size_t>{1, 0}));
}

TEST(LightSelection, EquallyNearLightsKeepTheirListOrderAndTheLimitNeverPassesTheShaders) {
    // Six lights at the same distance, then a nearer one last: it goes first, the list order follows.
    std::vector<LightData> lights(6, Point({0, 2, 0}, 5));
    lights.push_back(Point({0, 1, 0}, 5));
    // A limit of 100 is asked for and four come back, so the engine's own maximum still holds.
    EXPECT_EQ(Select(lights, {0, 0, 0}, 0.0F, 100), (std::vector<std::size_t>{6, 0, 1, 2}));
    EXPECT_EQ(Select(lights, {0, 0, 0}, 0.0F, 1), (std::vector<std::size_t>{6}));
    EXPECT_TRUE(Select(lights, {0, 0, 0}, 0.0F, 0).empty());
}

}  // namespace
