#ifndef ENGINE_UI_TEXT_H
#define ENGINE_UI_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

    const std::string& GetText() const { return text_; }
    // Keeps the text's memory: setting a text as long as the last one builds nothing.
    void SetText(std::string_view value);
    // Draws only what the first `bytes` bytes of the text show (tags among them count), the rest laid
    // out but not drawn: a text typed letter by letter keeps its lines where they will end up. kAll,
    // the default, draws everything; a new text keeps the length.
    static constexpr std::size_t kAll = static_cast<std::size_t>(-1);
    void SetVisibleLength(std::size_t bytes);
    std::size_t GetVisibleLength() const { return visibleLength_; }

    float GetFontSize() const { return fontSize_; }
    void SetFontSize(float size) { ChangeStyle(fontSize_, size); }
    const std::string& GetAlignment() const { return alignment_; }
    void SetAlignment(std::string_view alignment);
    bool GetWrapping() const { return wrapping_; }
    void SetWrapping(bool wrapping) { ChangeStyle(wrapping_, wrapping); }
    bool GetRichText() const { return richText_; }
    void SetRichText(bool rich) { ChangeStyle(richText_, rich); }
    bool GetBold() const { return bold_; }
    void SetBold(bool bold) { ChangeStyle(bold_, bold); }
    bool GetItalic() const { return italic_; }
    void SetItalic(bool italic) { ChangeStyle(italic_, italic); }

    // The size of the text as drawn, in canvas units: the widest line and the lines' heights together,
    // laid out at once from the current text and rectangle. 0 by 0 for an empty text or without a font.
    glm::vec2 GetRenderedSize() const;
    float GetRenderedWidth() const { return GetRenderedSize().x; }
    float GetRenderedHeight() const { return GetRenderedSize().y; }

    // The layout for a rectangle of that width (cached until the text, its style or the width change).
    const TextLayout& Layout(float rectWidth) const;

private:
    // Where a line sits across the rectangle and the block down it, as fractions of the free space.
    struct Placement {
        float horizontal = 0.0F;
        float vertical = 0.0F;
    };

    const Font* FindFont() const;
    // Reads the alignment's name once, when it is set.
    void ParseAlignment();
    template <typename T>
    void ChangeStyle(T& field, const T& value) {
        if (field != value) {
            field = value;
            ++version_;
            MarkCanvasChanged();
        }
    }

    std::string text_;
    std::size_t visibleLength_ = kAll;
    float fontSize_ = 36.0F;
    std::string alignment_ = "UpperLeft";
    bool wrapping_ = true;
    bool richText_ = true;
    bool bold_ = false;
    bool italic_ = false;
    Placement placement_;
    // Counts every change of the text or its style, so the layout cache compares a number.
    std::uint64_t version_ = 1;

    mutable TextLayout layout_;
    mutable std::uint64_t layoutVersion_ = 0;
    mutable glm::vec4 layoutColor_{1.0F};
    mutable float layoutWidth_ = -1.0F;
    mutable const Font* layoutFont_ = nullptr;
};

}  // namespace engine

#endif
