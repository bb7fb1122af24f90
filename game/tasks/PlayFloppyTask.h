#ifndef GAME_TASKS_PLAYFLOPPYTASK_H
#define GAME_TASKS_PLAYFLOPPYTASK_H

#include "game/tasks/Task.h"

namespace game {

class IInteractable;

// Putting a storage medium into an old screen: the first screen that takes one completes it.
class PlayFloppyTask final : public Task {
public:
    static constexpr const char* kTag = "MinigamePlayer";

    void Subscribe() override;
    void Unsubscribe() override;

private:
    void OnInteract(IInteractable* interactable);
};

}  // namespace game

#endif
