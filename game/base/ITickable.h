#ifndef GAME_BASE_ITICKABLE_H
#define GAME_BASE_ITICKABLE_H

namespace game {

class TickList;

// Per-frame work of an object while it is busy; it joins with Game::AddTickable and leaves with
// Game::RemoveTickable. The list it is on is its own record of membership: an object destroyed while
// still ticking leaves the list by itself, so nothing ever ticks a dead object.
class ITickable {
public:
    ITickable() = default;
    // Membership is the object's own, not a value to copy.
    ITickable(const ITickable&) = delete;
    ITickable& operator=(const ITickable&) = delete;
    virtual ~ITickable();

    virtual void Tick(float deltaTime) = 0;
    // Whether it is on the game's tick list now.
    bool IsTicking() const { return list_ != nullptr; }

private:
    friend class TickList;
    TickList* list_ = nullptr;
};

}  // namespace game

#endif
