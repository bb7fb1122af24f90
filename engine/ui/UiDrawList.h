#ifndef ENGINE_UI_UIDRAWLIST_H
#define ENGINE_UI_UIDRAWLIST_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

struct GlyphAtlas;

// How an image is cut by its fill amount.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// What the interface draws in one frame, for the renderer, in paint order (later over earlier).
// Positions are screen pixels from the top left, y down; colours are straight (not premultiplied)
// with the canvas groups' alpha already applied. The strings point into the interface's components
// and stay valid until the scene changes, so the list is drawn in the frame it was built in.

// A rectangle, solid (no sprite) or with a named sprite. Horizontal and vertical fills are already
// cut (rectangle and texture coordinates); a radial fill is left to the renderer: it keeps the share
// `fillAmount` of the circle clockwise from the top (`fillOrigin` 0), the right (1), the bottom (2) or
// the left (3).
struct DrawQuad {
    glm::vec2 min{0.0F};
    glm::vec2 max{0.0F};
    glm::vec2 uvMin{0.0F, 0.0F};  // texture coordinates from the sprite's top left
    glm::vec2 uvMax{1.0F, 1.0F};
    glm::vec4 color{1.0F};
    std::string_view sprite;
    FillMethod radial = FillMethod::None;  // None or Radial360
    float fillAmount = 1.0F;
    int fillOrigin = 0;
    // Degrees the quad is turned about its centre, counter-clockwise as seen; 0 draws it upright.
    float tilt = 0.0F;

    friend bool operator==(const DrawQuad&, const DrawQuad&) = default;
};

// One glyph picture from the font atlas.
struct DrawGlyph {
    glm::vec2 min{0.0F};
    glm::vec2 max{0.0F};
    glm::vec2 uvMin{0.0F};
    glm::vec2 uvMax{0.0F};
    glm::vec4 color{1.0F};
    bool italic = false;  // the face is oblique already; set only where it had to stand in for one

    friend bool operator==(const DrawGlyph&, const DrawGlyph&) = default;
};

// A text label: its glyphs are glyphs[firstGlyph, firstGlyph + glyphCount) of the list.
struct DrawText {
    std::size_t firstGlyph = 0;
    std::size_t glyphCount = 0;
    glm::vec2 position{0.0F};  // top left of the laid-out text
    float fontSize = 0.0F;     // base size in pixels
    glm::vec4 color{1.0F};     // base colour; rich text may colour single glyphs otherwise
    std::string_view text;     // as written, tags included

    friend bool operator==(const DrawText&, const DrawText&) = default;
};

// From here on, nothing is drawn outside the rectangle (until the next clip); `enabled` false lifts it.
struct DrawClip {
    bool enabled = false;
    glm::vec2 min{0.0F};
    glm::vec2 max{0.0F};

    friend bool operator==(const DrawClip&, const DrawClip&) = default;
};

using DrawCommand = std::variant<DrawQuad, DrawText, DrawClip>;

struct UiDrawList {
    glm::vec2 screenSize{0.0F};
    const GlyphAtlas* atlas = nullptr;  // the texture of every DrawGlyph
    std::vector<DrawCommand> commands;
    std::vector<DrawGlyph> glyphs;
    // Which state of the interface the list shows: a new number whenever the interface system puts it
    // together again, never the same for two different lists. 0 for a list made by hand, which is
    // never taken for an earlier one.
    std::uint64_t revision = 0;

    // Empties the list and keeps its memory for the next frame.
    void Clear() {
        commands.clear();
        glyphs.clear();
        revision = 0;
    }
};

}  // namespace engine

#endif
