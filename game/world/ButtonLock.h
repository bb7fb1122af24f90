#ifndef GAME_WORLD_BUTTONLOCK_H
#define GAME_WORLD_BUTTONLOCK_H

#include <glm/glm.hpp>

#include "engine/scene/Fields.h"
#include "game/base/ITickable.h"
#include "game/base/ValueEvaluator.h"
#include "game/world/TaskObject.h"

namespace engine {
class Light;
class ParticleEffect;
}  // namespace engine

namespace game {

class Player;

// A roller shutter lifted by a button in two presses: the first raises it a crack (0.75), the second
// the rest of the way (3.25 more), each over 10 s while sparks fly and the ready light is dark. After
// the second press the button is spent.
//
// A run that starts at `openFromTask` or later finds the shutter up and the button spent (the story has
// been through it); an earlier one finds it down and the button ready.
//
// Content fields: those of TaskObject, "successLight", "rolletDoor" (the shutter's node: its world
// height is the shutter's opening), "particles", "openFromTask" (-1: never open at a run's start).
class ButtonLock final : public TaskObject, public ITickable {
public:
    // Out of line: the references below are made where their types are complete.
    ButtonLock();
    ~ButtonLock() override;

    static constexpr float kFirstRise = 0.75F;
    static constexpr float kSecondRise = 3.25F;
    static constexpr float kRiseTime = 10.0F;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Refuses a lock without its shutter.
    void OnCreate() override;
    // Kind tag and tip; remembers where the shutter stands; listens for new runs.
    void OnStart() override;

    // Armed only by its task.
    void OnActivated() override {}
    // Joins the tick list, then arms the button.
    void Enable() override;
    // A press: false while the shutter moves; otherwise the shutter rises (the second press spends the
    // button) and true.
    bool OnInteract(Player& player) override;
    // Moves the shutter; at the end of a rise the sparks stop, the light comes on and after the first
    // press the button can be pressed again.
    void Tick(float deltaTime) override;

    int GetState() const { return state_; }
    float GetOpenHeight() const { return currentOpenHeight_; }
    bool IsMoving() const { return evaluator_.IsEvaluate(); }

    engine::ComponentRef<engine::Light> successLight;
    engine::NodeRef rolletDoor;
    engine::ComponentRef<engine::ParticleEffect> particles;
    int openFromTask = -1;

private:
    void OnPlayerInit(Player* player);
    // The shutter down and the button ready, or the shutter up and the button spent.
    void Settle(bool open);
    void PlaceShutter();
    void SetLight(bool lit);
    void JoinTicks();
    void LeaveTicks();

    ValueEvaluator evaluator_;
    int state_ = 0;
    glm::vec3 baseDoorPosition_{0.0F};
    float currentOpenHeight_ = 0.0F;
    bool settlePending_ = false;
};

}  // namespace game

#endif
