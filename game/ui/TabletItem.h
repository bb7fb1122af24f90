#ifndef GAME_UI_TABLETITEM_H
#define GAME_UI_TABLETITEM_H

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

// One entry of a tablet page, with the mark shown once it is done.
class TabletItem final : public engine::Component {
public:
    void DescribeFields(engine::FieldVisitor& fields) override { fields("doneMark", doneMark); }

    // Shows the entry.
    void Enable();
    // Shows or hides the done mark; nothing when the entry has none.
    void SetDone(bool value);
    bool IsDone() const;

    engine::NodeRef doneMark;
};

}  // namespace game

#endif
