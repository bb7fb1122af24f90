#ifndef GAME_TASKS_TURNONELECTRICITYTASK_H
#define GAME_TASKS_TURNONELECTRICITYTASK_H

#include "game/tasks/Task.h"

namespace game {

class IInteractable;

// Getting the power back: counts the generator fuelled and the transformer switched on. The
// power coming back is heard as the blackout sound.
class TurnOnElectricityTask final : public Task {
public:
    static constexpr const char* kTag = "GeneratorTask";

    void Subscribe() override;
    void Unsubscribe() override;
    // The blackout sound, then the usual completion.
    void SetCompleted() override;

private:
    void OnInteract(IInteractable* interactable);
};

}  // namespace game

#endif
