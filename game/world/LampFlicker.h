#ifndef GAME_WORLD_LAMPFLICKER_H
#define GAME_WORLD_LAMPFLICKER_H

#include "engine/core/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {
class Light;
}

namespace game {

// A failing lamp: it burns steadily for a while, then stutters (its light drops to a glimmer and
// comes back a few times over a moment), then burns on. The calm spells and the stutters' beats are
// drawn from a generator of the lamp's own, seeded from its place in the level: every run flickers the
// same, and the lamp takes nothing from the world's random numbers (which the TV man and the games use).
//
// Content fields: "_light", "dimmest" (0.08: the share of its light a drop leaves), "calmMin" (3),
// "calmMax" (9) (seconds between stutters), "stutter" (0.7: seconds a stutter lasts).
class LampFlicker final : public engine::Component {
public:
    LampFlicker();
    ~LampFlicker() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Refuses a lamp without its light, and bounds the wrong way round.
    void OnCreate() override;
    void OnStart() override;
    void OnFrame(float dt) override;

    // The light as it burns when it does not stutter.
    float GetBright() const { return bright_; }
    bool IsStuttering() const { return stutterLeft_ > 0.0F; }

    engine::ComponentRef<engine::Light> _light;
    float dimmest = 0.08F;
    float calmMin = 3.0F;
    float calmMax = 9.0F;
    float stutter = 0.7F;

private:
    void Burn(bool lit);

    engine::Random random_;
    float bright_ = 0.0F;
    float calmLeft_ = 0.0F;
    float stutterLeft_ = 0.0F;
    float beatLeft_ = 0.0F;
    bool lit_ = true;
};

}  // namespace game

#endif
