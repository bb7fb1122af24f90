/*
 * Ticks its objects and lets them join or leave during a pass. An object's list_ changes along
 * with its place in items_, so it is on one list at most.
 */
#include "game/base/TickList.h"

#include <algorithm>

namespace game {

// Without this, a tickable outliving the list would call Remove on a dead one.
TickList::~TickList() {
    for (ITickable* tickable : items_) {
        if (tickable != nullptr) {
            tickable->list_ = nullptr;
        }
    }
}

void TickList::Add(ITickable& tickable) {
    if (Contains(tickable)) {
        return;
    }
    if (tickable.list_ != nullptr) {
        tickable.list_->Remove(tickable);
    }
    items_.push_back(&tickable);
    tickable.list_ = this;
}

void TickList::Remove(ITickable& tickable) {
    if (!Contains(tickable)) {
        return;
    }
    tickable.list_ = nullptr;
    auto found = std::find(items_.begin(), items_.end(), &tickable);
    if (found == items_.end()) {
        return;
    }
    // Erasing now would shift the places a running pass still has to visit.
    if (passes_ > 0) {
        *found = nullptr;
        holes_ = true;
    } else {
        items_.erase(found);
    }
}

void TickList::Tick(float deltaTime) {
    const Pass pass(*this);
    // No place moves during a pass, and what is added lands past the places it walks.
    for (std::size_t i = items_.size(); i-- > 0;) {
        // With three items i runs 2, 1, 0; one added meanwhile lands at 3 and waits.
        if (ITickable* tickable = items_[i]) {
            tickable->Tick(deltaTime);
        }
    }
}

void TickList::EndPass() {
    if (--passes_ > 0 || !holes_) {
        return;
    }
    holes_ = false;
    items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
}

}  // namespace game
