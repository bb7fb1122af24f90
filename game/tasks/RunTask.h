#ifndef GAME_TASKS_RUNTASK_H
#define GAME_TASKS_RUNTASK_H

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Fields.h"
#include "game/base/ITickable.h"
#include "game/base/ValueEvaluator.h"
#include "game/tasks/Task.h"

namespace engine {
class Timeline;
}

namespace game {

class Player;

// A flight from the TV man, kept for scenes that want it: while current it follows the player's
// camera, and it carries a camera move to `cameraPosition` with the wall's punches (input stays off
// after it) and a chase without end that starts one physics step after it is asked for. Nothing
// completes it but a call of SetCompleted; the game's own chain does not use it.
//
// Content fields: those of Task and "wallPunches", "tvManAppearnce", "cameraPosition".
class RunTask final : public Task, public ITickable {
public:
    // Out of line: the references below are made where their types are complete.
    RunTask();
    ~RunTask() override;

    static constexpr float kMoveSeconds = 3.0F;
    static constexpr float kEndlessChase = 9999.0F;
    static constexpr float kChasingSpeed = 5.5F;

    void DescribeFields(engine::FieldVisitor& fields) override;
    void Subscribe() override;
    void Unsubscribe() override;
    void Tick(float deltaTime) override;
    void OnPhysicsStep(float deltaTime) override;

    // The camera move (what a zone would start).
    void BeginCameraMove();
    // The endless chase, one physics step from now.
    void StartChase();
    int GetState() const { return state_; }
    bool IsChasePending() const { return chasePending_; }

    engine::ComponentRef<engine::Timeline> wallPunches;
    engine::ComponentRef<engine::Timeline> tvManAppearnce;
    engine::NodeRef cameraPosition;

private:
    void Apply(float value);

    ValueEvaluator evaluator_;
    Player* player_ = nullptr;
    engine::Node* cameraRoot_ = nullptr;
    glm::vec3 basePosition_{0.0F};
    glm::quat baseRotation_{1.0F, 0.0F, 0.0F, 0.0F};
    glm::vec3 targetPosition_{0.0F};
    glm::quat targetRotation_{1.0F, 0.0F, 0.0F, 0.0F};
    int state_ = 0;
    bool chasePending_ = false;
};

}  // namespace game

#endif
