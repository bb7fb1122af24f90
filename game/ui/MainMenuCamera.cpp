#include "game/ui/MainMenuCamera.h"

#include "engine/scene/Node.h"

namespace game {

void MainMenuCamera::Stop() {
    running_ = false;
    if (canvas) {
        canvas->SetActive(false);
    }
}

void MainMenuCamera::Enable() {
    running_ = true;
    if (canvas) {
        canvas->SetActive(true);
    }
}

}  // namespace game
