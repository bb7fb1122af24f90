#ifndef ENGINE_UI_FONT_H
#define ENGINE_UI_FONT_H

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

struct stbrp_rect;

namespace engine {

enum class FontStyle { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

// FontStyle from the two flags of rich text.
FontStyle StyleOf(bool bold, bool italic);

// One glyph of one face. Sizes are in ems: multiply by the font size for canvas units.
struct Glyph {
    char32_t codepoint = 0;
    float advance = 0.0F;
    // The glyph's box around the pen on the baseline, y up (what the atlas picture covers).
    glm::vec2 boxMin{0.0F};
    glm::vec2 boxMax{0.0F};
    // Where the picture is in the atlas, 0 to 1 from the atlas's top left. Valid once the atlas is built.
    glm::vec2 uvMin{0.0F};
    glm::vec2 uvMax{0.0F};
    int index = 0;  // glyph index in its face, for kerning
};

// Where the picture of every glyph of every face lies in one 8-bit coverage bitmap (rows from the
// top). Placing the glyphs is cheap and gives them their uvs; drawing the bitmap is not, so it is drawn
// only when a device is to show it, and the atlas keeps no copy of it.
struct GlyphAtlas {
    int width = 0;
    int height = 0;
    // New each time the glyphs are placed anew: what a texture made from an earlier one no longer shows.
    std::uint64_t generation = 0;
    // Draws the bitmap: width * height bytes (empty when there is nothing to draw).
    std::function<std::vector<std::uint8_t>()> draw;
};

// The interface's font family (DejaVu Sans: regular, bold, oblique, bold oblique) read with
// stb_truetype. Metrics come straight from the font files, so what a text measures is what it draws.
// The glyphs cover Basic Latin, Latin-1, Cyrillic and the common punctuation; any other character is
// measured and drawn as '?'. A missing bold or oblique face falls back to the regular one.
class Font {
public:
    // The em size the atlas pictures are drawn at, in pixels.
    static constexpr float kAtlasEmPixels = 48.0F;

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Reads DejaVuSans.ttf (required) and its Bold, Oblique and BoldOblique faces from `folder`. False,
    // with one logged error, when the regular face cannot be read; the font then measures everything as 0.
    bool Load(const std::filesystem::path& folder);
    bool IsLoaded() const { return loaded_; }

    // Line metrics of the family in ems (the regular face's): distance from the baseline up to the top
    // of the tallest letters, down to the bottom (positive), and the gap between lines.
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }
    float LineGap() const { return lineGap_; }
    // Baseline to baseline: ascent + descent + line gap.
    float LineHeight() const { return ascent_ + descent_ + lineGap_; }

    // The glyph of the character in the face; '?' for characters the font does not carry.
    const Glyph& GetGlyph(char32_t codepoint, FontStyle style) const;
    // The kerning between two glyphs of one face, in ems (usually 0 or negative).
    float Kerning(const Glyph& left, const Glyph& right, FontStyle style) const;

    // Whether the face's own file was read (else the regular face stands in for it).
    bool HasFace(FontStyle style) const { return faces_[static_cast<int>(style)] != nullptr; }

    // The atlas, its glyphs placed the first time it is asked for (measuring never needs it); its
    // bitmap is drawn only by its `draw`.
    const GlyphAtlas& GetAtlas() const;
    // The atlas's bitmap drawn from the glyphs' places; empty before the atlas is placed.
    std::vector<std::uint8_t> DrawAtlas() const;

    // The characters every face carries.
    static const std::vector<char32_t>& CharacterSet();

private:
    struct Face;

    const Face& FaceOf(FontStyle style) const;
    void PlaceGlyphs() const;
    void PlaceFace(Face& face, const std::vector<int>& codepoints, const std::vector<stbrp_rect>& rects,
                   int padding) const;

    std::unique_ptr<Face> faces_[4];
    bool loaded_ = false;
    float ascent_ = 0.0F;
    float descent_ = 0.0F;
    float lineGap_ = 0.0F;
    Glyph missing_;
    mutable GlyphAtlas atlas_;
    mutable bool atlasBuilt_ = false;
};

}  // namespace engine

#endif
