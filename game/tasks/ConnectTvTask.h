#ifndef GAME_TASKS_CONNECTTVTASK_H
#define GAME_TASKS_CONNECTTVTASK_H

#include "game/tasks/Task.h"

namespace game {

class IInteractable;

// Plugging in the TVs: counts the sets connected. When it is done the grid gives out: the
// blackout sound, the player's thoughts about it, and the grid's failure switched on (the lamps
// stutter and die).
//
// Content fields: those of Task and "gridFailure" (the node switched on when the grid gives out).
class ConnectTvTask final : public Task {
public:
    static constexpr const char* kTag = "TVWithWire";

    void DescribeFields(engine::FieldVisitor& fields) override {
        Task::DescribeFields(fields);
        fields("gridFailure", gridFailure);
    }
    void Subscribe() override;
    void Unsubscribe() override;

    engine::NodeRef gridFailure;

private:
    void OnInteract(IInteractable* interactable);
};

}  // namespace game

#endif
