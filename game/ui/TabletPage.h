#ifndef GAME_UI_TABLETPAGE_H
#define GAME_UI_TABLETPAGE_H

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

class TabletItem;

// One page of the tablet: a list of entries. A button on an entry's own node marks it done when pressed,
// so the player can tick off the list.
class TabletPage final : public engine::Component {
public:
    TabletPage();
    ~TabletPage() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Wires the entries' buttons.
    void OnCreate() override;

    void Enable();
    void Disable();
    // Shows the entry at that index; nothing for an index the page lacks.
    void EnableItem(int id);
    // Marks the entry at that index done; nothing for an index the page lacks.
    void SetDoneItem(int id);
    TabletItem* GetItem(int id) const;

    std::vector<engine::ComponentRef<TabletItem>> items;
};

}  // namespace game

#endif
