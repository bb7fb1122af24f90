/*
 * Checks the smoothing and rotation maths, partly by properties and partly by worked results. The
 * damping tests call the function step after step, feeding back the value and the velocity it
 * updates, and check that it arrives, stays on its side of the target and keeps to a speed limit.
 * The scalar helpers are compared with tables. Rotations are mostly compared through the angle
 * between them, because a quaternion and its negative mean the same rotation, and the Euler tests
 * convert both ways.
 */
#include "engine/core/Smoothing.h"

#include <cmath>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {

struct DampCase {
    float start;
    float target;
    float velocity;
    float smoothTime;
    float dt;
};

// gtest finds this by argument lookup and uses it to describe a row that fails.
void PrintTo(const DampCase& c, std::ostream* out) {
    *out << "from " << c.start << " to " << c.target << " at " << c.velocity << "/s, smooth time "
         << c.smoothTime << ", dt " << c.dt;
}

class SmoothDampCases : public ::testing::TestWithParam<DampCase> {};

TEST_P(SmoothDampCases, ArrivesWithoutPassingTheTarget) {
    const DampCase c = GetParam();
    float value = c.start;
    float velocity = c.velocity;
    // Turns both directions into one check: going down from 10 to -5, a value of -3 gives (-3 + 5)
    // * -1 = -2, still short of the target.
    const float side = c.target > c.start ? 1.0f : -1.0f;
    // Allows about 12 smoothing times plus 10 steps: 0.3 s at 60 steps a second gives about 226.
    // The larger of smoothTime and dt is used, so a smoothing time of 0 still gets about 22.
    const int steps = static_cast<int>(std::ceil(12.0f * std::max(c.smoothTime, c.dt) / c.dt)) + 10;
    for (int i = 0; i < steps; ++i) {
        value = SmoothDamp(value, c.target, velocity, c.smoothTime, c.dt);
        ASSERT_LE((value - c.target) * side, 0.0f) << "step " << i;
    }
    // The tolerance grows with the distance: 15 units allow 0.015.
    EXPECT_NEAR(value, c.target, 1e-3f * std::max(1.0f, std::abs(c.target - c.start)));
}

INSTANTIATE_TEST_SUITE_P(
    Smoothing, SmoothDampCases,
    ::testing::Values(DampCase{0.0f, 10.0f, 0.0f, 0.3f, 1.0f / 60.0f},  // a camera at 60 frames a second
                      DampCase{10.0f, -5.0f, 0.0f, 0.1f, 0.02f},        // downwards
                      DampCase{0.0f, 1.0f, 0.0f, 0.05f, 0.1f},     // a clamped frame longer than the time
                      DampCase{0.0f, 1.0f, 80.0f, 0.5f, 0.02f},    // rushing at the target
                      DampCase{3.0f, 3.001f, -5.0f, 1.0f, 0.02f},  // moving away at first
                      DampCase{0.0f, 2.0f, 0.0f, 0.0f, 0.02f}));   // no smoothing time at all

TEST(Smoothing, SmoothDampHoldsTheSpeedLimit) {
    constexpr float kMaxSpeed = 5.0f;
    constexpr float kDt = 0.02f;
    float value = 0.0f;
    float velocity = 0.0f;
    float fastest = 0.0f;
    // 60 seconds of steps; 100 units at 5 a second need at least 20, which leaves time to settle.
    for (int i = 0; i < 3000; ++i) {
        const float next = SmoothDamp(value, 100.0f, velocity, 0.5f, kDt, kMaxSpeed);
        // Speed is measured from the distance really covered, not from the velocity the function
        // reports.
        fastest = std::max(fastest, (next - value) / kDt);
        value = next;
    }
    EXPECT_LE(fastest, kMaxSpeed * 1.001f);
    // The limit must also be nearly reached, otherwise a sluggish result would pass.
    EXPECT_GT(fastest, kMaxSpeed * 0.95f);
    EXPECT_NEAR(value, 100.0f, 1e-3f);
}

TEST(Smoothing, SmoothDampOfAPointFollowsTheLineAndTheSpeedLimit) {
    const glm::vec3 target(30.0f, -40.0f, 0.0f);  // 50 away
    glm::vec3 value(0.0f);
    glm::vec3 velocity(0.0f);
    float fastest = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        const glm::vec3 next = SmoothDamp(value, target, velocity, 0.3f, 0.02f, 10.0f);
        fastest = std::max(fastest, glm::length(next - value) / 0.02f);
        value = next;
        ASSERT_LE(glm::length(value), 50.0f + 1e-3f);
        // The cross product with a unit vector has the length of the distance from the line, so
        // this catches drift to the side.
        ASSERT_NEAR(glm::length(glm::cross(glm::normalize(target), value)), 0.0f, 1e-3f);
    }
    EXPECT_LE(fastest, 10.0f * 1.001f);
    EXPECT_NEAR(glm::length(value - target), 0.0f, 1e-4f);
}

TEST(Smoothing, SmoothDampWithoutTimeChangesNothing) {
    float velocity = 3.0f;
    EXPECT_EQ(SmoothDamp(1.0f, 5.0f, velocity, 0.2f, 0.0f), 1.0f);
    EXPECT_EQ(velocity, 3.0f);
}

TEST(Smoothing, SmoothDampAngleTurnsTheShortWay) {
    float angle = 350.0f;
    float velocity = 0.0f;
    for (int i = 0; i < 200; ++i) {
        // 350 to 10 is a turn of +20, so the angle climbs to 370 and is not wrapped back to 10.
        const float next = SmoothDampAngle(angle, 10.0f, velocity, 0.2f, 0.02f);
        ASSERT_GE(next, angle);
        angle = next;
    }
    EXPECT_NEAR(angle, 370.0f, 1e-3f);
}

TEST(Smoothing, DeltaAngleIsTheShortestSignedTurn) {
    struct Case {
        float from, to, expected;
    };
    // Results lie above -180 and up to 180, so a half turn is +180 from either side: 0 to -180
    // gives 180, and 0 to 540 is 540 - 360 = 180.
    for (const Case& c : std::vector<Case>{{0, 90, 90},
                                           {350, 10, 20},
                                           {10, 350, -20},
                                           {0, 180, 180},
                                           {0, -180, 180},
                                           {720, 30, 30},
                                           {-170, 170, -20},
                                           {0, 540, 180},
                                           {45, 45, 0}}) {
        EXPECT_FLOAT_EQ(DeltaAngle(c.from, c.to), c.expected) << c.from << " to " << c.to;
    }
}

TEST(Smoothing, ScalarHelpers) {
    struct Case {
        float result, expected;
    };
    // Lerp and InverseLerp clamp to their ends; InverseLerp(6, 2, 3) is (3 - 6) / (2 - 6) = 0.75,
    // and equal ends give 0. MoveTowards stops at the target, and a negative step moves away from
    // it.
    for (const Case& c : std::vector<Case>{{Lerp(2, 6, 0.25f), 3},
                                           {Lerp(2, 6, -1), 2},
                                           {Lerp(2, 6, 3), 6},
                                           {InverseLerp(2, 6, 3), 0.25f},
                                           {InverseLerp(2, 6, 9), 1},
                                           {InverseLerp(6, 2, 3), 0.75f},
                                           {InverseLerp(4, 4, 4), 0},
                                           {MoveTowards(0, 10, 3), 3},
                                           {MoveTowards(0, 10, 30), 10},
                                           {MoveTowards(5, -5, 2), 3},
                                           {MoveTowards(9.5f, 10, 0.5f), 10},
                                           {MoveTowards(0, 10, -1), -1}}) {
        EXPECT_FLOAT_EQ(c.result, c.expected);
    }
}

// The angle between two rotations, in degrees, whatever the sign of either quaternion. Taken from the
// rotation between them rather than acos of a dot product, which is blind to small angles in floats.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    const glm::quat between = a * glm::inverse(b);
    // The length of the vector part is the sine of half the angle and |w| its cosine; a 90 degree
    // turn gives 0.707 for both, so atan2 yields 45 and the result is 90.
    const float sine = glm::length(glm::vec3(between.x, between.y, between.z));
    return glm::degrees(2.0f * std::atan2(sine, std::abs(between.w)));
}

glm::quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

TEST(Smoothing, NlerpAndSlerpEndsAndShortPath) {
    using Interpolate = glm::quat (*)(const glm::quat&, const glm::quat&, float);
    const glm::quat from = Yaw(10.0f);
    const glm::quat to = Yaw(100.0f);
    for (Interpolate interpolate : {Interpolate{Nlerp}, Interpolate{Slerp}}) {
        EXPECT_LT(AngleBetween(interpolate(from, to, 0.0f), from), 0.05f);
        EXPECT_LT(AngleBetween(interpolate(from, to, 1.0f), to), 0.05f);
        // Amounts outside 0 to 1 are held at the ends.
        EXPECT_LT(AngleBetween(interpolate(from, to, -2.0f), from), 0.05f);
        EXPECT_LT(AngleBetween(interpolate(from, to, 5.0f), to), 0.05f);
        EXPECT_LT(AngleBetween(interpolate(from, to, 0.5f), Yaw(55.0f)), 0.05f);
        // The same rotation with the opposite sign still goes the 90 degrees, not the other 270.
        EXPECT_LT(AngleBetween(interpolate(from, -to, 0.5f), Yaw(55.0f)), 0.05f);
        // From 0 to 270 the short way is back through -45.
        EXPECT_LT(AngleBetween(interpolate(Yaw(0.0f), Yaw(270.0f), 0.5f), Yaw(-45.0f)), 0.05f);
        EXPECT_NEAR(glm::length(interpolate(from, to, 0.3f)), 1.0f, 1e-6f);
    }
    // Slerp turns at an even pace; Nlerp only approximately.
    EXPECT_LT(AngleBetween(Slerp(from, to, 0.25f), Yaw(32.5f)), 0.05f);
}

TEST(Smoothing, EulerOrderIsRollThenPitchThenYaw) {
    const glm::vec3 forward(0.0f, 0.0f, 1.0f);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    struct Case {
        glm::vec3 euler;
        glm::vec3 input;
        glm::vec3 expected;
    };
    // Mixed rows tell the orders apart: pitch then yaw sends forward down and leaves it there, but
    // yaw first would turn it to +x, where a pitch about x changes nothing.
    for (const Case& c :
         std::vector<Case>{{{0, 90, 0}, forward, {1, 0, 0}},    // yawing right turns forward to +x
                           {{90, 0, 0}, forward, {0, -1, 0}},   // pitching down
                           {{0, 0, 90}, up, {-1, 0, 0}},        // rolling
                           {{90, 90, 0}, forward, {0, -1, 0}},  // pitch before yaw: down stays down
                           {{0, 90, 90}, up, {0, 0, 1}}}) {     // roll before yaw
        const glm::vec3 turned = FromEulerDegrees(c.euler) * c.input;
        EXPECT_LT(glm::length(turned - c.expected), 1e-5f)
            << c.euler.x << " " << c.euler.y << " " << c.euler.z;
    }
}

TEST(Smoothing, EulerAnglesRoundTrip) {
    // Pitches stay within 90 degrees of level because a steeper one has a second form: 100 is the
    // same as 80 with yaw and roll turned by 180.
    const std::vector<glm::vec3> table{
        {0, 0, 0},      {30, 0, 0},       {0, 45, 0},     {0, 0, 60},          {10, 20, 30},
        {80, 200, 300}, {300, 359.5f, 1}, {89, 10, 20},   {89.9f, 33, 44},     {90, 45, 0},
        {270, 120, 0},  {271, 5, 355},    {275, 15, 250}, {0.01f, 0, 359.99f}, {45, 180, 180},
    };
    for (const glm::vec3& angles : table) {
        const glm::quat rotation = FromEulerDegrees(angles);
        const glm::vec3 back = EulerDegrees(rotation);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(back[axis], 0.0f);
            EXPECT_LT(back[axis], 360.0f);
        }
        // Compares rotations, not angles, so this holds at the poles too, where many triples give
        // one rotation.
        EXPECT_LT(AngleBetween(FromEulerDegrees(back), rotation), 0.01f)
            << angles.x << " " << angles.y << " " << angles.z;
        // Away from the poles the angles themselves come back.
        const bool nearPole =
            std::abs(DeltaAngle(angles.x, 90.0f)) < 1.0f || std::abs(DeltaAngle(angles.x, 270.0f)) < 1.0f;
        if (!nearPole) {
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(DeltaAngle(back[axis], angles[axis]), 0.0f, 0.01f)
                    << angles.x << " " << angles.y << " " << angles.z << " axis " << axis;
            }
        }
    }
}

TEST(Smoothing, EulerAtThePoleKeepsTheWholeTurnInYaw) {
    // Looking straight down, yaw and roll turn about one axis, so only 30 - 20 = 10 can be
    // recovered; looking up it is 30 + 20 = 50. Roll comes back as 0, and pitch -90 as 270.
    const glm::vec3 down = EulerDegrees(FromEulerDegrees({90, 30, 20}));
    EXPECT_NEAR(down.x, 90.0f, 0.01f);
    EXPECT_NEAR(down.z, 0.0f, 0.01f);
    EXPECT_NEAR(DeltaAngle(down.y, 10.0f), 0.0f, 0.01f);

    const glm::vec3 up = EulerDegrees(FromEulerDegrees({-90, 30, 20}));
    EXPECT_NEAR(up.x, 270.0f, 0.01f);
    EXPECT_NEAR(up.z, 0.0f, 0.01f);
    EXPECT_NEAR(DeltaAngle(up.y, 50.0f), 0.0f, 0.01f);
}

}  // namespace
}  // namespace engine
