#ifndef GAME_WORLD_LAMPFLICKER_H
#define GAME_WORLD_LAMPFLICKER_H

#include <memory>
#include <string>

#include "engine/core/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {
class Light;
class SoundSource;
}  // namespace engine

namespace game {

// A failing lamp: it burns steadily for a while, then stutters (its light drops to a glimmer and
// comes back a few times over a moment), then burns on. The calm spells and the stutters' beats are
// drawn from a generator of the lamp's own, seeded from its place in the level: every run flickers the
// same, and the lamp takes nothing from the world's random numbers (which the TV man and the games use).
//
// A failing tube is heard too: it buzzes from its place while it is lit (the buzz sinks with the light
// in a drop) and crackles each time a stutter drops it; a lamp switched off is silent, and so is every
// lamp before the player is in the building.
//
// Content fields: "_light", "dimmest" (0.08: the share of its light a drop leaves), "calmMin" (3),
// "calmMax" (9) (seconds between stutters), "stutter" (0.7: seconds a stutter lasts), "buzz" ("lamp_buzz")
// and "crackle" ("lamp_crackle") (clips; empty for none), "buzzVolume" (0.5), "reach" (8: how far they
// carry).
class LampFlicker final : public engine::Component {
public:
    LampFlicker();
    ~LampFlicker() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Refuses a lamp without its light, and bounds the wrong way round.
    void OnCreate() override;
    void OnStart() override;
    void OnDeactivate() override;
    void OnFrame(float dt) override;

    // The light as it burns when it does not stutter.
    float GetBright() const { return bright_; }
    bool IsStuttering() const { return stutterLeft_ > 0.0F; }
    // Its buzz is playing (lit, or in a stutter's drop, at a lower volume).
    bool IsBuzzing() const;

    engine::ComponentRef<engine::Light> _light;
    float dimmest = 0.08F;
    float calmMin = 3.0F;
    float calmMax = 9.0F;
    float stutter = 0.7F;
    std::string buzz = "lamp_buzz";
    std::string crackle = "lamp_crackle";
    float buzzVolume = 0.5F;
    float reach = 8.0F;

private:
    void Burn(bool lit);
    void KeepBuzzing();

    std::unique_ptr<engine::SoundSource> buzz_;
    engine::Random random_;
    float bright_ = 0.0F;
    float calmLeft_ = 0.0F;
    float stutterLeft_ = 0.0F;
    float beatLeft_ = 0.0F;
    bool lit_ = true;
};

}  // namespace game

#endif
