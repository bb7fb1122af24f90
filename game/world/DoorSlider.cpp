/*
 * Slides two door halves apart and together by easing one shared width. Open and Close switch the
 * trigger volumes, set the target width and play the sound; Tick then advances the width and
 * places both halves from it. OnStart must run first, because it records the shut positions that
 * all later placing is measured from.
 */
#include "game/world/DoorSlider.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "game/core/Game.h"
#include "game/core/Sounds.h"
#include "game/world/ContentParts.h"

namespace game {

DoorSlider::DoorSlider() = default;

DoorSlider::~DoorSlider() = default;

void DoorSlider::DescribeFields(engine::FieldVisitor& fields) {
    fields("leftPart", leftPart);
    fields("rightPart", rightPart);
    fields("firstCollider", firstCollider);
    fields("secondCollider", secondCollider);
    fields("exitCollider", exitCollider);
    fields("openWidth", openWidth);
    fields("openTime", openTime);
}

void DoorSlider::OnCreate() {
    // The other methods use these five references without checking them, so a missing one has to
    // stop here.
    RequirePart(*this, static_cast<bool>(leftPart), "DoorSlider", "leftPart");
    RequirePart(*this, static_cast<bool>(rightPart), "DoorSlider", "rightPart");
    RequirePart(*this, static_cast<bool>(firstCollider), "DoorSlider", "firstCollider");
    RequirePart(*this, static_cast<bool>(secondCollider), "DoorSlider", "secondCollider");
    RequirePart(*this, static_cast<bool>(exitCollider), "DoorSlider", "exitCollider");
}

void DoorSlider::OnStart() {
    if (Game* game = Game::GetInstance()) {
        game->AddTickable(*this);
    }
    // The halves must stand shut at this point: their z values become width 0.
    currentPositionLeft_ = leftPart->GetLocalPosition();
    currentPositionRight_ = rightPart->GetLocalPosition();
    baseLeftZ_ = currentPositionLeft_.z;
    baseRightZ_ = currentPositionRight_.z;
    SetVolumes(false);
}

void DoorSlider::Open(bool direction) {
    (void)direction;
    SetVolumes(true);
    isOpened_ = true;
    SlideTo(openWidth);
    Sounds::PlayAt(GetNode(), "door_slide");
}

void DoorSlider::Close() {
    SetVolumes(false);
    isOpened_ = false;
    SlideTo(0.0F);
    Sounds::PlayAt(GetNode(), "door_slide");
}

void DoorSlider::SlideTo(float width) {
    evaluator_.Stop();
    // Starting from the current width avoids a jump when the door turns back. Closing at width 1.2
    // eases from 1.2 to 0, over the same openTime as a full slide.
    evaluator_.EvaluateInOut(currentWidth_, width, openTime);
}

void DoorSlider::SetVolumes(bool opened) {
    firstCollider->SetEnabled(!opened);
    secondCollider->SetEnabled(!opened);
    exitCollider->SetEnabled(opened);
}

void DoorSlider::Tick(float deltaTime) {
    if (!evaluator_.IsEvaluate()) {
        return;
    }
    evaluator_.Update(deltaTime);
    currentWidth_ = evaluator_.GetValue();
    // Opposite signs part the halves: with shut z values of 0.5 and -0.5, width 2 puts them at 2.5
    // and -2.5.
    currentPositionLeft_.z = baseLeftZ_ + currentWidth_;
    currentPositionRight_.z = baseRightZ_ - currentWidth_;
    leftPart->SetLocalPosition(currentPositionLeft_);
    rightPart->SetLocalPosition(currentPositionRight_);
}

}  // namespace game
