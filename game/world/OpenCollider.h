#ifndef GAME_WORLD_OPENCOLLIDER_H
#define GAME_WORLD_OPENCOLLIDER_H

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class AutomaticDoor;

// An opening volume of an automatic door: the player or the monster walking in opens the door toward
// `openDirection`. It sits on a trigger collider's node.
//
// Content fields: "door", "openDirection".
class OpenCollider final : public engine::Component {
public:
    // Out of line: the reference below is made where its type is complete.
    OpenCollider();
    ~OpenCollider() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Refuses a volume that names no door.
    void OnCreate() override;
    void OnTriggerEnter(const engine::ContactInfo& contact) override;

    engine::ComponentRef<AutomaticDoor> door;
    bool openDirection = false;
};

// Whether a door lets the one who touched its volume through: the player and the monster.
bool OpensDoors(const engine::ContactInfo& contact);

}  // namespace game

#endif
