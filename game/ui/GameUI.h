#ifndef GAME_UI_GAMEUI_H
#define GAME_UI_GAMEUI_H

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/base/ValueEvaluator.h"

namespace engine {
class CanvasGroup;
}

namespace game {

// The in-game heads-up display's root: it fades in and out as a whole (0.1 s) and catches touches only
// while shown. A fade starts from the HUD's alpha as it stands, so a Show right after a Hide turns the
// HUD back without a blink. Its "hud.hint" button brings up the hint offer.
class GameUI final : public engine::Component {
public:
    static constexpr float kFadeSeconds = 0.1F;

    void DescribeFields(engine::FieldVisitor& fields) override { fields("_canvasGroup", _canvasGroup); }
    void OnStart() override;

    void Show();
    void Hide();
    // Advances the fade; the player calls it.
    void Tick(float deltaTime);
    bool IsFading() const { return evaluator_.IsEvaluate(); }

    engine::ComponentRef<engine::CanvasGroup> _canvasGroup;

private:
    void FadeTo(float alpha);

    ValueEvaluator evaluator_;
};

}  // namespace game

#endif
