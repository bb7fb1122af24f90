#include "game/ui/TabletOpener.h"

#include "game/ui/Tablet.h"

namespace game {

void TabletOpener::OnActivate() {
    if (Tablet* tablet = Tablet::GetInstance()) {
        tablet->ShowOpenButton(true);
    }
}

void TabletOpener::OnDeactivate() {
    if (Tablet* tablet = Tablet::GetInstance()) {
        tablet->ShowOpenButton(false);
        // Put away with the PDA: the screen goes too, and the player's controls come back.
        if (tablet->IsShown()) {
            tablet->Hide();
        }
    }
}

}  // namespace game
