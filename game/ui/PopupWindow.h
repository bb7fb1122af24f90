#ifndef GAME_UI_POPUPWINDOW_H
#define GAME_UI_POPUPWINDOW_H

#include <string>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/base/ValueEvaluator.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

// A short notice (the name of the item just taken or chosen): it shows for 1 s, then fades out over
// 0.4 s; a new notice starts over.
class PopupWindow final : public engine::Component {
public:
    static constexpr glm::vec2 kMargin{40.0F, 20.0F};
    static constexpr float kShowSeconds = 1.0F;
    static constexpr float kFadeSeconds = 0.4F;

    void DescribeFields(engine::FieldVisitor& fields) override;

    void ShowPopup(const std::string& text);
    // Gone at once.
    void HidePopup();
    // Advances the notice; the inventory bar calls it.
    void Tick(float deltaTime);
    float GetAlpha() const;

    engine::ComponentRef<engine::Text> label;
    engine::ComponentRef<engine::RectTransform> background;
    engine::ComponentRef<engine::CanvasGroup> canvasGroup;

private:
    ValueEvaluator evaluator_;
};

}  // namespace game

#endif
