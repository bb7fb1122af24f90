#ifndef ENGINE_RENDER_CAMERARIG_H
#define ENGINE_RENDER_CAMERARIG_H

#include <glm/glm.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class Camera;

// A follow camera. Each late frame its node takes the world pose of `target` (when it has one), shaken
// by a Perlin noise channel and by camera impulses in the target's axes, and the lens field of view goes
// to the Camera on the same node. Put it after whatever moves the target in creation order, so that it
// sees this frame's pose. It runs on game time: a paused game holds the noise and the shakes still.
//
// Content fields: "target" (node), "fieldOfView" (degrees, default 60), "frequencyGain" and
// "amplitudeGain" (default 1), "positionNoise" and "rotationNoise" (lists of {"frequency": vec3,
// "amplitude": vec3}; rotation amplitudes in degrees), "impulseDuration" (seconds, default 0.5),
// "impulseFrequency" (default 12), "impulsePosition" (units per unit of force, default 0.05 on each axis)
// and "impulseRotation" (degrees per unit of force, default 2, 2, 1).
class CameraRig final : public Component {
public:
    // One wave of the noise profile: a Perlin wave per axis, of that frequency (Hz) and amplitude.
    struct NoiseWave final : Reflectable {
        glm::vec3 frequency{0.0F};
        glm::vec3 amplitude{0.0F};

        void DescribeFields(FieldVisitor& fields) override;
    };

    // The shape of the shake: waves that add up, along the axes (position) and about them (rotation).
    // Every wave of every axis samples its own stretch of noise, so the axes do not move together.
    struct NoiseProfile {
        std::vector<NoiseWave> position;
        std::vector<NoiseWave> rotation;

        // The sum of the position waves at `time` seconds (units).
        glm::vec3 SamplePosition(float time) const;
        // The sum of the rotation waves at `time` seconds (Euler degrees).
        glm::vec3 SampleRotation(float time) const;
    };

    // Smooth noise in about [-1, 1], 0 at every whole x and y; the same arguments give the same value
    // on every machine.
    static float Perlin(float x, float y);

    void DescribeFields(FieldVisitor& fields) override;
    // Finds the Camera of its node.
    void OnCreate() override;
    void OnLateFrame(float dt) override;

    // Advances the noise and the shakes by dt and places the node (what OnLateFrame does).
    void Follow(float dt);

    // The lens. Also given to the Camera at once.
    void SetFieldOfView(float degrees);
    float GetFieldOfView() const { return fieldOfView_; }

    // The noise channel: the profile's time runs at frequencyGain × real speed and its offsets are
    // scaled by amplitudeGain; both 0 hold the camera on its target.
    void SetFrequencyGain(float gain) { frequencyGain_ = gain; }
    float GetFrequencyGain() const { return frequencyGain_; }
    void SetAmplitudeGain(float gain) { amplitudeGain_ = gain; }
    float GetAmplitudeGain() const { return amplitudeGain_; }
    const NoiseProfile& GetNoiseProfile() const { return profile_; }
    void SetNoiseProfile(NoiseProfile profile) { profile_ = std::move(profile); }

    // The impulse source: impulses made from now on last `seconds` (values below 0.01 count as 0.01).
    void SetImpulseDuration(float seconds);
    float GetImpulseDuration() const { return impulseDuration_; }
    // Emits one shake of that force; shakes under way go on and add up.
    void GenerateImpulse(float force);
    std::size_t ActiveImpulses() const { return impulses_.size(); }

    // The offsets applied at the last Follow, in the target's axes.
    const glm::vec3& GetPositionOffset() const { return positionOffset_; }
    const glm::vec3& GetRotationOffset() const { return rotationOffset_; }

    void SetTarget(Node* target) { target_.node = target; }
    Node* GetTarget() const { return target_.get(); }

private:
    struct Impulse {
        float force = 0.0F;
        float age = 0.0F;
        float duration = 0.0F;
        float seed = 0.0F;
    };

    void ApplyLens();

    NodeRef target_;
    Camera* camera_ = nullptr;
    float fieldOfView_ = 60.0F;
    float frequencyGain_ = 1.0F;
    float amplitudeGain_ = 1.0F;
    NoiseProfile profile_;
    float noiseTime_ = 0.0F;
    float impulseDuration_ = 0.5F;
    float impulseFrequency_ = 12.0F;
    glm::vec3 impulsePosition_{0.05F};
    glm::vec3 impulseRotation_{2.0F, 2.0F, 1.0F};
    std::vector<Impulse> impulses_;
    int impulseCount_ = 0;
    glm::vec3 positionOffset_{0.0F};
    glm::vec3 rotationOffset_{0.0F};
};

}  // namespace engine

#endif
