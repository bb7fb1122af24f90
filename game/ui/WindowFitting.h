#ifndef GAME_UI_WINDOWFITTING_H
#define GAME_UI_WINDOWFITTING_H

#include <glm/vec2.hpp>

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

// Sizes a text window's background to the label's text as drawn (laid out at once) plus the margin.
// Either one missing does nothing. Returns the size given.
glm::vec2 FitBackground(const engine::Text* label, engine::RectTransform* background, glm::vec2 margin);

}  // namespace game

#endif
