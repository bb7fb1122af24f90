#ifndef GAME_BASE_TICKLIST_H
#define GAME_BASE_TICKLIST_H

#include <vector>

#include "game/base/ITickable.h"

namespace game {

// The objects advanced once a frame, and the rules of belonging to them:
// - Add appends; an object already on the list stays once, where it is.
// - Remove takes the object off; one not on the list is left alone.
// - A pass (Tick) goes from the last added to the first. An object taken off during the pass is not
//   ticked after that, and the others keep their turn: its place stays empty until the pass is over.
//   An object added during the pass, or taken off and added again, is at the end and first ticked in
//   the next pass.
// - An object destroyed while on the list leaves it (ITickable's destructor), during a pass too.
class TickList {
public:
    TickList() = default;
    TickList(const TickList&) = delete;
    TickList& operator=(const TickList&) = delete;
    // Lets every member go, so that none of them points back at a list that is gone.
    ~TickList();

    void Add(ITickable& tickable);
    void Remove(ITickable& tickable);
    bool Contains(const ITickable& tickable) const { return tickable.list_ == this; }
    void Tick(float deltaTime);
    // In ticking order reversed (the first added first); an empty place is null, during a pass only.
    const std::vector<ITickable*>& Items() const { return items_; }

private:
    // Ends the pass even when a tick throws, so that its empty places are closed.
    class Pass {
    public:
        explicit Pass(TickList& list) : list_(list) { ++list_.passes_; }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        ~Pass() { list_.EndPass(); }

    private:
        TickList& list_;
    };

    void EndPass();

    std::vector<ITickable*> items_;
    int passes_ = 0;
    bool holes_ = false;
};

}  // namespace game

#endif
