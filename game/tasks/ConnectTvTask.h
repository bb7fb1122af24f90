#ifndef GAME_TASKS_CONNECTTVTASK_H
#define GAME_TASKS_CONNECTTVTASK_H

#include "game/tasks/Task.h"

namespace game {

class IInteractable;

// Plugging in the TVs: counts the sets connected. When it is done the grid gives out: the
// blackout sound and the player's thoughts about it.
class ConnectTvTask final : public Task {
public:
    static constexpr const char* kTag = "TVWithWire";

    void Subscribe() override;
    void Unsubscribe() override;

private:
    void OnInteract(IInteractable* interactable);
};

}  // namespace game

#endif
