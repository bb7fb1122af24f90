#ifndef GAME_MONSTER_IMPULSE_H
#define GAME_MONSTER_IMPULSE_H

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

// One shake of the player's view each time its node is switched on: a timeline switches it on at the
// moment of a blow.
//
// Content fields: "force" (1) and "duration" (seconds, 0.5) of the shake.
class Impulse final : public engine::Component {
public:
    void DescribeFields(engine::FieldVisitor& fields) override {
        fields("force", force);
        fields("duration", duration);
    }
    void OnActivate() override;

    float force = 1.0F;
    float duration = 0.5F;
};

}  // namespace game

#endif
