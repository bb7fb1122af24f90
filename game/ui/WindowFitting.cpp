/*
 * Gives a background the rendered size of its label plus a margin, which is the total for each
 * axis, not per side.
 */
#include "game/ui/WindowFitting.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

glm::vec2 FitBackground(const engine::Text* label, engine::RectTransform* background, glm::vec2 margin) {
    if (label == nullptr || background == nullptr) {
        return glm::vec2(0.0F);
    }
    const glm::vec2 size = label->GetRenderedSize() + margin;
    background->SetSizeWithCurrentAnchors(size);
    return size;
}

}  // namespace game
