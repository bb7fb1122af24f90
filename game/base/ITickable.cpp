#include "game/base/ITickable.h"

#include "game/base/TickList.h"

namespace game {

ITickable::ITickable(const ITickable& other) noexcept {
    (void)other;
}

ITickable& ITickable::operator=(const ITickable& other) noexcept {
    // Membership belongs to the object, not to its value.
    (void)other;
    return *this;
}

ITickable::~ITickable() {
    if (list_ != nullptr) {
        list_->Remove(*this);
    }
}

}  // namespace game
