/*
 * Runs an item lying in the world: its inventory record, its pickup, its landing sound and its
 * pop-in. OnStart builds the record from the item table, and OnInteract hands it to the inventory
 * and hides the root object. Each physics step stores the speed that the next contact turns into
 * noise. OnDrop starts the pop-in and joins the tick list, which is left when the pop-in ends or
 * the object is deactivated.
 */
#include "game/world/DroppedItem.h"

#include <algorithm>

#include "engine/physics/RigidBody.h"
#include "engine/render/Outline.h"
#include "engine/scene/Node.h"
#include "game/core/DroppedItems.h"
#include "game/core/Game.h"
#include "game/core/Sounds.h"
#include "game/monster/Hearing.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"

namespace game {

DroppedItem::DroppedItem() = default;
DroppedItem::~DroppedItem() = default;

void DroppedItem::DescribeFields(engine::FieldVisitor& fields) {
    fields("itemId", itemId);
    fields("Name", Name);
    fields("rootObject", rootObject);
    fields("popObject", popObject);
    fields("outline", outline);
}

float DroppedItem::ImpactVolume(float speed) {
    constexpr float kSilentBelow = 0.8F;
    constexpr float kFullFrom = 6.0F;
    // A speed of 3.4 gives (3.4 - 0.8) / 5.2 = 0.5; 0.8 and below give 0, 6 and above give 1.
    return std::clamp((speed - kSilentBelow) / (kFullFrom - kSilentBelow), 0.0F, 1.0F);
}

void DroppedItem::OnStart() {
    body_ = GetNode().GetComponent<engine::RigidBody>();
    const ItemObject* item = GetItemObject();
    // An id missing from the table falls back to the plastic sound.
    impactClip_ = "impact_" + (item != nullptr ? item->material : std::string("plastic"));
    OnStarted();
}

void DroppedItem::OnPhysicsStep(float dt) {
    (void)dt;
    // Without a body, or with a kinematic one, the speed counts as 0 and a contact makes no sound.
    speedBeforeStep_ = body_ != nullptr && !body_->IsKinematic() ? glm::length(body_->GetVelocity()) : 0.0F;
}

void DroppedItem::OnContactBegin(const engine::ContactInfo& contact) {
    (void)contact;
    // Reported at any speed, even one too low for the sound below.
    Hearing::Report(Hearing::Noise::ItemLanding, GetNode().GetWorldPosition(), speedBeforeStep_);
    if (const float volume = ImpactVolume(speedBeforeStep_); volume > 0.0F) {
        Sounds::PlayAt(GetNode(), impactClip_, volume);
    }
}

void DroppedItem::OnStarted() {
    if (const ItemObject* item = GetItemObject()) {
        itemDTO_ = std::make_shared<ItemDTO>(*item);
    }
}

const ItemObject* DroppedItem::GetItemObject() const {
    const DroppedItems* table = DroppedItems::GetInstance();
    return table == nullptr ? nullptr : table->GetItem(itemId);
}

engine::Node& DroppedItem::Root() const {
    return rootObject ? *rootObject : GetNode();
}

engine::Node& DroppedItem::PopTarget() const {
    return popObject ? *popObject : Root();
}

bool DroppedItem::OnInteract(Player& player) {
    // Covers a pickup that comes before a record exists. If the id is unknown there is still none,
    // and the pickup fails.
    if (!itemDTO_) {
        OnStarted();
    }
    const ItemObject* item = itemDTO_ ? itemDTO_->item : nullptr;
    if (item == nullptr || !player.GetInventory().PickupItem(itemDTO_)) {
        return false;
    }
    Root().SetActive(false);
    Sounds::PlayOwn(GetWorld(), "item_pickup");
    UnlinkHintPointer();
    player.OnItemPickupSuccess(*item);
    return true;
}

void DroppedItem::OnHighlight(Player& player, bool enable) {
    (void)player;
    if (outline) {
        outline->SetOutlineWidth(enable ? kHighlightWidth : 0.0F);
        outline->Refresh();
    }
}

void DroppedItem::OnDrop() {
    if (Game* game = Game::GetInstance()) {
        game->AddTickable(*this);
    }
    // During a pop-in the node is still shrunken. Reading its scale at factor 0.3 would make that
    // its full size from then on.
    if (!evaluator_.IsEvaluate()) {
        endScale_ = PopTarget().GetLocalScale();
    }
    ApplyScale(0.0F);
    evaluator_.EvaluateInOut(0.0F, 1.0F, kPopTime);
    Sounds::PlayAt(GetNode(), "item_drop");
}

void DroppedItem::Tick(float deltaTime) {
    if (!evaluator_.IsEvaluate()) {
        return;
    }
    if (evaluator_.Update(deltaTime)) {
        // The last value is still applied after leaving the list, so the item ends at its final
        // scale.
        LeaveTickList();
    }
    ApplyScale(evaluator_.GetValue());
}

void DroppedItem::OnDeactivate() {
    TrackableBase::OnDeactivate();
    if (evaluator_.IsEvaluate()) {
        evaluator_.Stop();
        // An interrupted pop-in ends at full size, so the item is not shrunken when shown again
        // and the next OnDrop reads the right scale.
        ApplyScale(1.0F);
    }
    LeaveTickList();
}

void DroppedItem::ApplyScale(float factor) {
    PopTarget().SetLocalScale(endScale_ * factor);
}

void DroppedItem::LeaveTickList() {
    if (Game* game = Game::GetInstance()) {
        game->RemoveTickable(*this);
    }
}

}  // namespace game
