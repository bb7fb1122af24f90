#ifndef GAME_WORLD_GENERATOR_H
#define GAME_WORLD_GENERATOR_H

#include <string>

#include "engine/scene/Fields.h"
#include "game/base/ITickable.h"
#include "game/world/TaskObject.h"

namespace engine {
class ClipPlayer;
}

namespace game {

// The generator: filled up with the gasoline held in hands (the can is used up), it starts with its
// clip and is done for the night. A run that starts at `runningFromTask` or later (a night continued
// after it was started) finds its indicator lit.
//
// Content fields: those of TaskObject, "_animation" (the clip player), "clip" (its clip's name),
// "indicator" (the lamp the clip lights) and "runningFromTask" (-1: never running at a run's start).
class Generator final : public TaskObject, public ITickable {
public:
    static constexpr const char* kTag = "GeneratorTask";

    // Out of line: the references below are made where their types are complete.
    Generator();
    ~Generator() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnStart() override;
    // Only its task arms it.
    void OnActivated() override {}
    void OnHighlight(Player& player, bool enable) override;
    bool OnInteract(Player& player) override;
    // The first tick of a run: the indicator as the run's task finds it.
    void Tick(float deltaTime) override;

    engine::ComponentRef<engine::ClipPlayer> _animation;
    std::string clip;
    engine::NodeRef indicator;
    int runningFromTask = -1;

private:
    void ChangeTip(const Player& player);
};

}  // namespace game

#endif
