#ifndef GAME_BASE_ITICKABLE_H
#define GAME_BASE_ITICKABLE_H

namespace game {

// Per-frame work of an object while it is busy; it joins with Game::AddTickable and leaves with
// Game::RemoveTickable.
class ITickable {
public:
    virtual ~ITickable() = default;
    virtual void Tick(float deltaTime) = 0;
};

}  // namespace game

#endif
