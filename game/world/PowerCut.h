#ifndef GAME_WORLD_POWERCUT_H
#define GAME_WORLD_POWERCUT_H

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {
class Light;
}

namespace game {

class Player;

// The grid giving way: once its node is switched on (the story does it when the last TV goes in), every
// lamp of the building's three light groups stutters together for a moment, then the groups go dark
// and the cut switches its own node off. A run left (or a new one begun) during the stutter leaves the
// lamps as they were.
//
// Each drop crackles from the stuttering lamp nearest the player's ears.
//
// Content fields: "seconds" (1.2: how long the lamps stutter), "dimmest" (0.05: the share of their
// light a drop leaves), "crackle" ("lamp_crackle": the clip; empty for none), "reach" (10: how far
// it carries).
class PowerCut final : public engine::Component {
public:
    PowerCut();
    ~PowerCut() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Refuses a cut that takes no time or a share of light out of [0, 1].
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame(float dt) override;

    bool IsCutting() const { return !lamps_.empty(); }

    float seconds = 1.2F;
    float dimmest = 0.05F;
    std::string crackle = "lamp_crackle";
    float reach = 10.0F;

private:
    struct Lamp {
        engine::Light* light = nullptr;
        float bright = 0.0F;
    };
    void Burn(bool lit);
    void Restore();
    void Crackle() const;

    std::vector<Lamp> lamps_;
    const Player* run_ = nullptr;  // the run's player when the grid gave way
    float left_ = 0.0F;
    float beatLeft_ = 0.0F;
    int beat_ = 0;
    bool lit_ = true;
};

}  // namespace game

#endif
