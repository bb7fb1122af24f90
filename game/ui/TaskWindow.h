#ifndef GAME_UI_TASKWINDOW_H
#define GAME_UI_TASKWINDOW_H

#include <string>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

// The HUD's list of current objectives (rich text) on a background sized to it.
class TaskWindow final : public engine::Component {
public:
    static constexpr glm::vec2 kMargin{40.0F, 20.0F};

    void DescribeFields(engine::FieldVisitor& fields) override;

    // Shows the text and fits the background; the trace records every change.
    void SetText(const std::string& text);
    const std::string& GetText() const { return text_; }

    engine::ComponentRef<engine::Text> label;
    engine::ComponentRef<engine::RectTransform> background;

private:
    std::string text_;
};

}  // namespace game

#endif
