#ifndef GAME_PLAYER_PLAYER_H
#define GAME_PLAYER_PLAYER_H

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace engine {
class Node;
}

namespace game {

class IInteractable;
class Inventory;
class TaskWindow;
struct ItemObject;

// The player of one run, made from the player template by Game::BeginGame. It reports what the player
// did through its three events, which Game re-raises for the story tasks.
class Player final : public engine::Component {
public:
    void DescribeFields(engine::FieldVisitor& fields) override;

    // Prepares a fresh player for a run.
    void Init();
    // Listens to input and reports events (on) / stops (off).
    void Subscribe();
    void Unsubscribe();
    bool IsSubscribed() const { return subscribed_; }
    // Puts the player at the pose of `spawn` (a task's spawn point).
    void SetTransform(const engine::Node& spawn);
    void Tick(float deltaTime);
    // Back in play after a revive.
    void Revoke();

    Inventory& GetInventory() const;
    TaskWindow* GetTaskWindow() const { return taskWindow.get(); }

    // Called by what the player used, picked up or walked into.
    void OnInteractionSuccess(IInteractable& interactable);
    void OnItemPickupSuccess(const ItemObject& item);
    void OnTaskZoneEntered(engine::Node& zone);

    engine::Event<IInteractable*> OnInteraction;
    engine::Event<const ItemObject*> OnItemPickup;
    engine::Event<engine::Node*> OnTaskZoneEnter;

    engine::ComponentRef<Inventory> inventory;
    engine::ComponentRef<TaskWindow> taskWindow;

private:
    bool subscribed_ = false;
};

}  // namespace game

#endif
