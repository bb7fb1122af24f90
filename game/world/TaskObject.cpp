/*
 * Holds the shared life of task objects: Enable arms one, Disable disarms it, and a use ends in
 * OnInteract, which hides the node, or in Finish, which leaves it in view. The outline and the
 * trigger are optional, so each step on them tests for them first.
 */
#include "game/world/TaskObject.h"

#include "engine/physics/Collider.h"
#include "engine/render/Outline.h"
#include "engine/scene/Node.h"
#include "game/core/DroppedItems.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"

namespace game {

TaskObject::TaskObject() = default;
TaskObject::~TaskObject() = default;

void TaskObject::DescribeFields(engine::FieldVisitor& fields) {
    fields("needToInteract", needToInteract);
    fields("outline", outline);
    fields("interactionTrigger", interactionTrigger);
    fields("tip", tip);
    fields("extraData", extraData);
}

void TaskObject::OnActivate() {
    OnActivated();
}

void TaskObject::OnActivated() {
    Enable();
}

void TaskObject::Enable() {
    if (outline) {
        outline->SetEnabled(true);
    }
    SetTrackingEnabled(true);
    // Cleared so that an object used earlier can be used again when it is armed anew.
    isInteracted_ = false;
    isArmed_ = true;
    EnableTrigger();
}

void TaskObject::Disable() {
    DisableTrigger();
    UnlinkHintPointer();
    DisableOutline();
    isArmed_ = false;
}

bool TaskObject::OnInteract(Player& player) {
    (void)player;
    isInteracted_ = true;
    GetNode().SetActive(false);
    UnlinkHintPointer();
    return true;
}

void TaskObject::OnHighlight(Player& player, bool enable) {
    (void)player;
    if (outline) {
        outline->SetOutlineWidth(enable ? kHighlightWidth : 0.0F);
        outline->Refresh();
    }
}

void TaskObject::DisableOutline() {
    if (outline) {
        // Zeroed before switching off, so that a later Enable brings the outline back without a
        // highlight.
        outline->SetOutlineWidth(0.0F);
        outline->Refresh();
        outline->SetEnabled(false);
    }
}

void TaskObject::EnableTrigger() {
    if (interactionTrigger) {
        interactionTrigger->SetEnabled(true);
    }
}

void TaskObject::DisableTrigger() {
    if (interactionTrigger) {
        interactionTrigger->SetEnabled(false);
    }
}

// A negative id or an absent table gives nullptr, and IsHoldingRequiredItem is then false: for an
// object that needs no item, false does not mean the wrong one is held.
const ItemObject* TaskObject::NeedToInteract() const {
    const DroppedItems* table = DroppedItems::GetInstance();
    return table == nullptr || needToInteract < 0 ? nullptr : table->GetItem(needToInteract);
}

bool TaskObject::IsHoldingRequiredItem(const Player& player) const {
    const ItemRef held = player.GetInventory().GetItemInHands();
    const ItemObject* needed = NeedToInteract();
    return held && needed != nullptr && held->item->id == needed->id;
}

void TaskObject::Finish() {
    // Done here explicitly because UnlinkHintPointer returns early, leaving tracking as it is,
    // when no pointer is linked.
    SetTrackingEnabled(false);
    DisableTrigger();
    isInteracted_ = true;
    UnlinkHintPointer();
}

}  // namespace game
