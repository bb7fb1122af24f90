#ifndef GAME_MONSTER_STEPSOUNDS_H
#define GAME_MONSTER_STEPSOUNDS_H

#include <glm/glm.hpp>
#include <string>

#include "engine/scene/Component.h"

namespace game {

// Heavy steps of something that walks the building (the TV man): one sound, heard from its node's place,
// every `stride` units its node moves over the floor. A jump further than a few strides in one frame is
// a placing, not a walk, and is not heard.
//
// Content fields: "clip", "stride" (1.4), "volume" (1), "reach" (25: how far a step carries).
class StepSounds final : public engine::Component {
public:
    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnActivate() override;
    void OnFrame(float dt) override;

    std::string clip;
    float stride = 1.4F;
    float volume = 1.0F;
    float reach = 25.0F;

private:
    glm::vec3 last_{0.0F};
    float walked_ = 0.0F;
};

}  // namespace game

#endif
