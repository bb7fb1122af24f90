#ifndef GAME_UI_CAPTIONBOX_H
#define GAME_UI_CAPTIONBOX_H

#include <glm/vec2.hpp>

namespace engine {
class RectTransform;
class Text;
class UiImage;
}  // namespace engine

namespace game {

class Data;

// How the subtitles and the sound captions are drawn: a size step that scales the text the content
// gives (small, medium as written, large) and the dark plate behind it, shown or not. Both boxes
// take the player's choice from Data when they are made and again whenever it changes.
struct CaptionStyle {
    static constexpr float kSmallScale = 0.8F;
    static constexpr float kLargeScale = 1.3F;

    int size = 1;  // Data::kSmallCaptions .. Data::kLargeCaptions
    bool plate = true;

    // The stored choice; the medium step with a plate when there is no Data.
    static CaptionStyle Stored(const Data* data);
    float Scale() const;
    bool operator==(const CaptionStyle&) const = default;
};

// One box of text over a plate: the label's size follows the style from its content size, the plate
// is shown or hidden, and the plate is fitted to the text with `margin` whether shown or not.
class CaptionBox {
public:
    // Remembers the label's content size as the medium step; missing parts are left alone.
    void Bind(engine::Text* label, engine::RectTransform* plate, glm::vec2 margin);
    void Apply(const CaptionStyle& style);
    // Fits the plate to the label's text as drawn now.
    void Fit() const;
    const CaptionStyle& GetStyle() const { return style_; }

private:
    engine::Text* label_ = nullptr;
    engine::RectTransform* plate_ = nullptr;
    engine::UiImage* plateImage_ = nullptr;
    glm::vec2 margin_{0.0F};
    float baseFontSize_ = 0.0F;
    CaptionStyle style_;
};

}  // namespace game

#endif
