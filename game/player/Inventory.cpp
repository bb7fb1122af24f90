#include "game/player/Inventory.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Smoothing.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/base/TextFormat.h"
#include "game/core/DroppedItems.h"
#include "game/core/Game.h"
#include "game/player/Hands.h"
#include "game/player/InventoryUI.h"
#include "game/player/Player.h"
#include "game/player/SlotUI.h"
#include "game/world/DroppedItem.h"

namespace game {
namespace {

// How far in front of a wall a dropped item is put when the hands reach into it.
constexpr float kWallMargin = 0.3F;
// How far from the player's axis a dropped item starts: the body's radius and room for the item.
constexpr float kBodyClearance = 0.8F;
// The least of that a wall may leave: nearer, the item would start inside the body, which throws it
// hard enough to go through the wall and out of the building.
constexpr float kBodyRoom = 0.5F;

}  // namespace

Inventory::Inventory() = default;
Inventory::~Inventory() = default;

void Inventory::DescribeFields(engine::FieldVisitor& fields) {
    fields("player", player);
    fields("hands", hands);
    fields("inventoryUI", inventoryUI);
}

// By value: the dropped item that hands over its record may be gone before the pickup ends.
bool Inventory::PickupItem(ItemRef item) {  // NOLINT(performance-unnecessary-value-param)
    if (emptySlots_.empty() || !item) {
        return false;
    }
    const int slot = emptySlots_.front();
    emptySlots_.erase(emptySlots_.begin());
    currentSlot_ = slot;
    inventorySlots_[static_cast<std::size_t>(slot)] = item;
    if (inventoryUI) {
        inventoryUI->UpdateSlot(slot, item->item->itemIcon);
    }
    ShowInHands(item);
    if (inventoryUI) {
        inventoryUI->GetPopup().ShowPopup(item->item->nametag);
    }
    return true;
}

ItemRef Inventory::GetItemInHands() const {
    return currentSlot_ < 0 ? nullptr : inventorySlots_[static_cast<std::size_t>(currentSlot_)];
}

void Inventory::ChangeSlot(int slot) {
    if (slot == currentSlot_ || !IsSlot(slot)) {
        return;
    }
    const ItemRef& item = inventorySlots_[static_cast<std::size_t>(slot)];
    if (item) {
        ShowInHands(item);
        if (inventoryUI) {
            inventoryUI->GetPopup().ShowPopup(item->item->nametag);
            inventoryUI->SelectSlot(slot);
        }
        currentSlot_ = slot;
    } else {
        if (inventoryUI) {
            inventoryUI->DeselectSlot();
        }
        ShowInHands(nullptr);
        if (inventoryUI) {
            inventoryUI->GetPopup().HidePopup();
        }
        currentSlot_ = -1;
    }
    NotifyPlayer(slot);
}

bool Inventory::BreakItemInHands() {
    FreeInventorySlot(currentSlot_);
    return true;
}

void Inventory::FreeInventorySlot(int index) {
    if (!IsSlot(index)) {
        return;
    }
    if (std::find(emptySlots_.begin(), emptySlots_.end(), index) == emptySlots_.end()) {
        emptySlots_.push_back(index);
        std::sort(emptySlots_.begin(), emptySlots_.end());
    }
    inventorySlots_[static_cast<std::size_t>(index)] = nullptr;
    if (inventoryUI) {
        inventoryUI->RemoveSlot(index);
    }
    ShowInHands(nullptr);
    if (inventoryUI) {
        inventoryUI->GetPopup().HidePopup();
    }
    currentSlot_ = -1;
    isSlotHold_ = false;
    holdTime_ = 0.0F;
    NotifyPlayer(index);
}

engine::RigidBody* Inventory::DropItem() {
    const ItemRef item = GetItemInHands();
    if (!item) {
        return nullptr;
    }
    if (!item->item->droppedItemTemplate) {
        NS_LOG_WARN("inventory: item '", item->item->nametag,
                    "' has no world object to drop; it stays in hands");
        return nullptr;
    }
    const engine::Node& from = hands ? hands->GetNode() : GetNode();
    const std::optional<glm::vec3> position = DropPosition(from);
    if (!position) {
        return nullptr;  // face to the wall: no room to put it down
    }
    // Upright but for the heading: a long item tilted with the view would reach back into the body.
    const glm::quat rotation =
        engine::FromEulerDegrees({0.0F, engine::EulerDegrees(from.GetWorldRotation()).y, 0.0F});
    engine::Node& copy = item->item->droppedItemTemplate.get()->Instantiate(GetWorld(), nullptr);
    copy.SetWorldPose(*position, rotation);
    if (Game* game = Game::GetInstance()) {
        game->SpawnItem(copy);
    }
    if (DroppedItem* dropped = copy.GetComponentInChildren<DroppedItem>(true)) {
        dropped->SetItemDTO(item);
        dropped->OnDrop();
    }
    FreeInventorySlot(currentSlot_);
    return copy.GetComponentInChildren<engine::RigidBody>(true);
}

std::optional<glm::vec3> Inventory::DropPosition(const engine::Node& from) const {
    glm::vec3 position = from.GetWorldPosition();
    const engine::Node* camera = player ? player->GetCameraTransform() : nullptr;
    if (camera == nullptr) {
        return position;
    }
    // Clear of the player's body, which would throw an item it overlaps far away; ahead of it in the
    // view's heading when the hands are right above it (looking down).
    const engine::Node& body = player->GetNode();
    const glm::vec3 centre = body.GetWorldPosition();
    glm::vec2 away(position.x - centre.x, position.z - centre.z);
    if (glm::length(away) < kBodyClearance) {
        const glm::vec3 ahead = camera->Forward();
        glm::vec2 heading(ahead.x, ahead.z);
        if (glm::length(heading) < 1.0e-3F) {
            heading = glm::vec2(body.Forward().x, body.Forward().z);
        }
        away = glm::normalize(heading) * kBodyClearance;
        position.x = centre.x + away.x;
        position.z = centre.z + away.y;
    }
    // In front of a wall the hands reach into or through.
    const glm::vec3 eye = camera->GetWorldPosition();
    const engine::LayerMask solids = engine::LayerMask::FromNames(GetWorld(), {"Default", "Ground"});
    if (auto hit = GetWorld().GetPhysics().Linecast(eye, position, solids, engine::QueryTriggers::Ignore)) {
        position = eye + glm::normalize(position - eye) * std::max(hit->distance - kWallMargin, 0.0F);
        if (glm::length(glm::vec2(position.x - centre.x, position.z - centre.z)) < kBodyRoom) {
            return std::nullopt;
        }
    }
    return position;
}

void Inventory::Load(std::string_view field) {
    const DroppedItems* table = DroppedItems::GetInstance();
    for (std::string_view piece : TextFormat::Split(field, ">")) {
        if (piece.empty()) {
            continue;
        }
        const std::optional<int> id = TextFormat::ParseInt(piece);
        const ItemObject* definition = id && table != nullptr ? table->GetItem(*id) : nullptr;
        if (definition == nullptr) {
            NS_LOG_WARN("save: inventory item '", piece, "' is not in the item table; skipped");
            continue;
        }
        PickupItem(std::make_shared<ItemDTO>(*definition));
    }
}

void Inventory::Clear() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (inventorySlots_[static_cast<std::size_t>(slot)] && inventoryUI) {
            inventoryUI->RemoveSlot(slot);
        }
    }
    inventorySlots_.fill(nullptr);
    emptySlots_ = {0, 1, 2, 3};
    currentSlot_ = -1;
    isSlotHold_ = false;
    holdTime_ = 0.0F;
    ShowInHands(nullptr);
}

void Inventory::OnSlotHold(int slot) {
    if (slot == currentSlot_ && IsSlot(slot)) {
        isSlotHold_ = true;
    }
}

void Inventory::OnSlotUnhold(int slot) {
    if (slot != currentSlot_) {
        return;
    }
    isSlotHold_ = false;
    holdTime_ = 0.0F;
    if (IsSlot(slot) && inventoryUI) {
        inventoryUI->GetSlot(slot).UpdateDropProgress(0.0F);
    }
}

void Inventory::Tick(float deltaTime) {
    if (hands) {
        hands->Tick(deltaTime);
    }
    if (inventoryUI) {
        inventoryUI->Tick(deltaTime);
    }
    if (!isSlotHold_ || !IsSlot(currentSlot_)) {
        return;
    }
    holdTime_ += deltaTime;
    if (inventoryUI) {
        inventoryUI->GetSlot(currentSlot_).UpdateDropProgress(holdTime_ * 2.5F);
    }
    if (holdTime_ > kHoldToDrop) {
        holdTime_ = 0.0F;
        isSlotHold_ = false;
        if (player) {
            player->DropItem();
        }
    }
}

void Inventory::ShowInHands(const ItemRef& item) {
    if (hands) {
        hands->ChangeItem(item);
    }
}

void Inventory::NotifyPlayer(int slot) {
    if (player) {
        player->OnSlotChangeNotify(slot);
    }
}

}  // namespace game
