#ifndef GAME_MINIGAMES_CHARACTERCOLLIDER_H
#define GAME_MINIGAMES_CHARACTERCOLLIDER_H

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class MinigameBase;

// On a minigame's character: walking into a trigger tagged "MinigameDamage" hurts (OnDamage), into one
// tagged "MinigameVictory" wins (OnWin). Other tags are ignored; damage is checked first.
//
// Content fields: "minigame".
class CharacterCollider : public engine::Component {
public:
    static constexpr const char* kDamageTag = "MinigameDamage";
    static constexpr const char* kVictoryTag = "MinigameVictory";
    static constexpr const char* kObstacleTag = "MinigameObstacle";

    // Out of line: the reference below is made where its type is complete.
    CharacterCollider();
    ~CharacterCollider() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnTriggerEnter2D(const engine::ContactInfo& contact) override;

    engine::ComponentRef<MinigameBase> minigame;
};

}  // namespace game

#endif
