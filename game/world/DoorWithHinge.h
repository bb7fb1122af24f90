#ifndef GAME_WORLD_DOORWITHHINGE_H
#define GAME_WORLD_DOORWITHHINGE_H

#include "engine/scene/Fields.h"
#include "game/base/ITickable.h"
#include "game/base/ValueEvaluator.h"
#include "game/world/AutomaticDoor.h"

namespace engine {
class Collider;
}

namespace game {

// A hinged door that swings 90 degrees away from the side it is approached from and back when the
// way is clear. A new swing starts from where the door stands, so turning back half-way is smooth.
//
// Content fields: "doorHinge" (the swinging node; it turns about its local vertical axis),
// "firstCollider", "secondCollider" (the opening volumes, one each side), "exitCollider" (the closing
// volume, which holds both), "openTime" (0.4 s).
class DoorWithHinge final : public AutomaticDoor, public ITickable {
public:
    // Out of line: the references below are made where their types are complete.
    DoorWithHinge();
    ~DoorWithHinge() override;

    static constexpr float kOpenAngle = 90.0F;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Refuses a door without its parts.
    void OnCreate() override;
    // Joins the tick list; the volumes of a closed door.
    void OnStart() override;

    // To -90 degrees when `direction`, else to +90; the opening volumes off, the closing one on.
    void Open(bool direction) override;
    // Back to 0; the opening volumes on, the closing one off.
    void Close() override;
    bool IsOpened() const override { return isOpened_; }
    void Tick(float deltaTime) override;

    float GetAngle() const { return currentRotationDegrees_; }
    bool IsMoving() const { return evaluator_.IsEvaluate(); }

    engine::NodeRef doorHinge;
    engine::ComponentRef<engine::Collider> firstCollider;
    engine::ComponentRef<engine::Collider> secondCollider;
    engine::ComponentRef<engine::Collider> exitCollider;
    float openTime = 0.4F;

private:
    void SetVolumes(bool opened);
    void SwingTo(float angle);

    ValueEvaluator evaluator_;
    bool isOpened_ = false;
    float currentRotationDegrees_ = 0.0F;
};

}  // namespace game

#endif
