/*
 * Moves items between the player's hands and a three-slot shelf. currentSlot_ is the next free
 * slot, and slots_ and slotsObject_ hold the item and its model at the same index, so the three
 * have to change together. Place advances currentSlot_ by the item's width, TakeTop sets it back
 * to the slot it empties. When it reaches 3, the item in slot 0 decides: a folder solves the shelf
 * and tells the wardrobe, papers make everything fall off.
 */
#include "game/world/Shelf.h"

#include "engine/core/Random.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/core/Game.h"
#include "game/player/Inventory.h"
#include "game/player/ItemObject.h"
#include "game/player/Player.h"
#include "game/world/DroppedItem.h"
#include "game/world/Wardrobe.h"

namespace game {
namespace {

constexpr glm::vec3 kWorldLeft{-1.0F, 0.0F, 0.0F};

// An empty reference and an item without a definition both give -1, which ChangeTip reads as empty
// hands.
int IdOf(const ItemRef& item) {
    return item && item->item != nullptr ? item->item->id : -1;
}

}  // namespace

Shelf::Shelf() = default;
Shelf::~Shelf() = default;

void Shelf::DescribeFields(engine::FieldVisitor& fields) {
    TaskObject::DescribeFields(fields);
    fields("wardrobe", wardrobe);
    fields("paperPile", paperPile);
    fields("folders", folders);
}

void Shelf::OnStart() {
    extraData.clear();
}

void Shelf::Enable() {
    for (int slot = 0; slot < kSlots; ++slot) {
        Forget(slot);
    }
    // Forget hides only models tied to a slot; these are hidden as well in case the scene shows
    // them without an item behind them.
    for (const engine::NodeRef& folder : folders) {
        if (folder) {
            folder->SetActive(false);
        }
    }
    if (paperPile) {
        paperPile->SetActive(false);
    }
    currentSlot_ = 0;
    TaskObject::Enable();
}

void Shelf::OnHighlight(Player& player, bool enable) {
    if (!IsInteracted() && enable) {
        ChangeTip(player);
    }
}

bool Shelf::OnInteract(Player& player) {
    const ItemRef held = player.GetInventory().GetItemInHands();
    if (!IsFull() && held) {
        const int id = IdOf(held);
        // Papers need two slots: from slot 0 or 1 they end at 2 or 3, but from slot 2 they would
        // end at 4, past the shelf. A folder fits wherever the shelf is not full.
        if (id == kFolderId || (id == kPapersId && currentSlot_ != 2)) {
            Place(player, held);
        }
        ChangeTip(player);
        return true;
    }
    if (!IsFull() && currentSlot_ == 0) {
        return true;
    }
    TakeTop(player);
    return true;
}

void Shelf::ChangeTip(const Player& player) {
    const int id = IdOf(player.GetInventory().GetItemInHands());
    if (IsFull()) {
        // The Place that solves the shelf is followed by ChangeTip, and OnHighlight leaves an
        // interacted shelf alone, so the tip stays empty.
        tip.clear();
    } else if (id == kFolderId || (id == kPapersId && currentSlot_ != 2)) {
        tip = "Place on the shelf";
    } else if (id >= 0) {
        tip = "This item will not fit";
    } else if (currentSlot_ > 0) {
        tip = "Take an item from the shelf";
    } else {
        tip = "You need to fill the shelf";
    }
}

void Shelf::Place(Player& player, const ItemRef& item) {
    // The item parameter refers to OnInteract's own local reference, so it can still be stored
    // once the hands are empty.
    player.GetInventory().BreakItemInHands();
    const auto slot = static_cast<std::size_t>(currentSlot_);
    if (IdOf(item) == kFolderId) {
        slots_[slot] = item;
        // With fewer folder models than slots the item is stored all the same, just without a
        // model.
        engine::Node* folder = slot < folders.size() ? folders[slot].get() : nullptr;
        slotsObject_[slot] = folder;
        if (folder != nullptr) {
            folder->SetActive(true);
        }
        currentSlot_ += 1;
    } else {
        if (paperPile) {
            glm::vec3 at = paperPile->GetLocalPosition();
            // The pile covers two slots, so it is shifted to one side: -0.1 for slots 0 and 1, 0.1
            // for slots 1 and 2.
            at.x = currentSlot_ == 0 ? -kPaperOffset : kPaperOffset;
            paperPile->SetLocalPosition(at);
            paperPile->SetActive(true);
        }
        // Only the lower of the two slots holds the papers; the upper one stays null, which the
        // loops over the slots skip.
        slots_[slot] = item;
        slotsObject_[slot] = paperPile.get();
        currentSlot_ += 2;
    }
    if (currentSlot_ < kSlots) {
        return;
    }
    // Folder then papers gives 1 + 2 = 3 with a folder in slot 0, which solves it. Papers then
    // folder also gives 3, but with papers in slot 0, so all is dropped and the count returns to
    // 0.
    if (IdOf(slots_[0]) == kFolderId) {
        SetInteracted(true);
        if (wardrobe) {
            wardrobe->OnSolve();
        }
    } else {
        DropAllSlots();
    }
}

void Shelf::TakeTop(Player& player) {
    // A full shelf is solved and no longer used, so the top is at most the last slot.
    for (int slot = std::min(currentSlot_, kSlots - 1); slot >= 0; --slot) {
        // A copy, because Forget clears the slot before the item reaches the hands. With only
        // papers placed, the search starts at slot 2, skips two nulls and finds them in slot 0.
        const ItemRef item = slots_[static_cast<std::size_t>(slot)];
        if (!item) {
            continue;
        }
        Forget(slot);
        player.GetInventory().PickupItem(item);
        currentSlot_ = slot;
        return;
    }
}

void Shelf::DropAllSlots() {
    for (int slot = kSlots - 1; slot >= 0; --slot) {
        const ItemRef item = slots_[static_cast<std::size_t>(slot)];
        if (!item) {
            continue;
        }
        DropItem(item);
        Forget(slot);
    }
    currentSlot_ = 0;
    slots_ = {};
    slotsObject_ = {};
}

void Shelf::Forget(int slot) {
    const auto index = static_cast<std::size_t>(slot);
    slots_[index] = nullptr;
    if (slotsObject_[index] != nullptr) {
        slotsObject_[index]->SetActive(false);
        slotsObject_[index] = nullptr;
    }
}

void Shelf::DropItem(const ItemRef& item) {
    Game* game = Game::GetInstance();
    if (game == nullptr || item->item == nullptr || !item->item->droppedItemTemplate) {
        return;
    }
    const engine::Node& self = GetNode();
    const glm::vec3 forward = self.Forward();
    engine::Node& copy = item->item->droppedItemTemplate.get()->Instantiate(GetWorld(), nullptr);
    // The shelf's open side lies against its forward axis, hence the minus; the quaternion is the
    // identity, w first.
    copy.SetWorldPose(self.GetWorldPosition() - kThrowDistance * forward, glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
    if (DroppedItem* dropped = copy.GetComponentInChildren<DroppedItem>(true)) {
        dropped->SetItemDTO(item);
        dropped->OnDrop();
    }
    game->SpawnItem(copy);
    if (auto* body = copy.GetComponentInChildren<engine::RigidBody>(true)) {
        engine::Random& random = GetWorld().GetRandom();
        // The random factor scales the whole sum, so the spin can go either way.
        body->AddTorque((kWorldLeft + forward) * random.Range(-kThrowSpin, kThrowSpin),
                        engine::ForceMode::Impulse);
        // Here it scales only the forward part; the push to the world's left keeps its full
        // strength.
        body->AddForce(kWorldLeft - forward * random.Range(-kThrowPush, kThrowPush),
                       engine::ForceMode::Impulse);
    }
}

}  // namespace game
