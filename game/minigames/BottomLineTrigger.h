#ifndef GAME_MINIGAMES_BOTTOMLINETRIGGER_H
#define GAME_MINIGAMES_BOTTOMLINETRIGGER_H

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class MinigameBase;

// A strip through which obstacles leave the play area: each collider tagged "MinigameObstacle" that
// enters it is handed to the minigame (OnObstacleCollide).
//
// Content fields: "minigame".
class BottomLineTrigger final : public engine::Component {
public:
    // Out of line: the reference below is made where its type is complete.
    BottomLineTrigger();
    ~BottomLineTrigger() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnTriggerEnter2D(const engine::ContactInfo& contact) override;

    engine::ComponentRef<MinigameBase> minigame;
};

}  // namespace game

#endif
