/*
 * Reads the stamina's share on each physics step and turns it into the bar's fill and opacity.
 */
#include "game/player/StaminaUI.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiImage.h"
#include "game/player/Stamina.h"

namespace game {

StaminaUI::StaminaUI() = default;
StaminaUI::~StaminaUI() = default;

void StaminaUI::DescribeFields(engine::FieldVisitor& fields) {
    fields("stamina", stamina);
    fields("_fillAmount", _fillAmount);
    fields("_canvasGroup", _canvasGroup);
}

void StaminaUI::OnPhysicsStep(float dt) {
    (void)dt;
    if (stamina) {
        Show(stamina->StaminaFillAmount());
    }
}

void StaminaUI::Show(float fill) {
    // An exact comparison is enough, since Stamina cuts its level to the maximum itself and the
    // division then gives exactly 1.
    if (fill == 1.0F) {
        alpha_ = 0.0F;
    } else {
        fillAmount_ = fill;
        // Maps the last quarter onto the fade: 0.75 gives 1, 0.875 gives 0.5.
        alpha_ = fill >= 0.75F ? 1.0F - (fill - 0.75F) * 4.0F : 1.0F;
    }
    if (_fillAmount) {
        _fillAmount->SetFillAmount(fillAmount_);
    }
    if (_canvasGroup) {
        _canvasGroup->SetAlpha(alpha_);
    }
}

}  // namespace game
