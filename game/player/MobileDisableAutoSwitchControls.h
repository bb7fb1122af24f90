#ifndef GAME_PLAYER_MOBILEDISABLEAUTOSWITCHCONTROLS_H
#define GAME_PLAYER_MOBILEDISABLEAUTOSWITCHCONTROLS_H

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {
class InputActions;
}

namespace game {

// On phones, keeps the control scheme chosen at start ("Touch") until the game closes: it forbids the
// input component's automatic scheme switching when it starts. On desktop it leaves switching on, so
// that a gamepad plugged in or the keyboard used after the mouse take over as they are used.
class MobileDisableAutoSwitchControls final : public engine::Component {
public:
    void DescribeFields(engine::FieldVisitor& fields) override { fields("playerInput", playerInput); }
    void OnStart() override;

    engine::ComponentRef<engine::InputActions> playerInput;
};

}  // namespace game

#endif
