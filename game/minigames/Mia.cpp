#include "game/minigames/Mia.h"

namespace game {

void Mia::Enable() {
    MinigameBase::Enable();
    // Every visit is a first one, so her name shows each time.
    MarkFirstLaunch();
}

}  // namespace game
