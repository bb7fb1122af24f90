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
    FadeTo(1.0F);
}

void GameUI::Hide() {
    if (_canvasGroup) {
        _canvasGroup->blocksRaycasts = false;
    }
    FadeTo(0.0F);
}

void GameUI::FadeTo(float alpha) {
    // A fade that restarts before the last one ended goes on from where the HUD stands: the last
    // fade's queued second half is dropped, so the HUD never blinks the other way first.
    const float from = _canvasGroup ? _canvasGroup->GetAlpha() : evaluator_.GetValue();
    evaluator_.Stop();
    evaluator_.EvaluateInOut(from, alpha, kFadeSeconds);
}

void GameUI::Tick(float deltaTime) {
    if (!evaluator_.IsEvaluate()) {
        return;
    }
    evaluator_.Update(deltaTime);
    if (_canvasGroup) {
        _canvasGroup->SetAlpha(evaluator_.GetValue());
    }
}

}  // namespace game
