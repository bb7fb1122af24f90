#ifndef ENGINE_CORE_SMOOTHING_H
#define ENGINE_CORE_SMOOTHING_H

#include <limits>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Easing and interpolation used by the camera, the monster's head and the interface. Angles are in
// degrees, as in the content.

// Moves `current` towards `target` like a critically damped spring that takes about `smoothTime`
// seconds to arrive, and returns the new value. `velocity` is the caller's state between calls and is
// updated. The distance the spring pulls over is capped at maxSpeed * smoothTime, which holds the speed
// to about `maxSpeed`. The value never passes the target: when a step would cross it, the result is the
// target and the velocity 0. A smoothTime below 0.0001 s counts as 0.0001 s; dt <= 0 changes nothing.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = std::numeric_limits<float>::infinity());

// SmoothDamp on a point: the same spring along the line to the target, the speed capped by length.
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                     float dt, float maxSpeed = std::numeric_limits<float>::infinity());

// SmoothDamp on an angle in degrees, turning the shorter way round. The result is not wrapped: it stays
// continuous with `current`, and ends at an angle equal to `target` modulo 360.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt,
                      float maxSpeed = std::numeric_limits<float>::infinity());

// a + (b - a) * t with t clamped to [0, 1].
float Lerp(float a, float b, float t);

// Where `value` lies between a and b, as a fraction clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);

// Moves `current` towards `target` by at most `maxDelta`, landing exactly on the target when it is
// closer than that. A negative maxDelta moves away.
float MoveTowards(float current, float target, float maxDelta);

// The signed shortest turn from `current` to `target`, in (-180, 180].
float DeltaAngle(float current, float target);

// Normalised linear interpolation of rotations, t clamped to [0, 1], along the shorter arc (b's sign is
// flipped when the two lie in opposite hemispheres). Cheaper than Slerp, not constant in speed.
glm::quat Nlerp(const glm::quat& a, const glm::quat& b, float t);

// Spherical interpolation of rotations at constant speed, t clamped to [0, 1], along the shorter arc.
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);

// The rotation made of Euler angles in degrees (x pitch, y yaw, z roll), applied to a vector about z
// first, then x, then y: q = qy * qx * qz.
glm::quat FromEulerDegrees(const glm::vec3& degrees);

// The Euler angles of a rotation, in the order of FromEulerDegrees, each in [0, 360). The pitch comes
// out in [0, 90] or [270, 360). At a pitch of +-90 degrees yaw and roll turn about the same axis; the
// whole turn is then given as yaw and the roll is 0.
glm::vec3 EulerDegrees(const glm::quat& rotation);

}  // namespace engine

#endif
