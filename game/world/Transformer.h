#ifndef GAME_WORLD_TRANSFORMER_H
#define GAME_WORLD_TRANSFORMER_H

#include <string>

#include "engine/scene/Fields.h"
#include "game/world/TaskObject.h"

namespace engine {
class ClipPlayer;
}

namespace game {

// The transformer: switched on by hand (no item needed), with its clip, once.
//
// Content fields: those of TaskObject, "_animation" (the clip player) and "clip" (its clip's name).
class Transformer final : public TaskObject {
public:
    static constexpr const char* kTag = "GeneratorTask";

    // Out of line: the references below are made where their types are complete.
    Transformer();
    ~Transformer() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnStart() override;
    // Only its task arms it.
    void OnActivated() override {}
    bool OnInteract(Player& player) override;

    engine::ComponentRef<engine::ClipPlayer> _animation;
    std::string clip;
};

}  // namespace game

#endif
