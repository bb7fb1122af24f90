/*
 * Places a camera node on its target each late frame, displaced by noise and decaying impulses.
 * Follow advances the noise clock, samples the profile, adds the live impulses, and only then
 * writes the pose and the lens. Both kinds of shake draw on the same Perlin function and are kept
 * apart by the row (y) they read, while time runs along x.
 */
#include "engine/render/CameraRig.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Smoothing.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

constexpr float kMinImpulseDuration = 0.01F;
// How far apart in the noise's second dimension the waves and axes read, so none repeats another.
constexpr float kAxisSpacing = 7.13F;
// Moves rotation rows away from the position rows that start at the same base.
constexpr float kRotationSpacing = 101.7F;
constexpr float kNoiseRow = 0.37F;
// The share of an impulse spent rising to its full force; the rest decays.
constexpr float kAttack = 0.1F;

// Unsigned arithmetic wraps by definition, so negative cell coordinates hash the same everywhere.
std::uint32_t Hash(std::int32_t x, std::int32_t y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393U + static_cast<std::uint32_t>(y) * 668265263U;
    h = (h ^ (h >> 13U)) * 1274126177U;
    return h ^ (h >> 16U);
}

// Runs from 0 to 1 with zero slope at both ends, so neighbouring noise cells join without a
// crease; 0.5 stays 0.5.
float Fade(float t) {
    return t * t * t * (t * (t * 6.0F - 15.0F) + 10.0F);
}

// The low three hash bits pick one of eight directions, and the result is the offset's dot product
// with it.
float Gradient(std::uint32_t hash, float x, float y) {
    switch (hash & 7U) {
        case 0:
            return x + y;
        case 1:
            return -x + y;
        case 2:
            return x - y;
        case 3:
            return -x - y;
        case 4:
            return x;
        case 5:
            return -x;
        case 6:
            return y;
        default:
            return -y;
    }
}

glm::vec3 SampleWaves(const std::vector<CameraRig::NoiseWave>& waves, float time, float row) {
    glm::vec3 sum(0.0F);
    for (std::size_t i = 0; i < waves.size(); ++i) {
        for (int axis = 0; axis < 3; ++axis) {
            // Each wave takes three rows: wave 1, axis 2 reads row + 7.13 * 5.
            const float y = row + kAxisSpacing * static_cast<float>(i * 3 + static_cast<std::size_t>(axis));
            sum[axis] += waves[i].amplitude[axis] * CameraRig::Perlin(time * waves[i].frequency[axis], y);
        }
    }
    return sum;
}

// Linear rise, then squared decay. For a duration of 0.5, age 0.025 gives 0.5, age 0.05 gives 1
// and age 0.275 gives 0.25. The duration must be above zero, which the clamps to
// kMinImpulseDuration ensure.
float Envelope(float age, float duration) {
    const float u = std::clamp(age / duration, 0.0F, 1.0F);
    if (u < kAttack) {
        return u / kAttack;
    }
    const float decay = (1.0F - u) / (1.0F - kAttack);
    return decay * decay;
}

}  // namespace

void CameraRig::NoiseWave::DescribeFields(FieldVisitor& fields) {
    fields("frequency", frequency);
    fields("amplitude", amplitude);
}

glm::vec3 CameraRig::NoiseProfile::SamplePosition(float time) const {
    return SampleWaves(position, time, kNoiseRow);
}

glm::vec3 CameraRig::NoiseProfile::SampleRotation(float time) const {
    return SampleWaves(rotation, time, kNoiseRow + kRotationSpacing);
}

float CameraRig::Perlin(float x, float y) {
    // Floor rather than truncation, so negative input works too: -0.25 lies in cell -1 at offset
    // 0.75.
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx);
    const auto iy = static_cast<std::int32_t>(fy);
    const float dx = x - fx;
    const float dy = y - fy;
    const float u = Fade(dx);
    const float v = Fade(dy);
    // Each corner's gradient is taken with the offset from that corner, so it is zero at the
    // corner itself. The four values are then blended along x and after that along y.
    const float a = Gradient(Hash(ix, iy), dx, dy);
    const float b = Gradient(Hash(ix + 1, iy), dx - 1.0F, dy);
    const float c = Gradient(Hash(ix, iy + 1), dx, dy - 1.0F);
    const float d = Gradient(Hash(ix + 1, iy + 1), dx - 1.0F, dy - 1.0F);
    const float bottom = a + (b - a) * u;
    const float top = c + (d - c) * u;
    return bottom + (top - bottom) * v;
}

void CameraRig::DescribeFields(FieldVisitor& fields) {
    fields("target", target_);
    fields("fieldOfView", fieldOfView_);
    fields("frequencyGain", frequencyGain_);
    fields("amplitudeGain", amplitudeGain_);
    fields("positionNoise", profile_.position);
    fields("rotationNoise", profile_.rotation);
    fields("impulseDuration", impulseDuration_);
    fields("impulseFrequency", impulseFrequency_);
    fields("impulsePosition", impulsePosition_);
    fields("impulseRotation", impulseRotation_);
}

void CameraRig::OnCreate() {
    camera_ = GetNode().GetComponent<Camera>();
    // Content writes this field directly, past the setter, so the lower limit is applied again
    // here.
    impulseDuration_ = std::max(impulseDuration_, kMinImpulseDuration);
    ApplyLens();
}

void CameraRig::OnLateFrame(float dt) {
    Follow(dt);
}

void CameraRig::Follow(float dt) {
    // A negative step would run the impulse ages backwards.
    dt = std::max(dt, 0.0F);
    // Scaled steps are accumulated, so a changed gain alters the speed from here on without a jump
    // in the noise.
    noiseTime_ += dt * frequencyGain_;
    positionOffset_ = profile_.SamplePosition(noiseTime_) * amplitudeGain_;
    rotationOffset_ = profile_.SampleRotation(noiseTime_) * amplitudeGain_;
    for (Impulse& impulse : impulses_) {
        // Sampled before the age advances, so a new impulse adds nothing on its first Follow and
        // the shake starts from rest.
        const float strength = impulse.force * Envelope(impulse.age, impulse.duration);
        const float t = impulse.age * impulseFrequency_;
        for (int axis = 0; axis < 3; ++axis) {
            const auto a = static_cast<float>(axis);
            positionOffset_[axis] +=
                impulsePosition_[axis] * strength * Perlin(t, impulse.seed + a * kAxisSpacing);
            rotationOffset_[axis] += impulseRotation_[axis] * strength *
                                     Perlin(t, impulse.seed + kRotationSpacing + a * kAxisSpacing);
        }
        impulse.age += dt;
    }
    // The envelope has reached zero by this age, so removal causes no visible jump.
    std::erase_if(impulses_, [](const Impulse& impulse) { return impulse.age >= impulse.duration; });

    // Without a target the node stays where it is, though noise and impulses still advance.
    // Multiplying by base on the left turns both offsets into the target's axes.
    if (const Node* target = target_.get()) {
        const glm::quat base = target->GetWorldRotation();
        GetNode().SetWorldPose(target->GetWorldPosition() + base * positionOffset_,
                               base * FromEulerDegrees(rotationOffset_));
    }
    // Repeated each frame, so a field of view set on the Camera directly lasts only until the next
    // Follow.
    ApplyLens();
}

void CameraRig::SetFieldOfView(float degrees) {
    fieldOfView_ = degrees;
    ApplyLens();
}

void CameraRig::SetImpulseDuration(float seconds) {
    impulseDuration_ = std::max(seconds, kMinImpulseDuration);
}

void CameraRig::GenerateImpulse(float force) {
    Impulse impulse;
    impulse.force = force;
    impulse.duration = impulseDuration_;
    // Gives successive impulses different rows so they do not shake in step: the first gets 0.37 +
    // 13.7 = 14.07. The rows repeat after 64 impulses, which keeps the seed small.
    impulse.seed = kNoiseRow + 13.7F * static_cast<float>(++impulseCount_ % 64);
    impulses_.push_back(impulse);
}

void CameraRig::ApplyLens() {
    if (camera_ != nullptr) {
        camera_->SetFieldOfView(fieldOfView_);
    }
}

}  // namespace engine
