// The player's camera: the follow camera on the camera root, look with its pitch clamp, the head bob
// on the camera's noise channel and the hands, the lens, and shakes.
#include <gtest/gtest.h>

#include "engine/core/Smoothing.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerInput.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace {

class PlayerCamera : public player_tests::PlayingTest {
protected:
    game::PlayerController& controller() { return *player().GetController(); }
    engine::CameraRig& rig() { return *controller().GetCamera(); }
    game::PlayerInput& input() { return *player().GetInput(); }
    // One mouse movement: a frame with it, then still.
    void Look(glm::vec2 delta) {
        // The input keeps the last delta it was given, so without the zero that follows the view
        // would go on turning in later frames.
        input().OnLook(delta);
        session.Frames(1);
        input().OnLook({0.0F, 0.0F});
        session.Frames(1);
    }
};

TEST_F(PlayerCamera, TheCameraFollowsTheCameraRootWithOnlyTheBobOnTop) {
    session.Frames(20);
    const glm::vec3 eye = rig().GetNode().GetWorldPosition();
    const glm::vec3 root = player().GetCameraRoot()->GetWorldPosition();
    // The bob moves the camera a little around the root, so the distance gets a 0.02 allowance,
    // while the root's own height of 1.6 is checked closely.
    EXPECT_LT(glm::length(eye - root), 0.02F);
    EXPECT_NEAR(root.y - player().GetPosition().y, 1.6F, 1e-4F);
}

TEST_F(PlayerCamera, MouseLookTurnsTheBodyAndPitchesTheRootWithinNinetyDegrees) {
    const float yaw = engine::EulerDegrees(player().GetTransform().GetWorldRotation()).y;
    Look({30.0F, 0.0F});
    // DeltaAngle compares the yaws across the wrap at 360 degrees, where plain subtraction could
    // be off by a full turn.
    EXPECT_NEAR(engine::DeltaAngle(yaw, engine::EulerDegrees(player().GetTransform().GetWorldRotation()).y),
                30.0F, 1e-3F);
    Look({0.0F, 20.0F});
    EXPECT_FLOAT_EQ(controller().GetPitch(), 20.0F);
    // Deltas add to the pitch and the sum is clamped: 20 + 500 stops at 90, then -1000 stops at
    // -90. Negative pitch looks up.
    Look({0.0F, 500.0F});
    EXPECT_FLOAT_EQ(controller().GetPitch(), 90.0F);
    Look({0.0F, -1000.0F});
    EXPECT_FLOAT_EQ(controller().GetPitch(), -90.0F);
    // The view looks where the pitch says: straight up now.
    EXPECT_GT(rig().GetNode().Forward().y, 0.99F);
}

TEST_F(PlayerCamera, TheHeadBobFollowsTheSpeedAndStopsWithTheControls) {
    // The gains ease towards their values, so the frames let them settle first. Walking triples
    // both: 0.025 to 0.075 and 0.25 to 0.75.
    session.Frames(100);
    EXPECT_NEAR(rig().GetFrequencyGain(), 0.025F, 1e-3F);
    EXPECT_NEAR(rig().GetAmplitudeGain(), 0.25F, 1e-2F);
    input().OnMove({0.0F, 1.0F});
    session.Frames(60);
    EXPECT_NEAR(rig().GetFrequencyGain(), 0.075F, 1e-3F);
    EXPECT_NEAR(rig().GetAmplitudeGain(), 0.75F, 1e-2F);
    engine::Node& hands = *controller().handsTransform;
    EXPECT_GT(glm::length(hands.GetLocalPosition()), 0.0F);

    // The forward input is still set here. The bob and the hands must be at exactly zero right
    // after the call, with no frame between, and the position must not change afterwards.
    player().Unsubscribe();
    EXPECT_EQ(rig().GetFrequencyGain(), 0.0F);
    EXPECT_EQ(rig().GetAmplitudeGain(), 0.0F);
    EXPECT_EQ(hands.GetLocalPosition(), glm::vec3(0.0F));
    EXPECT_FALSE(input().IsSprintingButtonPressed());
    const glm::vec3 at = player().GetPosition();
    session.Frames(20);
    EXPECT_EQ(player().GetPosition(), at);  // nothing moves while the controls are off
}

TEST_F(PlayerCamera, TheLensAndAShakeReachTheCamera) {
    player().SetFOV(35.0F);
    EXPECT_FLOAT_EQ(rig().GetNode().GetComponent<engine::Camera>()->GetFieldOfView(), 35.0F);

    player().Unsubscribe();  // no bob: only the shake moves the camera
    session.Frames(2);
    player().Shake(0.5F, 4.0F);
    EXPECT_EQ(rig().ActiveImpulses(), 1U);
    session.Frames(25);
    EXPECT_GT(glm::length(rig().GetRotationOffset()), 0.01F);
    session.Frames(200);
    EXPECT_EQ(rig().ActiveImpulses(), 0U);
    // The rig needs one more frame after the last shake has ended to bring its offset back to
    // exactly zero.
    session.Frames(1);
    EXPECT_EQ(rig().GetRotationOffset(), glm::vec3(0.0F));
}

// Walks x from 0.01 to 20 in steps of 0.01. A change under 0.05 per step rules out jumps, and the
// second call with the same input must match exactly.
TEST(CameraRigNoise, PerlinIsSmoothBoundedAndRepeatable) {
    float previous = engine::CameraRig::Perlin(0.0F, 0.37F);
    for (int i = 1; i <= 2000; ++i) {
        const float x = static_cast<float>(i) * 0.01F;
        const float value = engine::CameraRig::Perlin(x, 0.37F);
        EXPECT_LE(std::abs(value), 1.0F);
        EXPECT_LT(std::abs(value - previous), 0.05F) << x;
        EXPECT_EQ(value, engine::CameraRig::Perlin(x, 0.37F));
        previous = value;
    }
    // Gradient noise is zero where both coordinates are whole numbers; the walk above uses 0.37 to
    // stay off those points.
    EXPECT_EQ(engine::CameraRig::Perlin(3.0F, 5.0F), 0.0F);
}

}  // namespace
