#include "game/ui/MainMenuCamera.h"

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"

namespace game {

void MainMenuCamera::Stop() { Show(false); }

void MainMenuCamera::Enable() { Show(true); }

void MainMenuCamera::Show(bool shown) {
    running_ = shown;
    if (canvas) {
        canvas->SetActive(shown);
    }
    // The player's own camera draws during a run.
    if (auto* camera = GetNode().GetComponent<engine::Camera>()) {
        camera->SetEnabled(shown);
    }
}

}  // namespace game
