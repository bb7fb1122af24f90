#ifndef GAME_PLAYER_INVENTORY_H
#define GAME_PLAYER_INVENTORY_H

#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/player/ItemDTO.h"

namespace engine {
class Node;
class RigidBody;
}  // namespace engine

namespace game {

class Hands;
class InventoryUI;
class Player;

// The four slots the player carries items in, and which one is in hands. Every change shows in the
// hands and the slot bar when the inventory has them; a bare inventory keeps only the slots.
//
// Content fields: "player", "hands", "inventoryUI".
class Inventory final : public engine::Component {
public:
    // Out of line: the references below are made where their types are complete.
    Inventory();
    ~Inventory() override;

    static constexpr int kSlotCount = 4;
    // How long the slot in hands is held before its item drops.
    static constexpr float kHoldToDrop = 0.4F;

    void DescribeFields(engine::FieldVisitor& fields) override;

    // Takes the item into the lowest free slot and puts it in hands (the bar shows its icon, the popup
    // its name); false when every slot is full or there is no item.
    bool PickupItem(ItemRef item);
    // The item in hands, or nullptr with empty hands.
    ItemRef GetItemInHands() const;
    const std::array<ItemRef, kSlotCount>& GetSlots() const { return inventorySlots_; }
    // The slot in hands, -1 for empty hands.
    int CurrentSlot() const { return currentSlot_; }
    // Puts the slot in hands: its item (the bar selects it, the popup names it), or empty hands for an
    // empty slot (CurrentSlot becomes -1, not the empty slot). The slot already in hands, or one outside
    // 0..3, changes nothing. Otherwise the player is notified.
    void ChangeSlot(int slot);
    // Uses up the item in hands (drunk, placed, inserted); always true. Empty hands use up nothing.
    bool BreakItemInHands();
    // Puts the item in hands into the world: a copy of its dropped-item template at the hands (moved
    // clear of the player's body and in front of a wall the hands reach into), turned to the hands'
    // heading, under the game's dropped-items node, holding this same record and popping in. The slot is
    // freed. Returns the copy's rigid body, or nullptr with empty hands, an item without a template, or a
    // wall so close that the item would sit inside the body (the item then stays in hands).
    engine::RigidBody* DropItem();
    // Fills the slots from the inventory field of a save: ids separated by ">", empty pieces skipped.
    // Items fill the lowest slots in order; an id outside the item table is skipped with a warning.
    void Load(std::string_view field);
    // Empties every slot (a fresh player).
    void Clear();

    // The slot widget was pressed / released. Only the slot in hands holds; holding it past 0.4 s
    // drops its item through the player.
    void OnSlotHold(int slot);
    void OnSlotUnhold(int slot);
    bool IsSlotHeld() const { return isSlotHold_; }
    float GetHoldTime() const { return holdTime_; }

    // Advances the hands and the bar, then the hold.
    void Tick(float deltaTime);

    engine::ComponentRef<Player> player;
    engine::ComponentRef<Hands> hands;
    engine::ComponentRef<InventoryUI> inventoryUI;

private:
    void FreeInventorySlot(int index);
    // Where a dropped item starts; none when a wall leaves no room for it in front of the body.
    std::optional<glm::vec3> DropPosition(const engine::Node& from) const;
    void ShowInHands(const ItemRef& item);
    void NotifyPlayer(int slot);
    static bool IsSlot(int slot) { return slot >= 0 && slot < kSlotCount; }

    std::array<ItemRef, kSlotCount> inventorySlots_{};
    std::vector<int> emptySlots_{0, 1, 2, 3};  // ascending
    int currentSlot_ = -1;
    bool isSlotHold_ = false;
    float holdTime_ = 0.0F;
};

}  // namespace game

#endif
