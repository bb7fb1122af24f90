/*
 * Keeps an item's writing in step between its text mesh and its record's extra data, on top of the
 * base item's handling.
 */
#include "game/world/DroppedItemWithText.h"

#include "engine/render/TextMesh.h"

namespace game {

DroppedItemWithText::DroppedItemWithText() = default;
DroppedItemWithText::~DroppedItemWithText() = default;

void DroppedItemWithText::DescribeFields(engine::FieldVisitor& fields) {
    DroppedItem::DescribeFields(fields);
    fields("textObject", textObject);
}

void DroppedItemWithText::OnStarted() {
    DroppedItem::OnStarted();
    if (GetItemDTO() && textObject) {
        GetItemDTO()->extraData = textObject->GetText();
    }
}

void DroppedItemWithText::SetItemDTO(ItemRef item) {
    // The base keeps the same shared record, so text filled in below reaches the stored one too.
    DroppedItem::SetItemDTO(item);
    if (!item || !textObject) {
        return;
    }
    if (item->extraData) {
        textObject->SetText(*item->extraData);
    } else {
        item->extraData = textObject->GetText();
    }
}

}  // namespace game
