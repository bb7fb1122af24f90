#ifndef GAME_WORLD_LIGHTTRIGGER_H
#define GAME_WORLD_LIGHTTRIGGER_H

#include "engine/scene/Component.h"

namespace engine {
class Node;
}

namespace game {

// A volume under a lamp: the player walking in puts out the lamp (its parent: the fixture and this
// volume with it, so it happens once). It sits on a trigger collider's node.
class LightTrigger final : public engine::Component {
public:
    // Takes the parent as the lamp.
    void OnStart() override;
    void OnTriggerEnter(const engine::ContactInfo& contact) override;

private:
    engine::Node* mainObject_ = nullptr;
};

}  // namespace game

#endif
