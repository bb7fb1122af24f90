#ifndef GAME_WORLD_DROPPEDITEMWITHTEXT_H
#define GAME_WORLD_DROPPEDITEMWITHTEXT_H

#include "engine/scene/Fields.h"
#include "game/world/DroppedItem.h"

namespace engine {
class TextMesh;
}

namespace game {

// A dropped item with writing on it (a note). The writing travels with the item as its record's extra
// data: it shows on the world object, in the hands, and comes back after a drop.
//
// Content fields: those of DroppedItem and "textObject" (the text mesh of the writing).
class DroppedItemWithText final : public DroppedItem {
public:
    // Out of line: the references below are made where their types are complete.
    DroppedItemWithText();
    ~DroppedItemWithText() override;

    void DescribeFields(engine::FieldVisitor& fields) override;

    // A fresh record whose extra data is the text now written on the object.
    void OnStarted() override;
    // Takes the record and writes its text on the object. A record without text (one rebuilt from a
    // save, which keeps no extra data) takes the object's own text instead, so the writing is not lost.
    void SetItemDTO(ItemRef item) override;

    engine::ComponentRef<engine::TextMesh> textObject;
};

}  // namespace game

#endif
