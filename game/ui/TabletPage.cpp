/*
 * Holds a page's entries by index and ties each entry's button to SetDoneItem for that index.
 * Lookups go through GetItem, whose nullptr turns a bad index into no action.
 */
#include "game/ui/TabletPage.h"

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "game/ui/TabletItem.h"

namespace game {

TabletPage::TabletPage() = default;
TabletPage::~TabletPage() = default;

void TabletPage::DescribeFields(engine::FieldVisitor& fields) {
    fields("items", items);
}

void TabletPage::OnCreate() {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) {
            // An empty slot is skipped but still counted, so ids stay equal to positions in items.
            continue;
        }
        if (auto* button = items[i]->GetNode().GetComponent<engine::Button>()) {
            const int id = static_cast<int>(i);
            // The id is captured by value, so the button of entry 2 keeps calling SetDoneItem(2)
            // after the loop has moved on.
            button->onClick.AddWithId(engine::CallbackId::Key(this, id), [this, id] { SetDoneItem(id); });
        }
    }
}

void TabletPage::Enable() {
    GetNode().SetActive(true);
}

void TabletPage::Disable() {
    GetNode().SetActive(false);
}

TabletItem* TabletPage::GetItem(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= items.size()) {
        return nullptr;
    }
    return items[static_cast<std::size_t>(id)].get();
}

void TabletPage::EnableItem(int id) {
    if (TabletItem* item = GetItem(id)) {
        item->Enable();
    }
}

void TabletPage::SetDoneItem(int id) {
    if (TabletItem* item = GetItem(id)) {
        // Only ever sets the mark: a second press does not untick the entry.
        item->SetDone(true);
    }
}

}  // namespace game
