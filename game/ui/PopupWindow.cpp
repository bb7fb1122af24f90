/*
 * Shows a short text on a canvas group whose alpha follows a timed sequence, which moves on only
 * when Tick is called.
 */
#include "game/ui/PopupWindow.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/WindowFitting.h"

namespace game {

void PopupWindow::DescribeFields(engine::FieldVisitor& fields) {
    fields("label", label);
    fields("background", background);
    fields("canvasGroup", canvasGroup);
}

void PopupWindow::ShowPopup(const std::string& text) {
    if (label) {
        label->SetText(text);
    }
    FitBackground(label.get(), background.get(), kMargin);
    // Stopping first discards a sequence still under way. The new one holds alpha at 1 for 1 s,
    // then takes it to 0 over 0.4 s, 1.4 s in all.
    evaluator_.Stop();
    evaluator_.Evaluate(1.0F, 1.0F, kShowSeconds, -1).AddStep(1.0F, 0.0F, kFadeSeconds, 1);
    if (canvasGroup) {
        canvasGroup->SetAlpha(1.0F);
    }
}

void PopupWindow::HidePopup() {
    evaluator_.Stop();
    if (canvasGroup) {
        canvasGroup->SetAlpha(0.0F);
    }
}

void PopupWindow::Tick(float deltaTime) {
    // Once idle, the alpha is left as the last update or HidePopup set it.
    if (!evaluator_.IsEvaluate()) {
        return;
    }
    evaluator_.Update(deltaTime);
    if (canvasGroup) {
        canvasGroup->SetAlpha(evaluator_.GetValue());
    }
}

float PopupWindow::GetAlpha() const {
    return canvasGroup ? canvasGroup->GetAlpha() : 0.0F;
}

}  // namespace game
