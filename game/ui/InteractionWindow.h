#ifndef GAME_UI_INTERACTIONWINDOW_H
#define GAME_UI_INTERACTIONWINDOW_H

#include <string>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

// The tip of what the player aims at, shown in place of the crosshair, on a background sized to it.
class InteractionWindow final : public engine::Component {
public:
    static constexpr glm::vec2 kMargin{40.0F, 20.0F};

    void DescribeFields(engine::FieldVisitor& fields) override;

    // Shows the tip (the background fits it) and hides the crosshair.
    void SetText(const std::string& text);
    // Empties the tip, gives the background `emptySize` and brings the crosshair back.
    void HideText();

    engine::ComponentRef<engine::Text> label;
    engine::ComponentRef<engine::RectTransform> background;
    engine::ComponentRef<engine::CanvasGroup> crossCanvasGroup;
    glm::vec2 emptySize{0.0F};

private:
    bool showingText_ = false;
};

}  // namespace game

#endif
