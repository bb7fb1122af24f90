#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// Where a line sits across the rectangle and the block down it, as fractions of the free space.
struct Placement {
    float horizontal = 0.0F;
    float vertical = 0.0F;
};

Placement PlacementOf(const std::string& alignment) {
    Placement placement;
    if (alignment.ends_with("Center")) {
        placement.horizontal = 0.5F;
    } else if (alignment.ends_with("Right")) {
        placement.horizontal = 1.0F;
    }
    if (alignment.starts_with("Middle") || alignment == "Center") {
        placement.vertical = 0.5F;
    } else if (alignment.starts_with("Lower")) {
        placement.vertical = 1.0F;
    }
    return placement;
}

}  // namespace

void Text::DescribeFields(FieldVisitor& fields) {
    fields("text", text);
    fields("fontSize", fontSize);
    fields("color", color);
    fields("alignment", alignment);
    fields("wrapping", wrapping);
    fields("richText", richText);
    fields("bold", bold);
    fields("italic", italic);
    fields("raycastTarget", raycastTarget);
}

const Font* Text::FindFont() const {
    const UiSystem* ui = GetWorld().GetServices().ui;
    return ui != nullptr && ui->GetFont().IsLoaded() ? &ui->GetFont() : nullptr;
}

const TextLayout& Text::Layout(float rectWidth) const {
    const Font* font = FindFont();
    const float width = wrapping ? rectWidth : 0.0F;
    const TextStyle style{fontSize, color, bold, italic};
    if (layoutValid_ && layoutFont_ == font && layoutWidth_ == width && layoutRich_ == richText &&
        layoutStyle_ == style && layoutText_ == text) {
        return layout_;
    }
    layout_ = font == nullptr ? TextLayout{} : LayOutText(ParseRichText(text, style, richText), *font, width);
    layoutFont_ = font;
    layoutWidth_ = width;
    layoutRich_ = richText;
    layoutStyle_ = style;
    layoutText_ = text;
    layoutValid_ = true;
    return layout_;
}

glm::vec2 Text::GetRenderedSize() const {
    const float width = wrapping ? RectTransform::RectOf(GetNode()).Size().x : 0.0F;
    const TextLayout& layout = Layout(width);
    return {layout.width, layout.height};
}

void Text::Draw(DrawContext& context, const Rect& rect, float alpha) const {
    const Font* font = FindFont();
    if (font == nullptr || text.empty()) {
        return;
    }
    const GlyphAtlas& atlas = font->GetAtlas();  // gives the glyphs their pictures
    (void)atlas;
    const TextLayout& layout = Layout(rect.Size().x);
    const Placement placement = PlacementOf(alignment);
    const glm::vec2 size = rect.Size();
    const float top = rect.max.y - (size.y - layout.height) * placement.vertical;

    auto lineLeft = [&](const TextLine& line) {
        return rect.min.x + (size.x - line.width) * placement.horizontal;
    };
    float blockLeft = rect.min.x;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        blockLeft = i == 0 ? lineLeft(layout.lines[i]) : std::min(blockLeft, lineLeft(layout.lines[i]));
    }

    DrawText command;
    command.firstGlyph = context.list.glyphs.size();
    command.position = context.ToScreen({blockLeft, top});
    command.fontSize = fontSize * context.scale;
    command.color = DrawColor(color, alpha);
    command.text = text;
    for (const TextLine& line : layout.lines) {
        const float left = lineLeft(line);
        for (std::size_t i = line.firstGlyph; i < line.firstGlyph + line.glyphCount; ++i) {
            const LaidGlyph& laid = layout.glyphs[i];
            const Glyph& glyph = *laid.glyph;
            if (glyph.boxMax.x <= glyph.boxMin.x || glyph.boxMax.y <= glyph.boxMin.y) {
                continue;  // a space
            }
            const glm::vec2 baseline{left + laid.pen.x, top - laid.pen.y};
            const Rect box{baseline + glyph.boxMin * laid.size, baseline + glyph.boxMax * laid.size};
            DrawGlyph quad;
            context.ToScreen(box, quad.min, quad.max);
            quad.uvMin = glyph.uvMin;
            quad.uvMax = glyph.uvMax;
            quad.color = DrawColor(laid.color, alpha);
            quad.italic = (laid.style == FontStyle::Italic || laid.style == FontStyle::BoldItalic) &&
                          !font->HasFace(laid.style);
            context.list.glyphs.push_back(quad);
        }
    }
    command.glyphCount = context.list.glyphs.size() - command.firstGlyph;
    context.list.commands.emplace_back(command);
}

}  // namespace engine
