#ifndef GAME_WORLD_CLOSECOLLIDER_H
#define GAME_WORLD_CLOSECOLLIDER_H

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class AutomaticDoor;

// The closing volume of an automatic door: the first player or monster to walk out of it closes the
// door, whoever else is still inside (the door counts nobody). It sits on a trigger collider's node.
//
// Content fields: "door".
class CloseCollider final : public engine::Component {
public:
    // Out of line: the reference below is made where its type is complete.
    CloseCollider();
    ~CloseCollider() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Refuses a volume that names no door.
    void OnCreate() override;
    void OnTriggerExit(const engine::ContactInfo& contact) override;

    engine::ComponentRef<AutomaticDoor> door;
};

}  // namespace game

#endif
