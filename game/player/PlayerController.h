#ifndef GAME_PLAYER_PLAYERCONTROLLER_H
#define GAME_PLAYER_PLAYERCONTROLLER_H

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/physics/LayerMask.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/base/ValueEvaluator.h"

namespace engine {
class CameraRig;
class CharacterCapsule;
class InputActions;
}  // namespace engine

namespace game {

class Player;
class PlayerInput;

// Moves the first-person body: walking, sprinting and crouching speeds reached smoothly, gravity and
// jumps, a ground probe, a head probe that keeps a crouched player down under low things, look with a
// pitch clamp, an animated crouch that changes the capsule's height, and a head bob that shakes the
// camera and, against it, the hands. It writes the player's movement state; sprints and jumps are
// limited by the stamina.
//
// It reads the PlayerInput of its node (movement, look, sprint, analog movement; the control scheme of the
// input-action component beside it) and listens to its jump and crouch clicks while subscribed; on a
// node without one it reads GetInput(), which whoever drives it writes.
//
// Three phases, each only while the controls are enabled (Subscribe to Unsubscribe):
//  - each frame: crouch animation, jump and gravity, ground probe, move;
//  - after all frame updates: look;
//  - each physics step: head probe, move state, head bob.
//
// Content fields, by their code names: "CrouchSpeed" (2), "WalkSpeed" (4), "SprintSpeed" (6),
// "RotationSpeed" (1), "SpeedChangeRate" (10), "JumpHeight" (1.2), "Gravity" (-15), "JumpTimeout" (0.1),
// "FallTimeout" (0.15), "GroundedOffset" (-0.14), "GroundedRadius" (0.5), "GroundLayers" (layer names),
// "CameraTarget" (node carrying the pitch), "PlayerCamera" (the follow camera), "TopClamp" (90),
// "BottomClamp" (-90), "handsTransform" (the node the head bob moves), "crouchCharacterHeight" (0.75),
// "currentCharacterHeight" (2).
class PlayerController final : public engine::Component {
public:
    // Out of line: the references below are made where their types are complete.
    PlayerController();
    ~PlayerController() override;

    // What the controller reads from the input.
    struct InputState {
        glm::vec2 moveAmount{0.0F};  // x sideways, y forward; length up to 1
        glm::vec2 lookAmount{0.0F};  // degrees at RotationSpeed 1; x turns right, y looks down
        bool sprint = false;
        bool analogMovement = false;  // the speed follows the length of moveAmount
        bool keyboardMouse = true;    // look is a mouse delta (per frame), else a rate (per second)
    };

    static constexpr float kStandingHeight = 2.0F;
    static constexpr float kCrouchTime = 0.4F;
    static constexpr float kMaximumVerticalVelocity = 53.0F;
    static constexpr float kLookThreshold = 0.01F;
    static constexpr float kHeadProbeRadius = 0.25F;
    static constexpr float kHeadProbeLift = 0.4F;

    // One frame's speed: from the measured horizontal speed towards target × input magnitude, at the
    // change rate, to three decimals (halves to even); within 0.1 of the target (bounds included) it is
    // the target exactly.
    static float ApproachSpeed(float current, float targetSpeed, float inputMagnitude, float changeRate,
                               float dt);
    // Head-bob targets by ground state and full speed: {frequency, amplitude}.
    static glm::vec2 BobTarget(bool grounded, float speed);

    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnFrame(float dt) override;
    void OnLateFrame(float dt) override;
    void OnPhysicsStep(float dt) override;

    // Takes its parts: the body, the camera target, the capsule, the follow camera's noise, the input,
    // the player; starts the timers and builds the probes' masks. Player::Init calls it once.
    void Init();
    // Controls on; the jump and crouch clicks reach the controller.
    void Subscribe();
    // Controls off: no bob, sprint released, the clicks no longer heard.
    void Unsubscribe();
    // Stops the head bob at once and centres the hands.
    void DisableInput();
    // Puts the camera target back where the controller keeps it, at the eye of the present height and
    // at the present pitch, after something else held the view (the scream).
    void RestoreCameraTarget();

    // The jump input: refused while the controls are off, in the air, within 0.1 s of landing, under a low
    // ceiling, or without the stamina's jump cost.
    void OnJumpClick();
    // The crouch input: toggles crouching (animated), refused while the controls are off or under a low
    // ceiling.
    void OnCrouchClick();
    // A held crouch: down at the press (refused as the click is), up at the release unless something
    // is above the head (the player then stands up by itself on leaving the low place).
    void OnCrouchHold(bool down);
    // A sprint press stands up a toggled crouch, where there is room.
    void OnSprintPress();

    // The input as last read. Without a PlayerInput on the node nothing overwrites it, and whoever
    // drives the controller writes it here.
    InputState& GetInput() { return input_; }
    const InputState& GetInput() const { return input_; }

    bool IsControlsEnabled() const { return isControlsEnabled_; }
    bool IsCrouching() const { return isCrouching_; }
    bool IsGrounded() const { return isGrounded_; }
    bool IsSomethingAboveHead() const { return isSomethingAboveHead_; }
    float GetSpeed() const { return speed_; }
    float GetTargetSpeed() const { return targetSpeed_; }
    float GetVerticalVelocity() const { return verticalVelocity_; }
    float GetPitch() const { return cameraTargetPitch_; }
    float GetCharacterHeight() const { return currentCharacterHeight; }
    float GetJumpTimeout() const { return jumpTimeoutDelta_; }
    glm::vec2 GetHeadBob() const { return {headBobFrequency_, headBobAmplitude_}; }
    engine::CameraRig* GetCamera() const { return PlayerCamera.get(); }

    float CrouchSpeed = 2.0F;
    float WalkSpeed = 4.0F;
    float SprintSpeed = 6.0F;
    float RotationSpeed = 1.0F;
    float SpeedChangeRate = 10.0F;
    float JumpHeight = 1.2F;
    float Gravity = -15.0F;
    float JumpTimeout = 0.1F;
    float FallTimeout = 0.15F;
    float GroundedOffset = -0.14F;
    float GroundedRadius = 0.5F;
    std::vector<std::string> GroundLayers;
    engine::NodeRef CameraTarget;
    engine::ComponentRef<engine::CameraRig> PlayerCamera;
    float TopClamp = 90.0F;
    float BottomClamp = -90.0F;
    engine::NodeRef handsTransform;
    float crouchCharacterHeight = 0.75F;
    float currentCharacterHeight = kStandingHeight;

private:
    void ReadInput();
    void CrouchAnimation(float dt);
    void JumpAndGravity(float dt);
    void GroundedCheck();
    void Move(float dt);
    void CameraRotation(float dt);
    void HeadCheck();
    void UpdateMoveState();
    void HeadBob(float dt);
    void ApplyBob(float dt);
    void ApplyHeight(float height);
    void CancelCrouch();
    // From the current height to `height` over the crouch time, dropping what an earlier press queued.
    void AnimateHeightTo(float height);

    InputState input_;
    PlayerInput* playerInput_ = nullptr;
    engine::InputActions* inputSettings_ = nullptr;
    bool listening_ = false;
    Player* player_ = nullptr;
    engine::CharacterCapsule* controller_ = nullptr;
    glm::vec3 controllerCenter_{0.0F, 1.0F, 0.0F};
    glm::vec3 cameraTargetCenter_{0.0F, 1.6F, 0.0F};
    engine::LayerMask groundMask_;
    engine::LayerMask headMask_;
    float cameraTargetPitch_ = 0.0F;
    float headBobAmplitude_ = 0.0F;
    float headBobFrequency_ = 0.0F;
    float handsBobTime_ = 0.0F;
    float speed_ = 0.0F;
    float targetSpeed_ = 0.0F;
    float rotationVelocity_ = 0.0F;
    float verticalVelocity_ = 0.0F;
    bool isGrounded_ = true;
    bool isSomethingAboveHead_ = false;
    bool isSomethingAboveHeadBefore_ = false;
    float jumpTimeoutDelta_ = 0.1F;
    float fallTimeoutDelta_ = 0.15F;
    bool isControlsEnabled_ = false;
    bool isCrouching_ = false;
    bool crouchHeld_ = false;  // crouched by a held crouch key
    bool initialised_ = false;
    ValueEvaluator crouchEvaluator_;
};

}  // namespace game

#endif
