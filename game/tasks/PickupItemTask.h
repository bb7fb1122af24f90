#ifndef GAME_TASKS_PICKUPITEMTASK_H
#define GAME_TASKS_PICKUPITEMTASK_H

#include "game/tasks/Task.h"

namespace game {

struct ItemObject;

// Completes when the player picks up the item with `itemId`.
class PickupItemTask final : public Task {
public:
    void DescribeFields(engine::FieldVisitor& fields) override {
        Task::DescribeFields(fields);
        fields("itemId", itemId);
    }
    void Subscribe() override;
    void Unsubscribe() override;

    int itemId = 0;

private:
    void OnItemPickup(const ItemObject* item);
};

}  // namespace game

#endif
