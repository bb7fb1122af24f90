/*
 * Swings a hinge node to one side or the other and back by easing a single angle. Open and Close
 * switch the trigger volumes, pick the target angle and play a sound; Tick advances the angle and
 * turns the hinge. isOpened_ changes when the swing starts, while IsMoving tells whether it is
 * still under way.
 */
#include "game/world/DoorWithHinge.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "game/core/Game.h"
#include "game/core/Sounds.h"
#include "game/world/ContentParts.h"

namespace game {

DoorWithHinge::DoorWithHinge() = default;

DoorWithHinge::~DoorWithHinge() = default;

void DoorWithHinge::DescribeFields(engine::FieldVisitor& fields) {
    fields("doorHinge", doorHinge);
    fields("firstCollider", firstCollider);
    fields("secondCollider", secondCollider);
    fields("exitCollider", exitCollider);
    fields("openTime", openTime);
}

void DoorWithHinge::OnCreate() {
    RequirePart(*this, static_cast<bool>(doorHinge), "DoorWithHinge", "doorHinge");
    RequirePart(*this, static_cast<bool>(firstCollider), "DoorWithHinge", "firstCollider");
    RequirePart(*this, static_cast<bool>(secondCollider), "DoorWithHinge", "secondCollider");
    RequirePart(*this, static_cast<bool>(exitCollider), "DoorWithHinge", "exitCollider");
}

void DoorWithHinge::OnStart() {
    if (Game* game = Game::GetInstance()) {
        game->AddTickable(*this);
    }
    SetVolumes(false);
}

void DoorWithHinge::Open(bool direction) {
    SetVolumes(true);
    isOpened_ = true;
    SwingTo(direction ? -kOpenAngle : kOpenAngle);
    Sounds::PlayAt(GetNode(), "door_hinge_open");
}

void DoorWithHinge::Close() {
    SetVolumes(false);
    isOpened_ = false;
    SwingTo(0.0F);
    Sounds::PlayAt(GetNode(), "door_hinge_close");
}

void DoorWithHinge::SwingTo(float angle) {
    evaluator_.Stop();
    // The swing starts at the present angle: closing at 30 degrees eases from 30 to 0, and still
    // takes the whole openTime.
    evaluator_.EvaluateInOut(currentRotationDegrees_, angle, openTime);
}

// The opening volumes and the closing one are never enabled together, so each state listens only
// for the event that ends it.
void DoorWithHinge::SetVolumes(bool opened) {
    firstCollider->SetEnabled(!opened);
    secondCollider->SetEnabled(!opened);
    exitCollider->SetEnabled(opened);
}

void DoorWithHinge::Tick(float deltaTime) {
    if (!evaluator_.IsEvaluate()) {
        return;
    }
    evaluator_.Update(deltaTime);
    currentRotationDegrees_ = evaluator_.GetValue();
    // The rotation is rebuilt from the angle rather than added to, so no error builds up. It
    // replaces the hinge's own local rotation, which means that angle 0 must be the shut pose.
    doorHinge->SetLocalRotation(
        glm::angleAxis(glm::radians(currentRotationDegrees_), glm::vec3(0.0F, 1.0F, 0.0F)));
}

}  // namespace game
