#ifndef GAME_TASKS_SAVEMIATASK_H
#define GAME_TASKS_SAVEMIATASK_H

#include "game/tasks/Task.h"

namespace game {

class IInteractable;

// Carrying Mia out: using her PC with the PDA in hands. Its completion is its own: the manager is
// cleared (every current task dropped, hints no longer heard), its first next task is registered and
// the good ending is earned; its own after-complete objects stay as they are, while the tasks it drops
// switch off their completion nodes (their zones), which would otherwise end the night at the first
// zone on the way to the back door.
class SaveMiaTask final : public Task {
public:
    static constexpr const char* kTag = "Mia";

    void Subscribe() override;
    void Unsubscribe() override;
    void SetCompleted() override;

private:
    void OnInteract(IInteractable* interactable);
};

}  // namespace game

#endif
