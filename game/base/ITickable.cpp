/*
 * Takes a destroyed object off the list that points to it.
 */
#include "game/base/ITickable.h"

#include "game/base/TickList.h"

namespace game {

ITickable::~ITickable() {
    if (list_ != nullptr) {
        list_->Remove(*this);
    }
}

}  // namespace game
