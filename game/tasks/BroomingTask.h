#ifndef GAME_TASKS_BROOMINGTASK_H
#define GAME_TASKS_BROOMINGTASK_H

#include "game/tasks/Task.h"

namespace game {

class IInteractable;

// Sweeping the store: counts the trash piles swept. The night's first lines are spoken when it
// starts, and the next worry when it is done.
class BroomingTask final : public Task {
public:
    static constexpr const char* kTag = "TrashPile";

    void Subscribe() override;
    void Unsubscribe() override;

private:
    void OnInteract(IInteractable* interactable);
};

}  // namespace game

#endif
