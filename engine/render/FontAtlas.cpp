/*
 * Bakes one font into a coverage texture and lays out strings as textured rectangles. Load does
 * the costly work once: it packs the glyphs, keeps their places in the atlas and reads the font's
 * vertical metrics. LayOut then only reads that data: it decodes the text, looks up each glyph and
 * collects quads line by line before aligning them. The packer works in pixels at kBakeHeight,
 * while what is kept and returned is divided by that height, so callers scale by the text size
 * they want.
 */
#include "engine/render/FontAtlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <optional>

#include "engine/core/ReadFile.h"

namespace engine {
namespace {

constexpr int kAtlasSize = 1024;
constexpr float kBakeHeight = 48.0F;  // pixels of the font's height in the atlas

struct GlyphSpan {
    char32_t first;
    int count;
};
// First code point and count, so 0x20 to 0x7E, 0xA0 to 0xFF and 0x400 to 0x45F. LayOut replaces
// unknown characters with '?' without a further test, so one range must contain 0x3F.
constexpr GlyphSpan kRanges[] = {{0x20, 95}, {0xA0, 96}, {0x400, 96}};

}  // namespace

// Defined here so that the header needs no stb types.
struct FontAtlas::Glyph {
    stbtt_packedchar packed{};
};

struct FontAtlas::Range {
    char32_t first = 0;
    std::vector<Glyph> glyphs;
};

// Both are defined here because the vector of Range needs the complete type, which the header only
// declares.
FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

// The lead byte tells how many bytes follow and gives the top bits; each following byte adds six
// more. For D0 96, 0xD0 & 0x1F is 0x10, and (0x10 << 6) | 0x16 is 0x416.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            // A continuation byte without a lead, or a byte of 0xF8 and above, cannot start a
            // sequence.
            ++i;
            continue;
        }
        // The sum is the index of the sequence's last byte, so the loop below stays inside the
        // text.
        if (i + static_cast<std::size_t>(extra) >= text.size()) {
            break;  // a sequence cut short at the end
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid) {
            // Steps past the lead byte only, so the byte that broke the sequence gets its own
            // turn: C3 41 still yields 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::unique_ptr<FontAtlas> FontAtlas::Load(const std::filesystem::path& fontFile, std::string& error) {
    const std::optional<std::string> bytes = ReadFile(fontFile);
    if (!bytes) {
        error = "cannot read the font '" + fontFile.string() + "'";
        return nullptr;
    }
    // stb keeps pointers into these bytes instead of copying them, so they must live until the
    // metrics are read.
    const std::vector<unsigned char> data(bytes->begin(), bytes->end());
    stbtt_fontinfo info;
    if (stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) == 0) {
        error = "'" + fontFile.string() + "' is not a TrueType font";
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<FontAtlas> atlas(new FontAtlas());
    std::vector<unsigned char> coverage(static_cast<std::size_t>(kAtlasSize * kAtlasSize));
    stbtt_pack_context pack;
    if (stbtt_PackBegin(&pack, coverage.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr) == 0) {
        error = "cannot start packing the font";
        return nullptr;
    }
    stbtt_PackSetOversampling(&pack, 1, 1);
    std::vector<stbtt_pack_range> packRanges;
    for (const GlyphSpan& span : kRanges) {
        Range range;
        range.first = span.first;
        range.glyphs.resize(static_cast<std::size_t>(span.count));
        atlas->ranges_.push_back(std::move(range));
    }
    // The pack ranges hold raw pointers into these vectors, so each is sized before its address is
    // taken and not resized afterwards.
    std::vector<std::vector<stbtt_packedchar>> packed(atlas->ranges_.size());
    for (std::size_t i = 0; i < atlas->ranges_.size(); ++i) {
        packed[i].resize(atlas->ranges_[i].glyphs.size());
        stbtt_pack_range packRange{};
        packRange.font_size = kBakeHeight;
        packRange.first_unicode_codepoint_in_range = static_cast<int>(atlas->ranges_[i].first);
        packRange.num_chars = static_cast<int>(packed[i].size());
        packRange.chardata_for_range = packed[i].data();
        packRanges.push_back(packRange);
    }
    const int packedAll =
        stbtt_PackFontRanges(&pack, data.data(), 0, packRanges.data(), static_cast<int>(packRanges.size()));
    // Ends before the result is checked, so the packer's working memory is freed on failure too.
    stbtt_PackEnd(&pack);
    if (packedAll == 0) {
        error = "the font's glyphs do not fit the atlas";
        return nullptr;
    }
    for (std::size_t i = 0; i < atlas->ranges_.size(); ++i) {
        for (std::size_t g = 0; g < packed[i].size(); ++g) {
            atlas->ranges_[i].glyphs[g].packed = packed[i][g];
        }
    }

    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    // stb's scale makes ascent minus descent equal kBakeHeight pixels; dividing by that height
    // makes it 1. With ascent 1600 and descent -400 the scale is 0.0005, which gives 0.8 and -0.2.
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakeHeight) / kBakeHeight;
    atlas->ascent_ = static_cast<float>(ascent) * scale;
    atlas->descent_ = static_cast<float>(descent) * scale;
    atlas->lineAdvance_ = static_cast<float>(ascent - descent + lineGap) * scale;

    // White with the coverage as alpha, one byte a texel; the device alone needs the pixels. Text in the
    // world is seen from afar, so it keeps its mipmaps.
    atlas->texture_ = std::make_shared<Texture>("font:" + fontFile.filename().string());
    atlas->texture_->SetCoverage(kAtlasSize, kAtlasSize, std::move(coverage));
    atlas->texture_->SetKeepPixels(false);
    atlas->texture_->SetRepeat(false);
    return atlas;
}

const FontAtlas::Glyph* FontAtlas::Find(char32_t codePoint) const {
    for (const Range& range : ranges_) {
        // The end is exclusive: 0x20 + 95 is 0x7F, which is not in the first range.
        if (codePoint >= range.first && codePoint < range.first + range.glyphs.size()) {
            return &range.glyphs[codePoint - range.first];
        }
    }
    return nullptr;
}

// Works in two passes, since alignment needs the widest line: first every line is set from x = 0
// on a baseline at 0, then each is shifted into place.
FontAtlas::Layout FontAtlas::LayOut(std::string_view text, TextAlignment alignment) const {
    struct Line {
        std::vector<Quad> quads;
        float width = 0.0F;
    };
    std::vector<Line> lines(1);
    float penX = 0.0F;
    for (char32_t cp : DecodeUtf8(text)) {
        if (cp == U'\n') {
            lines.back().width = penX;
            lines.emplace_back();
            penX = 0.0F;
            continue;
        }
        const Glyph* glyph = Find(cp);
        if (glyph == nullptr) {
            glyph = Find(U'?');
        }
        // stb advances the pen in atlas pixels, so it is converted on the way in and back
        // afterwards.
        float x = penX * kBakeHeight;
        float y = 0.0F;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(&glyph->packed, kAtlasSize, kAtlasSize, 0, &x, &y, &q, 0);
        penX = x / kBakeHeight;
        // A glyph without an area, such as a space, gets no quad, but the pen has already moved
        // past it.
        if (q.x1 > q.x0) {
            // stb measures y downwards with the baseline at 0 and the atlas's first row at v = 0; our
            // textures are uploaded with that row at the bottom, so v flips.
            lines.back().quads.push_back({{q.x0 / kBakeHeight, -q.y1 / kBakeHeight},
                                          {q.x1 / kBakeHeight, -q.y0 / kBakeHeight},
                                          {q.s0, 1.0F - q.t1},
                                          {q.s1, 1.0F - q.t0}});
        }
    }
    // The last line has no line break to record its width.
    lines.back().width = penX;

    Layout layout;
    float blockWidth = 0.0F;
    for (const Line& line : lines) {
        blockWidth = std::max(blockWidth, line.width);
    }
    const float top = ascent_;
    // Two lines with ascent 0.8, descent -0.2 and advance 1 reach from 0.8 down to -1.2. The
    // centre is -0.2, so the baselines land at 0.2 and -0.8 and the block spans 1 to -1.
    const float bottom = -lineAdvance_ * static_cast<float>(lines.size() - 1) + descent_;
    const float centreY = (top + bottom) * 0.5F;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        float shiftX = -lines[i].width * 0.5F;
        if (alignment == TextAlignment::Left) {
            shiftX = -blockWidth * 0.5F;
        } else if (alignment == TextAlignment::Right) {
            shiftX = blockWidth * 0.5F - lines[i].width;
        }
        const glm::vec2 shift(shiftX, -lineAdvance_ * static_cast<float>(i) - centreY);
        for (Quad quad : lines[i].quads) {
            quad.min += shift;
            quad.max += shift;
            layout.quads.push_back(quad);
        }
    }
    layout.size = {blockWidth, top - bottom};
    return layout;
}

}  // namespace engine
