#ifndef ENGINE_RENDER_FONTATLAS_H
#define ENGINE_RENDER_FONTATLAS_H

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

// Glyphs of one TrueType font baked into a texture (white with coverage in alpha): printable ASCII,
// Latin-1 and Cyrillic, which cover the game's languages.
class FontAtlas {
public:
    // One glyph's rectangle in text units (1 = the font's height, y up) and in the atlas.
    struct Quad {
        glm::vec2 min;
        glm::vec2 max;
        glm::vec2 uvMin;
        glm::vec2 uvMax;
    };
    struct Layout {
        std::vector<Quad> quads;
        glm::vec2 size{0.0F};  // of the whole block, in text units
    };

    // Bakes the font file; nullptr with the reason in `error` when it cannot be read or packed.
    static std::unique_ptr<FontAtlas> Load(const std::filesystem::path& fontFile, std::string& error);

    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }

    // UTF-8 text laid out line by line ('\n' breaks), the block centred on the origin and its lines
    // aligned as asked. Characters the atlas lacks show as '?'; invalid UTF-8 bytes are skipped.
    Layout LayOut(std::string_view text, TextAlignment alignment) const;

    struct Glyph;
    struct Range;

    ~FontAtlas();

private:
    FontAtlas();
    const Glyph* Find(char32_t codePoint) const;

    std::shared_ptr<Texture> texture_;
    std::vector<Range> ranges_;
    float ascent_ = 0.8F;  // text units above the baseline
    float descent_ = -0.2F;
    float lineAdvance_ = 1.0F;
};

// Decodes UTF-8 to code points, skipping bytes that are not part of a valid sequence.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine

#endif
