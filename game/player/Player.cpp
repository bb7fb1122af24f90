#include "game/player/Player.h"

#include <stdexcept>

#include "engine/core/Trace.h"
#include "engine/scene/World.h"
#include "game/player/Inventory.h"
#include "game/player/ItemObject.h"
#include "game/ui/TaskWindow.h"
#include "game/world/IInteractable.h"

namespace game {

void Player::DescribeFields(engine::FieldVisitor& fields) {
    fields("inventory", inventory);
    fields("taskWindow", taskWindow);
}

void Player::Init() {
    GetInventory().Clear();
    Subscribe();
}

void Player::Subscribe() { subscribed_ = true; }

void Player::Unsubscribe() { subscribed_ = false; }

void Player::SetTransform(const engine::Node& spawn) {
    GetNode().SetWorldPose(spawn.GetWorldPosition(), spawn.GetWorldRotation());
}

void Player::Tick(float deltaTime) { (void)deltaTime; }

void Player::Revoke() { Subscribe(); }

Inventory& Player::GetInventory() const {
    if (!inventory) {
        throw std::logic_error("the player template has no inventory");
    }
    return *inventory;
}

void Player::OnInteractionSuccess(IInteractable& interactable) {
    GetWorld().GetTrace().Emit("interact", {{"tag", interactable.ExtraData()}});
    OnInteraction.Invoke(&interactable);
}

void Player::OnItemPickupSuccess(const ItemObject& item) {
    GetWorld().GetTrace().Emit("pickup", {{"item", item.id}});
    OnItemPickup.Invoke(&item);
}

void Player::OnTaskZoneEntered(engine::Node& zone) { OnTaskZoneEnter.Invoke(&zone); }

}  // namespace game
