#ifndef GAME_WORLD_SHELF_H
#define GAME_WORLD_SHELF_H

#include <array>
#include <vector>

#include "engine/scene/Fields.h"
#include "game/player/ItemDTO.h"
#include "game/world/TaskObject.h"

namespace game {

class Wardrobe;

// One shelf of the cabinet, three slots wide. A folder (item 6) fills one slot, a pile of papers
// (item 7) two. Three folders, or a folder and then the papers, solve it; the papers first and a
// folder after do not fit together, and everything on the shelf is thrown to the floor in front of
// it. With empty hands the top item comes back into them.
//
// Content fields: those of TaskObject, "wardrobe", "paperPile" (the papers' model on the shelf),
// "folders" (one folder model a slot).
class Shelf final : public TaskObject {
public:
    static constexpr int kSlots = 3;
    static constexpr int kFolderId = 6;
    static constexpr int kPapersId = 7;
    static constexpr float kPaperOffset = 0.1F;
    static constexpr float kThrowDistance = 0.5F;
    static constexpr float kThrowSpin = 5.0F;
    static constexpr float kThrowPush = 1.0F;

    // Out of line: the references below are made where their types are complete.
    Shelf();
    ~Shelf() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnStart() override;
    void OnActivated() override {}
    // Arms the shelf empty: a new night starts with nothing on it.
    void Enable() override;
    // Only the tip follows the hands; the outline stays as it is.
    void OnHighlight(Player& player, bool enable) override;
    // Places, takes or does nothing; always a use.
    bool OnInteract(Player& player) override;

    int GetCurrentSlot() const { return currentSlot_; }
    const std::array<ItemRef, kSlots>& GetSlots() const { return slots_; }
    bool IsFull() const { return currentSlot_ == kSlots; }

    engine::ComponentRef<Wardrobe> wardrobe;
    engine::NodeRef paperPile;
    std::vector<engine::NodeRef> folders;

private:
    void ChangeTip(const Player& player);
    void Place(Player& player, const ItemRef& item);
    void TakeTop(Player& player);
    void DropAllSlots();
    void DropItem(const ItemRef& item);
    void Forget(int slot);

    std::array<ItemRef, kSlots> slots_{};
    std::array<engine::Node*, kSlots> slotsObject_{};
    int currentSlot_ = 0;
};

}  // namespace game

#endif
