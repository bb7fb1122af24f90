/*
 * Keeps the done state in the mark node's own active flag; an entry without a mark never reads as
 * done.
 */
#include "game/ui/TabletItem.h"

#include "engine/scene/Node.h"

namespace game {

void TabletItem::Enable() {
    GetNode().SetActive(true);
}

bool TabletItem::IsDone() const {
    return doneMark && doneMark->IsActiveSelf();
}

void TabletItem::SetDone(bool value) {
    if (doneMark) {
        doneMark->SetActive(value);
    }
}

}  // namespace game
