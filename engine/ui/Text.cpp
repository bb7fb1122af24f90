/*
 * Turns a label's string and style into glyph quads in the draw list. Changes to the text or its
 * style raise `version_` and mark the canvas; Layout compares that number, along with the font,
 * width and colour, before laying the text out again, so drawing and measuring share one cached
 * layout. Alignment and visible length act only in Draw, on top of the finished layout, so their
 * setters mark the canvas but leave the version alone.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"

namespace engine {
// The fields are visited without the setters, so the setters' follow-up work is done once at the
// end, whether or not a value changed.
void Text::DescribeFields(FieldVisitor& fields) {
    fields("text", text_);
    fields("fontSize", fontSize_);
    fields("color", color_);
    fields("alignment", alignment_);
    fields("wrapping", wrapping_);
    fields("richText", richText_);
    fields("bold", bold_);
    fields("italic", italic_);
    fields("raycastTarget", raycastTarget);
    ParseAlignment();
    ++version_;
    MarkCanvasChanged();
}

void Text::SetText(std::string_view value) {
    if (value != text_) {
        text_.assign(value);
        ++version_;
        MarkCanvasChanged();
    }
}

void Text::SetVisibleLength(std::size_t bytes) {
    if (bytes != visibleLength_) {
        visibleLength_ = bytes;
        MarkCanvasChanged();  // the layout stays
    }
}

void Text::SetAlignment(std::string_view alignment) {
    if (alignment != alignment_) {
        alignment_.assign(alignment);
        ParseAlignment();
        MarkCanvasChanged();
    }
}

// Starts from the upper left, so a name that matches nothing stays there. "Center" alone passes
// both tests and gives 0.5 and 0.5; "LowerRight" gives 1 and 1.
void Text::ParseAlignment() {
    placement_ = {};
    if (alignment_.ends_with("Center")) {
        placement_.horizontal = 0.5F;
    } else if (alignment_.ends_with("Right")) {
        placement_.horizontal = 1.0F;
    }
    if (alignment_.starts_with("Middle") || alignment_ == "Center") {
        placement_.vertical = 0.5F;
    } else if (alignment_.starts_with("Lower")) {
        placement_.vertical = 1.0F;
    }
}

const Font* Text::FindFont() const {
    const UiSystem* ui = GetWorld().GetServices().ui;
    return ui != nullptr && ui->GetFont().IsLoaded() ? &ui->GetFont() : nullptr;
}

// The result is a reference to the one cached layout, so a later call with another width
// overwrites it.
const TextLayout& Text::Layout(float rectWidth) const {
    const Font* font = FindFont();
    // A width of 0 means no limit. Without wrapping the key is then the same for any rectangle,
    // and resizing does not lay the text out again.
    const float width = wrapping_ ? rectWidth : 0.0F;
    // The colour is in the layout too (rich text colours glyphs on top of it).
    if (layoutVersion_ == version_ && layoutFont_ == font && layoutWidth_ == width &&
        layoutColor_ == color_) {
        return layout_;
    }
    const TextStyle style{fontSize_, color_, bold_, italic_};
    layout_ =
        font == nullptr ? TextLayout{} : LayOutText(ParseRichText(text_, style, richText_), *font, width);
    layoutFont_ = font;
    layoutWidth_ = width;
    layoutColor_ = color_;
    layoutVersion_ = version_;
    return layout_;
}

glm::vec2 Text::GetRenderedSize() const {
    const float width = wrapping_ ? RectTransform::RectOf(GetNode()).Size().x : 0.0F;
    const TextLayout& layout = Layout(width);
    return {layout.width, layout.height};
}

void Text::Draw(DrawContext& context, const Rect& rect, float alpha) const {
    const Font* font = FindFont();
    if (font == nullptr || text_.empty()) {
        return;
    }
    const GlyphAtlas& atlas = font->GetAtlas();  // gives the glyphs their pictures
    (void)atlas;
    const TextLayout& layout = Layout(rect.Size().x);
    const Placement placement = placement_;
    const glm::vec2 size = rect.Size();
    // The rectangle's y runs up and the layout's runs down. With the rectangle from 0 to 100, a
    // layout 40 high and vertical 0.5, the top is 100 - 60 * 0.5 = 70 and the block ends at 30.
    const float top = rect.max.y - (size.y - layout.height) * placement.vertical;

    // Each line is placed by its own width. A line wider than the rectangle has negative free
    // space, so when centred it sticks out equally on both sides.
    auto lineLeft = [&](const TextLine& line) {
        return rect.min.x + (size.x - line.width) * placement.horizontal;
    };
    float blockLeft = rect.min.x;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        blockLeft = i == 0 ? lineLeft(layout.lines[i]) : std::min(blockLeft, lineLeft(layout.lines[i]));
    }

    DrawText command;
    // Taken before any glyph is added; the count is worked out after the loop, because skipped
    // glyphs get no quad.
    command.firstGlyph = context.list.glyphs.size();
    command.position = context.ToScreen({blockLeft, top});
    command.fontSize = fontSize_ * context.scale;
    command.color = DrawColor(color_, alpha);
    command.text = std::string_view(text_).substr(0, std::min(visibleLength_, text_.size()));
    for (const TextLine& line : layout.lines) {
        const float left = lineLeft(line);
        for (std::size_t i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
            const LaidGlyph& laid = layout.glyphs[i];
            if (laid.source >= visibleLength_) {
                continue;  // not typed yet
            }
            const Glyph& glyph = *laid.glyph;
            if (glyph.boxMax.x <= glyph.boxMin.x || glyph.boxMax.y <= glyph.boxMin.y) {
                continue;  // a space
            }
            // The glyph's box is in units of the font size with y up, so it is scaled and added to
            // the baseline, while the pen's y, which runs down, is subtracted.
            const glm::vec2 baseline{left + laid.pen.x, top - laid.pen.y};
            const Rect box{baseline + glyph.boxMin * laid.size, baseline + glyph.boxMax * laid.size};
            DrawGlyph quad;
            quad.color = DrawColor(laid.color, alpha);
            if (quad.color.a <= 0.0F) {
                continue;  // a transparent glyph shows nothing
            }
            context.ToScreen(box, quad.min, quad.max);
            quad.uvMin = glyph.uvMin;
            quad.uvMax = glyph.uvMax;
            quad.italic = (laid.style == FontStyle::Italic || laid.style == FontStyle::BoldItalic) &&
                          !font->HasFace(laid.style);
            context.list.glyphs.push_back(quad);
        }
    }
    command.glyphCount = context.list.glyphs.size() - command.firstGlyph;
    context.list.commands.emplace_back(command);
}

}  // namespace engine
