#include "game/ui/GameUI.h"

#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/UI.h"

namespace game {

void GameUI::OnStart() {
    std::vector<engine::Button*> buttons;
    GetNode().GetComponentsInChildren<engine::Button>(buttons, true);
    for (engine::Button* button : buttons) {
        if (button->control != "hud.hint") {
            continue;
        }
        button->onClick.AddWithId(engine::CallbackId::Key(this), [] {
            if (UI* ui = UI::GetInstance()) {
                ui->ShowHint();
            }
        });
    }
}

void GameUI::Show() {
    if (_canvasGroup) {
        _canvasGroup->blocksRaycasts = true;
    }
    evaluator_.EvaluateInOut(0.0F, 1.0F, kFadeSeconds);
}

void GameUI::Hide() {
    if (_canvasGroup) {
        _canvasGroup->blocksRaycasts = false;
    }
    evaluator_.EvaluateInOut(1.0F, 0.0F, kFadeSeconds);
}

void GameUI::Tick(float deltaTime) {
    if (!evaluator_.IsEvaluate()) {
        return;
    }
    evaluator_.Update(deltaTime);
    if (_canvasGroup) {
        _canvasGroup->alpha = evaluator_.GetValue();
    }
}

}  // namespace game
