#ifndef GAME_WORLD_DOORSLIDER_H
#define GAME_WORLD_DOORSLIDER_H

#include <glm/glm.hpp>

#include "engine/scene/Fields.h"
#include "game/base/ITickable.h"
#include "game/base/ValueEvaluator.h"
#include "game/world/AutomaticDoor.h"

namespace engine {
class Collider;
}

namespace game {

// A sliding door whose two halves part along their local z axis (the left half forward, the right
// half back) for whoever walks up, from either side, and close when the way is clear.
//
// Content fields: "leftPart", "rightPart" (the halves), "firstCollider", "secondCollider" (the
// opening volumes), "exitCollider" (the closing volume), "openWidth" (2), "openTime" (0.4 s).
class DoorSlider final : public AutomaticDoor, public ITickable {
public:
    // Out of line: the references below are made where their types are complete.
    DoorSlider();
    ~DoorSlider() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Refuses a door without its parts.
    void OnCreate() override;
    // Joins the tick list; remembers where the halves stand shut.
    void OnStart() override;

    // Parts the halves to openWidth (the direction does not matter).
    void Open(bool direction) override;
    // Brings them back together.
    void Close() override;
    bool IsOpened() const override { return isOpened_; }
    void Tick(float deltaTime) override;

    float GetWidth() const { return currentWidth_; }
    bool IsMoving() const { return evaluator_.IsEvaluate(); }

    engine::NodeRef leftPart;
    engine::NodeRef rightPart;
    engine::ComponentRef<engine::Collider> firstCollider;
    engine::ComponentRef<engine::Collider> secondCollider;
    engine::ComponentRef<engine::Collider> exitCollider;
    float openWidth = 2.0F;
    float openTime = 0.4F;

private:
    void SetVolumes(bool opened);
    void SlideTo(float width);

    ValueEvaluator evaluator_;
    bool isOpened_ = false;
    float currentWidth_ = 0.0F;
    float baseLeftZ_ = 0.0F;
    float baseRightZ_ = 0.0F;
    glm::vec3 currentPositionLeft_{0.0F};
    glm::vec3 currentPositionRight_{0.0F};
};

}  // namespace game

#endif
