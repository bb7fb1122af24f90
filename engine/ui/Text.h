#ifndef ENGINE_UI_TEXT_H
#define ENGINE_UI_TEXT_H

#include <string>

#include <glm/vec2.hpp>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Font;

// A text label in its node's rectangle, in the interface's font, with the game's rich-text tags
// (see RichText.h) when `richText` is on. `alignment` is one of "UpperLeft", "UpperCenter",
// "UpperRight", "MiddleLeft", "Center", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight".
// With `wrapping` lines break to fit the rectangle's width. Labels do not catch touches by default.
class Text final : public Graphic {
public:
    Text() { raycastTarget = false; }

    void DescribeFields(FieldVisitor& fields) override;
    void Draw(DrawContext& context, const Rect& rect, float alpha) const override;

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }

    // The size of the text as drawn, in canvas units: the widest line and the lines' heights together,
    // laid out at once from the current text and rectangle. 0 by 0 for an empty text or without a font.
    glm::vec2 GetRenderedSize() const;
    float GetRenderedWidth() const { return GetRenderedSize().x; }
    float GetRenderedHeight() const { return GetRenderedSize().y; }

    // The layout for a rectangle of that width (cached until the text, its style or the width change).
    const TextLayout& Layout(float rectWidth) const;

    std::string text;
    float fontSize = 36.0F;
    std::string alignment = "UpperLeft";
    bool wrapping = true;
    bool richText = true;
    bool bold = false;
    bool italic = false;

private:
    const Font* FindFont() const;

    mutable TextLayout layout_;
    mutable std::string layoutText_;
    mutable TextStyle layoutStyle_;
    mutable float layoutWidth_ = -1.0F;
    mutable bool layoutRich_ = true;
    mutable const Font* layoutFont_ = nullptr;
    mutable bool layoutValid_ = false;
};

}  // namespace engine

#endif
