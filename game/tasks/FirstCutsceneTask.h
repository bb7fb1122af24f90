#ifndef GAME_TASKS_FIRSTCUTSCENETASK_H
#define GAME_TASKS_FIRSTCUTSCENETASK_H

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

// The noise behind the storage wall. Entering its zone takes the player out of play and runs the
// scene: the view walks to the wall and narrows while the punches land (3.2 s), a pause in which the
// TV man shows up and the view shakes (1 s), a closer look (1.5 s), a pause (1 s) and the view turning
// back (0.5 s). Then the task completes, the player is back in play, and the TV man steps out of the
// animation into the building and chases without end.
//
// Content fields: those of Task and "wallPunches", "tvManAppearnce" (timelines; the first child of the
// second's node is the TV man figure), "cameraPosition" (where the player stands and looks).
class FirstCutsceneTask final : public Task, public ITickable {
public:
    // Out of line: the references below are made where their types are complete.
    FirstCutsceneTask();
    ~FirstCutsceneTask() override;

    static constexpr float kEndlessChase = 9999.0F;
    static constexpr float kBaseFov = 60.0F;
    static constexpr float kFullStaticNoise = 0.04401314F;

    void DescribeFields(engine::FieldVisitor& fields) override;
    void Subscribe() override;
    // Also drops a sequence under way when the run it belongs to is left.
    void Unsubscribe() override;
    void Tick(float deltaTime) override;

    int GetState() const { return state_; }
    bool IsPlaying() const { return playing_; }

    engine::ComponentRef<engine::Timeline> wallPunches;
    engine::ComponentRef<engine::Timeline> tvManAppearnce;
    engine::NodeRef cameraPosition;

private:
    void OnTaskZoneEnter(engine::Node* zone);
    void NextStage();
    void Apply(float value);
    void EndSequence();
    void StopSequence();
    void SetCameraRotation(float factor);
    void SetPlayerPosition(float factor);

    ValueEvaluator evaluator_;
    Player* player_ = nullptr;
    engine::Node* cameraRoot_ = nullptr;
    glm::vec3 basePosition_{0.0F};
    glm::quat baseRotation_{1.0F, 0.0F, 0.0F, 0.0F};
    glm::vec3 targetPosition_{0.0F};
    glm::quat targetRotation_{1.0F, 0.0F, 0.0F, 0.0F};
    int state_ = 0;
    bool playing_ = false;
    bool ending_ = false;
};

}  // namespace game

#endif
