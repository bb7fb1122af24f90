#ifndef GAME_WORLD_TVWITHWIRE_H
#define GAME_WORLD_TVWITHWIRE_H

#include "engine/scene/Fields.h"
#include "game/base/ITickable.h"
#include "game/base/ValueEvaluator.h"
#include "game/world/TaskObject.h"

namespace engine {
class ChainIK;
}

namespace game {

// A TV on the store's stand whose plug lies on the floor. Used (no item needed), the wire's chain
// reaches from its rest pose into the wall socket over 0.8 s. A run that starts at `pluggedFromTask`
// or later (a night continued after the TVs went in) finds it plugged in.
//
// Content fields: those of TaskObject, "wireIK" (the wire's chain IK, weight 0 at rest) and
// "pluggedFromTask" (-1: never plugged at a run's start).
class TVWithWire final : public TaskObject, public ITickable {
public:
    static constexpr const char* kTag = "TVWithWire";
    static constexpr float kPlugSeconds = 0.8F;

    // Out of line: the references below are made where their types are complete.
    TVWithWire();
    ~TVWithWire() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnStart() override;
    // Leaves the tick list, so that no list keeps an object that is gone.
    void OnDeactivate() override;
    // Only its task arms it.
    void OnActivated() override {}
    // Arms it with the plug back on the floor, as a new night starts with every set unplugged.
    void Enable() override;
    bool OnInteract(Player& player) override;
    // Moves the plug on while the evaluator runs.
    void Tick(float deltaTime) override;
    bool IsPlugging() const { return evaluator_.IsEvaluate(); }
    // Its plug is all the way in the socket.
    bool IsPluggedIn() const { return pluggedIn_; }

    engine::ComponentRef<engine::ChainIK> wireIK;
    int pluggedFromTask = -1;

private:
    void SetWeight(float weight);
    void JoinTickList();
    void LeaveTickList();

    ValueEvaluator evaluator_;
    bool settlePending_ = false;
    bool pluggedIn_ = false;
};

}  // namespace game

#endif
