#ifndef GAME_WORLD_AUTOMATICDOOR_H
#define GAME_WORLD_AUTOMATICDOOR_H

#include "engine/scene/Component.h"

namespace game {

// A door that opens by itself for whoever walks up to it (its OpenCollider volumes) and closes when
// they have gone (its CloseCollider volume).
class AutomaticDoor : public engine::Component {
public:
    // `direction` is the side it was approached from (the opening volume's own setting).
    virtual void Open(bool direction) = 0;
    virtual void Close() = 0;
    virtual bool IsOpened() const = 0;
};

}  // namespace game

#endif
