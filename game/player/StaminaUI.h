#ifndef GAME_PLAYER_STAMINAUI_H
#define GAME_PLAYER_STAMINAUI_H

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {
class CanvasGroup;
class UiImage;
}  // namespace engine

namespace game {

class Stamina;

// The stamina bar of the HUD: a filled bar that fades away as the stamina nears full. It keeps what is
// shown as plain values, the bar's fill and its alpha, and hands them to its image and group when it
// has them.
//
// Content fields: "stamina" (the Stamina shown), "_fillAmount" (the filled image), "_canvasGroup" (the
// bar's alpha).
class StaminaUI final : public engine::Component {
public:
    // Out of line: the references below are made where their types are complete.
    StaminaUI();
    ~StaminaUI() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Makes the fill image a filled one.
    void OnPhysicsStep(float dt) override;

    // Brings the bar in line with a stamina at `fill` of full: a full stamina hides the bar and leaves
    // the fill as it was; otherwise the fill follows and the bar fades out between three quarters and
    // full.
    void Show(float fill);

    float GetFillAmount() const { return fillAmount_; }
    float GetAlpha() const { return alpha_; }

    engine::ComponentRef<Stamina> stamina;
    engine::ComponentRef<engine::UiImage> _fillAmount;
    engine::ComponentRef<engine::CanvasGroup> _canvasGroup;

private:
    float fillAmount_ = 1.0F;
    float alpha_ = 0.0F;
};

}  // namespace game

#endif
