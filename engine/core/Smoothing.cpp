/*
 * Eases numbers, points and angles over time, and converts between quaternions and Euler angles.
 * The damped functions keep no state: the caller holds the velocity and passes it back at each
 * step. The angle version picks the nearest equivalent target, then runs the scalar spring. The
 * Euler conversions work in double and narrow to float at the end.
 */
#include "engine/core/Smoothing.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

namespace engine {
namespace {

// Keeps omega, 2 / smoothTime, finite: it is at most about 20000.
constexpr float kMinSmoothTime = 0.0001f;
// Below this cosine of the pitch, yaw and roll can no longer be told apart in double precision.
constexpr double kGimbalCosine = 1e-6;

float Clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

// The spring's decay over one step: a cheap fit of exp(-omega * dt) that stays stable for long steps.
float SpringDecay(float omega, float dt) {
    // With omega 4 and dt 0.25, x is 1 and the result 1 / 2.715 = 0.3683, against exp(-1) =
    // 0.3679.
    const float x = omega * dt;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

float WrapDegrees(double degrees) {
    // fmod keeps the sign of its input: -30 stays -30 and becomes 330 below.
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) {
        wrapped += 360.0;
    }
    const auto result = static_cast<float>(wrapped);
    // A hair below 0 wraps to a hair below 360, which rounds to 360 itself in a float.
    if (result >= 360.0f || result == 0.0f) {
        // Also turns the -0 that fmod gives for -360 into a plain 0.
        return 0.0f;
    }
    return result;
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    // Written as a negation so that a NaN dt returns here too, leaving the velocity alone.
    if (!(dt > 0.0f)) {
        return current;
    }
    smoothTime = std::max(kMinSmoothTime, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = SpringDecay(omega, dt);
    const float maxChange = std::max(0.0f, maxSpeed * smoothTime);
    // With smoothTime 0.5 and maxSpeed 4 the cap is 2: going from 0 to 10, change is -2 and the
    // spring pulls towards 2 for this step.
    const float change = std::clamp(current - target, -maxChange, maxChange);
    const float pulledTarget = current - change;
    // From 0 to 1 at rest, with smoothTime 0.5 and dt 0.25: pull is -1, the velocity becomes 1.473
    // and the output 1 - 2 * 0.3683 = 0.263.
    const float pull = (velocity + omega * change) * dt;
    velocity = (velocity - omega * pull) * decay;
    const float output = pulledTarget + (change + pull) * decay;
    // Tested against the real target, not the capped one. Coming from below, an output above the
    // target has crossed it; coming from above, one at or below it has.
    if ((target - current > 0.0f) == (output > target)) {
        velocity = 0.0f;
        return target;
    }
    return output;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float dt, float maxSpeed) {
    if (!(dt > 0.0f)) {
        return current;
    }
    smoothTime = std::max(kMinSmoothTime, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = SpringDecay(omega, dt);
    const float maxChange = std::max(0.0f, maxSpeed * smoothTime);
    glm::vec3 change = current - target;
    const float lengthSquared = glm::dot(change, change);
    // Scaling the whole vector keeps its direction, where a clamp per axis would bend the path.
    // The strict comparison also keeps a zero length out of the division.
    if (lengthSquared > maxChange * maxChange) {
        change *= maxChange / std::sqrt(lengthSquared);
    }
    const glm::vec3 pulledTarget = current - change;
    const glm::vec3 pull = (velocity + omega * change) * dt;
    velocity = (velocity - omega * pull) * decay;
    const glm::vec3 output = pulledTarget + (change + pull) * decay;
    // A positive dot product means the output lies beyond the target as seen from `current`.
    if (glm::dot(target - current, output - target) > 0.0f) {
        velocity = glm::vec3(0.0f);
        return target;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed) {
    // From 350 to 10 the turn is +20, so the spring aims at 370 rather than going back through 340
    // degrees.
    const float nearTarget = current + DeltaAngle(current, target);
    return SmoothDamp(current, nearTarget, velocity, smoothTime, dt, maxSpeed);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

float InverseLerp(float a, float b, float value) {
    if (a == b) {
        return 0.0f;
    }
    // Also holds for a > b: with a = 10, b = 0 and value 4 it is -6 / -10 = 0.6.
    return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    const float distance = target - current;
    if (std::abs(distance) <= maxDelta) {
        return target;
    }
    return current + (distance >= 0.0f ? maxDelta : -maxDelta);
}

float DeltaAngle(float current, float target) {
    // From 10 to 350 this is 340, brought to -20 below. A half turn comes out as +180 in either
    // direction.
    float delta = std::fmod(target - current, 360.0f);
    if (delta < 0.0f) {
        delta += 360.0f;
    }
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

glm::quat Nlerp(const glm::quat& a, const glm::quat& b, float t) {
    t = Clamp01(t);
    const glm::quat end = glm::dot(a, b) < 0.0f ? -b : b;
    const glm::quat mixed = a * (1.0f - t) + end * t;
    const float length = glm::length(mixed);
    // After the sign flip, unit inputs mix to a length of at least about 0.707, so this only stops
    // a division by almost nothing when the inputs are themselves near zero.
    if (length < 1e-6f) {
        return a;
    }
    return mixed / length;
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

glm::quat FromEulerDegrees(const glm::vec3& degrees) {
    const glm::dvec3 radians = glm::radians(glm::dvec3(degrees));
    const glm::dquat yaw = glm::angleAxis(radians.y, glm::dvec3(0.0, 1.0, 0.0));
    const glm::dquat pitch = glm::angleAxis(radians.x, glm::dvec3(1.0, 0.0, 0.0));
    const glm::dquat roll = glm::angleAxis(radians.z, glm::dvec3(0.0, 0.0, 1.0));
    return glm::quat(yaw * pitch * roll);
}

glm::vec3 EulerDegrees(const glm::quat& rotation) {
    const glm::dquat q = glm::normalize(glm::dquat(rotation));
    // Entries of the rotation matrix Ry * Rx * Rz that carry the three angles.
    const double m00 = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
    const double m01 = 2.0 * (q.x * q.y - q.w * q.z);
    const double m02 = 2.0 * (q.x * q.z + q.w * q.y);
    const double m10 = 2.0 * (q.x * q.y + q.w * q.z);
    const double m11 = 1.0 - 2.0 * (q.x * q.x + q.z * q.z);
    const double m12 = 2.0 * (q.y * q.z - q.w * q.x);
    const double m22 = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);

    // m12 is -sin(pitch). m10 and m11 are cos(pitch) times the sine and cosine of the roll, so
    // their root is the cosine without its sign, which holds the pitch within +-90 degrees.
    const double sinPitch = -m12;
    // The cosine from two entries rather than asin of one keeps the pitch accurate near +-90 degrees.
    const double cosPitch = std::sqrt(m10 * m10 + m11 * m11);
    const double pitch = std::atan2(sinPitch, cosPitch);
    double yaw = 0.0;
    double roll = 0.0;
    if (cosPitch > kGimbalCosine) {
        // Both entries of each pair carry the same positive factor cos(pitch), which cancels in
        // atan2.
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else if (sinPitch > 0.0) {
        // Looking straight along the axis, only yaw minus roll is left: pitch 90, yaw 50, roll 20
        // comes back as yaw 30, roll 0.
        yaw = std::atan2(m01, m00);
    } else {
        // At -90 the sum is left instead: yaw 50, roll 20 comes back as yaw 70.
        yaw = std::atan2(-m01, m00);
    }
    return glm::vec3(WrapDegrees(glm::degrees(pitch)), WrapDegrees(glm::degrees(yaw)),
                     WrapDegrees(glm::degrees(roll)));
}

}  // namespace engine
