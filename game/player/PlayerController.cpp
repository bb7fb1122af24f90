/*
 * Drives the player's body from input: frames ease the crouch height, add gravity, test the ground
 * and move the capsule, late frames turn the view, and physics steps probe the headroom, choose
 * the target speed and drive the bob. The hooks meet in shared state, as the physics step sets the
 * target speed that the next frames' moves ease towards. Jump, crouch and sprint presses arrive as
 * events and change just the vertical velocity or the crouch, which later ticks carry out. Init
 * must come before Subscribe, or the controls stay off. Ticks also do nothing while a dialogue
 * shows.
 */
#include "game/player/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputActions.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/CameraRig.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/monster/Hearing.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/player/Stamina.h"

namespace game {
namespace {

constexpr float kSpeedOffset = 0.1F;
constexpr float kMinDirection = 0.00001F;
// Negative, so the hands sway against the camera's noise at an eighth of its size: a sample of 1
// at amplitude 0.5 moves them by -0.0625.
constexpr float kHandsBobShare = -0.125F;
const glm::vec3 kUp(0.0F, 1.0F, 0.0F);
const glm::vec3 kRight(1.0F, 0.0F, 0.0F);

// Takes off at most one full turn before clamping, so -370 becomes -10, while an angle beyond two
// turns simply ends at a limit.
float ClampAngle(float angle, float low, float high) {
    if (angle < -360.0F) {
        angle += 360.0F;
    }
    if (angle > 360.0F) {
        angle -= 360.0F;
    }
    return std::clamp(angle, low, high);
}

// One eighth of the way to the target, in the steps the bob has always taken.
float EighthTowards(float value, float target) {
    // Works out to (7 * value + target) / 8: from 0 towards 0.25 the first step gives 0.03125.
    // There is no dt in it, so how fast it settles depends on the number of calls.
    return (value + (value + (value + target) * 0.5F) * 0.5F) * 0.5F;
}

}  // namespace

PlayerController::PlayerController() = default;
PlayerController::~PlayerController() = default;

// Eases from the measured speed by the fraction changeRate * dt, so 0 towards 4 at full input,
// rate 10 and dt 0.02 gives 0.8. The clamp to 1 makes a long frame land on the goal instead of
// overshooting it.
float PlayerController::ApproachSpeed(float current, float targetSpeed, float inputMagnitude,
                                      float changeRate, float dt) {
    if (current < targetSpeed - kSpeedOffset || current > targetSpeed + kSpeedOffset) {
        const float speed =
            current + (targetSpeed * inputMagnitude - current) * std::clamp(changeRate * dt, 0.0F, 1.0F);
        // nearbyint rounds exact halves to the even neighbour in the default rounding mode.
        return std::nearbyint(speed * 1000.0F) / 1000.0F;
    }
    return targetSpeed;
}

// Returns the frequency gain in x and the amplitude gain in y. Standing still keeps a faint sway,
// being airborne fades the bob out, and above 5 units a second the bob gets quicker but shallower.
glm::vec2 PlayerController::BobTarget(bool grounded, float speed) {
    if (!grounded) {
        return {0.0F, 0.0F};
    }
    if (speed <= 1.0F) {
        return {0.025F, 0.25F};
    }
    if (speed <= 2.5F) {
        return {0.05F, 0.5F};
    }
    if (speed <= 5.0F) {
        return {0.075F, 0.75F};
    }
    return {0.125F, 0.5F};
}

void PlayerController::DescribeFields(engine::FieldVisitor& fields) {
    fields("CrouchSpeed", CrouchSpeed);
    fields("WalkSpeed", WalkSpeed);
    fields("SprintSpeed", SprintSpeed);
    fields("RotationSpeed", RotationSpeed);
    fields("SpeedChangeRate", SpeedChangeRate);
    fields("JumpHeight", JumpHeight);
    fields("Gravity", Gravity);
    fields("JumpTimeout", JumpTimeout);
    fields("FallTimeout", FallTimeout);
    fields("GroundedOffset", GroundedOffset);
    fields("GroundedRadius", GroundedRadius);
    fields("GroundLayers", GroundLayers);
    fields("CameraTarget", CameraTarget);
    fields("PlayerCamera", PlayerCamera);
    fields("TopClamp", TopClamp);
    fields("BottomClamp", BottomClamp);
    fields("handsTransform", handsTransform);
    fields("crouchCharacterHeight", crouchCharacterHeight);
    // Also live state: CrouchAnimation overwrites it while the height changes, and the next crouch
    // or rise starts from it.
    fields("currentCharacterHeight", currentCharacterHeight);
}

// Looks up the sibling components once; those that are absent stay null, and the methods below
// test for that. The stored camera and capsule centres supply x and z later, while y is worked out
// from the height.
void PlayerController::Init() {
    if (CameraTarget) {
        cameraTargetCenter_ = CameraTarget->GetLocalPosition();
    }
    controller_ = GetNode().GetComponent<engine::CharacterCapsule>();
    if (controller_ != nullptr) {
        controllerCenter_ = controller_->GetCenter();
    }
    playerInput_ = GetNode().GetComponent<PlayerInput>();
    inputSettings_ = GetNode().GetComponent<engine::InputActions>();
    player_ = GetNode().GetComponent<Player>();
    jumpTimeoutDelta_ = JumpTimeout;
    fallTimeoutDelta_ = FallTimeout;
    groundMask_ = engine::LayerMask::FromNames(GetWorld(), GroundLayers);
    headMask_ = engine::LayerMask::FromNames(GetWorld(), {"Default"});
    initialised_ = true;
}

// May be called repeatedly: listening_ keeps the handlers from being added twice, which would make
// one crouch press toggle twice and cancel itself.
void PlayerController::Subscribe() {
    isControlsEnabled_ = initialised_;
    if (playerInput_ != nullptr && !listening_) {
        playerInput_->OnJumpClick.Add(this, &PlayerController::OnJumpClick);
        playerInput_->OnCrouchClick.Add(this, &PlayerController::OnCrouchClick);
        playerInput_->OnCrouchHold.Add(this, &PlayerController::OnCrouchHold);
        playerInput_->OnSprintPress.Add(this, &PlayerController::OnSprintPress);
        listening_ = true;
    }
}

// Leaves the crouch and the current height as they are, so a player stopped while crouching is
// still crouched after the next Subscribe.
void PlayerController::Unsubscribe() {
    DisableInput();
    isControlsEnabled_ = false;
    input_.sprint = false;
    if (playerInput_ != nullptr) {
        // The flag is cleared at its source too, because ReadInput would otherwise copy the old
        // press back once the controls return.
        playerInput_->SetSprintingButtonPressed(false);
        if (listening_) {
            playerInput_->OnJumpClick.Remove(this, &PlayerController::OnJumpClick);
            playerInput_->OnCrouchClick.Remove(this, &PlayerController::OnCrouchClick);
            playerInput_->OnCrouchHold.Remove(this, &PlayerController::OnCrouchHold);
            playerInput_->OnSprintPress.Remove(this, &PlayerController::OnSprintPress);
            listening_ = false;
        }
    }
}

// Called at the start of all three ticks, so none of them depends on another having run first.
// Without an InputActions component, look counts as mouse look.
void PlayerController::ReadInput() {
    if (playerInput_ == nullptr) {
        return;
    }
    input_.moveAmount = playerInput_->moveAmount;
    input_.lookAmount = playerInput_->lookAmount;
    input_.sprint = playerInput_->IsSprintingButtonPressed();
    input_.analogMovement = playerInput_->isAnalogMovement;
    input_.keyboardMouse =
        inputSettings_ == nullptr || inputSettings_->GetCurrentControlScheme() == "KeyboardMouse";
}

void PlayerController::DisableInput() {
    headBobAmplitude_ = 0.0F;
    headBobFrequency_ = 0.0F;
    // The gains are zeroed first so that this call hands zeros to the camera; a dt of 0 leaves the
    // hands' place in the noise unmoved.
    ApplyBob(0.0F);
    if (handsTransform) {
        handsTransform->SetLocalPosition(glm::vec3(0.0F));
    }
}

namespace {

// While a dialogue shows, the world waits: the player neither moves, looks round nor falls.
bool DialogueShows() {
    const Game* game = Game::GetInstance();
    return game != nullptr && game->GetStoryboard() != nullptr;
}

}  // namespace

void PlayerController::OnFrame(float dt) {
    if (!isControlsEnabled_ || DialogueShows()) {
        return;
    }
    ReadInput();
    // The capsule gets its new height before Move uses it, and gravity works with the ground
    // result of the previous frame.
    CrouchAnimation(dt);
    JumpAndGravity(dt);
    GroundedCheck();
    Move(dt);
}

void PlayerController::OnLateFrame(float dt) {
    if (isControlsEnabled_ && !DialogueShows()) {
        ReadInput();
        CameraRotation(dt);
    }
}

void PlayerController::OnPhysicsStep(float dt) {
    if (!isControlsEnabled_ || DialogueShows()) {
        return;
    }
    ReadInput();
    HeadCheck();
    UpdateMoveState();
    HeadBob(dt);
}

void PlayerController::CrouchAnimation(float dt) {
    if (!crouchEvaluator_.IsEvaluate()) {
        return;
    }
    crouchEvaluator_.Update(dt);
    currentCharacterHeight = crouchEvaluator_.GetValue();
    ApplyHeight(currentCharacterHeight);
}

void PlayerController::JumpAndGravity(float dt) {
    if (isGrounded_) {
        fallTimeoutDelta_ = FallTimeout;
        // Just a downward speed is reset, so a fresh jump survives the frames in which the foot
        // sphere still touches the ground. The small remaining fall keeps the capsule pressed to
        // the floor.
        if (verticalVelocity_ < 0.0F) {
            verticalVelocity_ = -2.0F;
        }
        if (jumpTimeoutDelta_ >= 0.0F) {
            jumpTimeoutDelta_ -= dt;
        }
    } else {
        // Reloaded throughout the time in the air and counted down on the ground, so JumpTimeout
        // is the wait after landing; while it is positive it also refuses jumps in mid-air.
        jumpTimeoutDelta_ = JumpTimeout;
        if (fallTimeoutDelta_ >= 0.0F) {
            fallTimeoutDelta_ -= dt;
        }
    }
    if (verticalVelocity_ < kMaximumVerticalVelocity) {
        verticalVelocity_ += Gravity * dt;
    }
}

void PlayerController::GroundedCheck() {
    const glm::vec3 foot = GetNode().GetWorldPosition();
    // A positive offset lowers the sphere below the feet, a negative one raises it. Triggers are
    // ignored so that a zone volume does not count as floor.
    const glm::vec3 centre(foot.x, foot.y - GroundedOffset, foot.z);
    const bool wasGrounded = isGrounded_;
    isGrounded_ = GetWorld().GetPhysics().CheckSphere(centre, GroundedRadius, groundMask_,
                                                      engine::QueryTriggers::Ignore);
    if (isGrounded_ && !wasGrounded) {
        // The vertical velocity still holds the speed of the fall here, since JumpAndGravity
        // resets it on the next frame; negated, it gives the landing a positive strength.
        Hearing::Report(Hearing::Noise::Landing, foot, -verticalVelocity_);
    }
}

void PlayerController::Move(float dt) {
    if (controller_ == nullptr) {
        return;
    }
    // Starts from the capsule's reported velocity rather than the last speed_, so a player slowed
    // by a wall has to pick up speed again. The vertical part is left out, as falling is not
    // walking speed.
    const glm::vec3 velocity = controller_->GetVelocity();
    const float current = glm::length(glm::vec2(velocity.x, velocity.z));
    const float magnitude = input_.analogMovement ? glm::length(input_.moveAmount) : 1.0F;
    speed_ = ApproachSpeed(current, targetSpeed_, magnitude, SpeedChangeRate, dt);

    glm::vec3 direction(0.0F);
    if (input_.moveAmount != glm::vec2(0.0F)) {
        const engine::Node& body = GetNode();
        direction = body.Right() * input_.moveAmount.x + body.Forward() * input_.moveAmount.y;
        const float length = glm::length(direction);
        // Normalising keeps diagonals from being faster: (1, 1) has length 1.41 and is cut back to
        // 1. With no input the direction stays zero, so walking stops at once whatever speed_
        // still holds.
        direction = length < kMinDirection ? glm::vec3(0.0F) : direction / length;
    }
    controller_->Move(direction * (speed_ * dt) + glm::vec3(0.0F, verticalVelocity_ * dt, 0.0F), dt);
}

void PlayerController::CameraRotation(float dt) {
    const glm::vec2 look = input_.lookAmount;
    // Compares the squared length, so kLookThreshold is a squared value too.
    if (glm::dot(look, look) < kLookThreshold) {
        return;
    }
    // Mouse look is already an amount of turn, while stick look is a rate: 180 at RotationSpeed 1
    // and dt 0.02 turns 3.6 degrees.
    const float multiplier = input_.keyboardMouse ? 1.0F : dt;
    const Data* data = Data::GetInstance();
    const float vertical = data != nullptr && data->IsLookInverted() ? -1.0F : 1.0F;
    rotationVelocity_ = look.x * RotationSpeed * multiplier;
    cameraTargetPitch_ += look.y * vertical * RotationSpeed * multiplier;
    // Pitch is kept as a total and clamped where it is stored, so pushing on past a limit builds
    // up nothing to undo. Yaw is added to the body as a step and has no limit.
    cameraTargetPitch_ = ClampAngle(cameraTargetPitch_, BottomClamp, TopClamp);
    if (CameraTarget) {
        CameraTarget->SetLocalRotation(glm::angleAxis(glm::radians(cameraTargetPitch_), kRight));
    }
    engine::Node& body = GetNode();
    body.SetLocalRotation(body.GetLocalRotation() * glm::angleAxis(glm::radians(rotationVelocity_), kUp));
}

void PlayerController::HeadCheck() {
    isSomethingAboveHeadBefore_ = isSomethingAboveHead_;
    // The probe starts from the camera target, so it sinks and rises with the crouch height.
    const glm::vec3 head = (CameraTarget ? CameraTarget->GetWorldPosition() : GetNode().GetWorldPosition()) +
                           kUp * kHeadProbeLift;
    isSomethingAboveHead_ =
        GetWorld().GetPhysics().CheckSphere(head, kHeadProbeRadius, headMask_, engine::QueryTriggers::Ignore);
    // Leaving a low place stands the player up by itself; crouching in the open, or holding the
    // crouch key, stays crouched.
    if (isCrouching_ && !crouchHeld_ && isSomethingAboveHeadBefore_ && !isSomethingAboveHead_) {
        CancelCrouch();
    }
}

// The order sets the priority: no movement wins over crouching, so a crouched player standing
// still is reported as Idle. Regenerating stamina turns a held sprint into a walk.
void PlayerController::UpdateMoveState() {
    Player::PlayerState state = Player::PlayerState::Walk;
    if (input_.moveAmount == glm::vec2(0.0F)) {
        state = Player::PlayerState::Idle;
        targetSpeed_ = 0.0F;
    } else if (isCrouching_) {
        state = Player::PlayerState::Crouch;
        targetSpeed_ = CrouchSpeed;
    } else if (!input_.sprint || (player_ != nullptr && player_->GetStamina() != nullptr &&
                                  player_->GetStamina()->IsInRegeneration())) {
        targetSpeed_ = WalkSpeed;
    } else {
        state = Player::PlayerState::Sprint;
        targetSpeed_ = SprintSpeed;
    }
    if (player_ != nullptr) {
        player_->SetPlayerState(state);
    }
}

void PlayerController::HeadBob(float dt) {
    // Uses the full velocity, vertical part included; without a capsule the bob settles at its
    // standing values.
    const float speed = controller_ != nullptr ? glm::length(controller_->GetVelocity()) : 0.0F;
    const glm::vec2 target = BobTarget(isGrounded_, speed);
    headBobFrequency_ = EighthTowards(headBobFrequency_, target.x);
    headBobAmplitude_ = EighthTowards(headBobAmplitude_, target.y);
    ApplyBob(dt);
}

void PlayerController::ApplyBob(float dt) {
    // The bob itself runs on as it always has; the player's setting only scales what is seen of it.
    const Data* data = Data::GetInstance();
    const float amplitude = headBobAmplitude_ * (data != nullptr ? data->GetHeadBobScale() : 1.0F);
    engine::CameraRig* camera = PlayerCamera.get();
    if (camera != nullptr) {
        camera->SetFrequencyGain(headBobFrequency_);
        camera->SetAmplitudeGain(amplitude);
    }
    // Adding up frequency times dt, rather than multiplying the total time by the frequency, keeps
    // the hands from jumping when the frequency changes.
    handsBobTime_ += headBobFrequency_ * dt;
    if (handsTransform && camera != nullptr) {
        handsTransform->SetLocalPosition(camera->GetNoiseProfile().SamplePosition(handsBobTime_) * amplitude *
                                         kHandsBobShare);
    }
}

void PlayerController::OnJumpClick() {
    if (!isControlsEnabled_ || jumpTimeoutDelta_ > 0.0F || isSomethingAboveHead_) {
        return;
    }
    // While a dialogue shows, jump only turns its pages: the player spends nothing.
    if (DialogueShows()) {
        return;
    }
    Stamina* stamina = player_ != nullptr ? player_->GetStamina() : nullptr;
    // Stamina is asked last, so a jump refused for another reason does not reach TryJump.
    if (stamina != nullptr && !stamina->TryJump()) {
        return;
    }
    // The take-off speed that just reaches JumpHeight: a height of 1.2 with Gravity -15 gives the
    // root of 36, which is 6. Gravity must not be positive, or the root has no real value.
    verticalVelocity_ = std::sqrt(JumpHeight * -2.0F * Gravity);
}

void PlayerController::OnCrouchClick() {
    if (!isControlsEnabled_ || isSomethingAboveHead_) {
        return;
    }
    isCrouching_ = !isCrouching_;
    // Marks the crouch as toggled, so a later key release does not stand the player up.
    crouchHeld_ = false;
    AnimateHeightTo(isCrouching_ ? crouchCharacterHeight : kStandingHeight);
}

void PlayerController::OnCrouchHold(bool down) {
    if (!down) {
        const bool held = crouchHeld_;
        // Cleared even under a low ceiling, where the player has to stay down; HeadCheck then
        // stands the player up once the space above is free.
        crouchHeld_ = false;
        if (held && isCrouching_ && !isSomethingAboveHead_) {
            CancelCrouch();
        }
        return;
    }
    if (!isControlsEnabled_) {
        return;
    }
    if (isCrouching_) {
        // Already down (the touch button, or a hold the controls missed the release of): the key
        // holds it now, so its release stands the player up.
        crouchHeld_ = true;
        return;
    }
    if (isSomethingAboveHead_) {
        return;
    }
    isCrouching_ = true;
    crouchHeld_ = true;
    AnimateHeightTo(crouchCharacterHeight);
}

// Sprinting ends a toggled crouch, but a crouch held by its key wins over it.
void PlayerController::OnSprintPress() {
    if (isControlsEnabled_ && isCrouching_ && !crouchHeld_ && !isSomethingAboveHead_) {
        CancelCrouch();
    }
}

// Does not test the headroom itself; callers must have found nothing above the head.
void PlayerController::CancelCrouch() {
    isCrouching_ = false;
    crouchHeld_ = false;
    AnimateHeightTo(kStandingHeight);
}

void PlayerController::AnimateHeightTo(float height) {
    // A press within the last crouch's time must not let that crouch's queued second half run after
    // this one: the height would jump back the other way.
    crouchEvaluator_.Stop();
    // Starts from the present height, so turning back halfway through a crouch does not make the
    // view jump. CrouchAnimation then advances it frame by frame.
    crouchEvaluator_.EvaluateInOut(currentCharacterHeight, height, kCrouchTime);
}

// Puts the camera target back from the stored height and pitch, so a crouched player gets the
// crouched eye height and the view keeps its last tilt.
void PlayerController::RestoreCameraTarget() {
    ApplyHeight(currentCharacterHeight);
    if (CameraTarget) {
        CameraTarget->SetLocalRotation(glm::angleAxis(glm::radians(cameraTargetPitch_), kRight));
    }
}

void PlayerController::ApplyHeight(float height) {
    if (controller_ != nullptr) {
        controller_->SetHeight(height);
        // Half the height as centre keeps the capsule's bottom at the node's origin, so crouching
        // lowers the top and leaves the feet in place. A height of 2 gives a centre of 1 and an
        // eye at 1.6.
        controller_->SetCenter({controllerCenter_.x, height * 0.5F, controllerCenter_.z});
    }
    if (CameraTarget) {
        CameraTarget->SetLocalPosition({cameraTargetCenter_.x, height * 0.8F, cameraTargetCenter_.z});
    }
}

}  // namespace game
