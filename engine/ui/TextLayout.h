#ifndef ENGINE_UI_TEXTLAYOUT_H
#define ENGINE_UI_TEXTLAYOUT_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"

namespace engine {

// One placed glyph. `pen` is where its baseline starts, from the top left of the text block, x to the
// right and y down.
struct LaidGlyph {
    const Glyph* glyph = nullptr;
    glm::vec2 pen{0.0F};
    float size = 0.0F;
    glm::vec4 color{1.0F};
    FontStyle style = FontStyle::Regular;
    std::uint32_t source = 0;  // the byte of the written text it comes from
};

struct TextLine {
    std::size_t firstGlyph = 0;
    std::size_t glyphCount = 0;
    float width = 0.0F;   // to the end of the last glyph that is not a space
    float top = 0.0F;     // from the top of the block
    float height = 0.0F;  // the tallest size on the line times the font's line height
};

// Text laid out in lines. Its width is the widest line and its height the lines' heights together:
// what the text measures when drawn.
struct TextLayout {
    std::vector<LaidGlyph> glyphs;
    std::vector<TextLine> lines;
    float width = 0.0F;
    float height = 0.0F;
};

// Lays the spans out line by line from the top left. With `maxWidth` above 0 a line that grows wider
// breaks after its last space (the space goes), or, for a single word wider than that, before the
// character that does not fit. Glyphs of one face and size next to each other are kerned.
TextLayout LayOutText(const std::vector<TextSpan>& spans, const Font& font, float maxWidth);

}  // namespace engine

#endif
