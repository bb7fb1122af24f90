#include "engine/ui/Font.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/ReadFile.h"

// stb's single-file libraries are compiled here and nowhere else; they ask for these two switches.
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_rect_pack.h>
#include <stb_truetype.h>

namespace engine {
namespace {

constexpr const char* kFaceFiles[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                       "DejaVuSans-BoldOblique.ttf"};
constexpr char32_t kReplacement = U'?';

std::vector<char32_t> MakeCharacterSet() {
    std::vector<char32_t> set;
    auto range = [&set](char32_t first, char32_t last) {
        for (char32_t c = first; c <= last; ++c) {
            set.push_back(c);
        }
    };
    range(0x20, 0x7E);      // Basic Latin
    range(0xA0, 0xFF);      // Latin-1
    range(0x400, 0x45F);    // Cyrillic
    range(0x2010, 0x2027);  // dashes, quotes, bullet, ellipsis
    for (char32_t c : {U'\u2030', U'\u2039', U'\u203A', U'\u20AC', U'\u2116', U'\u2122', U'\u2190', U'\u2191',
                       U'\u2192', U'\u2193'}) {
        set.push_back(c);
    }
    return set;
}

// The font file's bytes; empty when it cannot be read.
std::vector<unsigned char> ReadFontFile(const std::filesystem::path& path) {
    const std::optional<std::string> bytes = ReadFile(path);
    return bytes ? std::vector<unsigned char>(bytes->begin(), bytes->end()) : std::vector<unsigned char>{};
}

}  // namespace

FontStyle StyleOf(bool bold, bool italic) {
    return static_cast<FontStyle>((bold ? 1 : 0) + (italic ? 2 : 0));
}

struct Font::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float emScale = 0.0F;  // font units to ems
    std::unordered_map<char32_t, Glyph> glyphs;
    std::vector<stbtt_packedchar> packed;

    bool Init(std::vector<unsigned char> bytes) {
        data = std::move(bytes);
        if (data.empty() ||
            stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) == 0) {
            return false;
        }
        emScale = stbtt_ScaleForMappingEmToPixels(&info, 1.0F);
        for (char32_t c : CharacterSet()) {
            const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
            if (index == 0 && c != U' ') {
                continue;
            }
            int advance = 0;
            int bearing = 0;
            stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
            Glyph glyph;
            glyph.codepoint = c;
            glyph.index = index;
            glyph.advance = static_cast<float>(advance) * emScale;
            glyphs.emplace(c, glyph);
        }
        return true;
    }
};

Font::Font() = default;
Font::~Font() = default;

const std::vector<char32_t>& Font::CharacterSet() {
    static const std::vector<char32_t> set = MakeCharacterSet();
    return set;
}

bool Font::Load(const std::filesystem::path& folder) {
    loaded_ = false;
    atlasBuilt_ = false;
    for (int i = 0; i < 4; ++i) {
        auto face = std::make_unique<Face>();
        if (face->Init(ReadFontFile(folder / kFaceFiles[i]))) {
            faces_[i] = std::move(face);
        } else if (i == 0) {
            NS_LOG_ERROR("ui: cannot read the font ", (folder / kFaceFiles[0]).string(),
                         "; texts measure and draw as nothing");
            return false;
        } else {
            NS_LOG_WARN("ui: no ", kFaceFiles[i], " beside the regular face; it stands in");
            faces_[i].reset();
        }
    }
    const Face& regular = *faces_[0];
    int ascent = 0;
    int descent = 0;
    int gap = 0;
    stbtt_GetFontVMetrics(&regular.info, &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * regular.emScale;
    descent_ = static_cast<float>(-descent) * regular.emScale;
    lineGap_ = static_cast<float>(gap) * regular.emScale;
    missing_ = regular.glyphs.at(kReplacement);
    loaded_ = true;
    return true;
}

const Font::Face& Font::FaceOf(FontStyle style) const {
    const auto& face = faces_[static_cast<int>(style)];
    return face ? *face : *faces_[0];
}

const Glyph& Font::GetGlyph(char32_t codepoint, FontStyle style) const {
    if (!loaded_) {
        return missing_;
    }
    const Face& face = FaceOf(style);
    auto found = face.glyphs.find(codepoint);
    if (found != face.glyphs.end()) {
        return found->second;
    }
    return face.glyphs.at(kReplacement);
}

float Font::Kerning(const Glyph& left, const Glyph& right, FontStyle style) const {
    if (!loaded_) {
        return 0.0F;
    }
    const Face& face = FaceOf(style);
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&face.info, left.index, right.index)) * face.emScale;
}

const GlyphAtlas& Font::GetAtlas() const {
    if (!atlasBuilt_) {
        BuildAtlas();
        atlasBuilt_ = true;
    }
    return atlas_;
}

void Font::BuildAtlas() const {
    atlas_ = {};
    if (!loaded_) {
        return;
    }
    std::vector<int> codepoints(CharacterSet().begin(), CharacterSet().end());
    // The faces are packed at growing heights, measuring only, and drawn once, into the first
    // height where every face fits: drawing on every try cost the first frame twice as much.
    std::array<stbtt_pack_range, 4> ranges{};
    std::array<std::vector<stbrp_rect>, 4> rects;
    for (int height = 512; height <= 4096; height *= 2) {
        GlyphAtlas atlas;
        atlas.width = 2048;
        atlas.height = height;
        atlas.pixels.assign(static_cast<std::size_t>(atlas.width) * static_cast<std::size_t>(atlas.height),
                            0);
        stbtt_pack_context context;
        if (stbtt_PackBegin(&context, atlas.pixels.data(), atlas.width, atlas.height, 0, 1, nullptr) == 0) {
            break;
        }
        stbtt_PackSetSkipMissingCodepoints(&context, 1);
        bool fits = true;
        for (std::size_t i = 0; i < std::size(faces_) && fits; ++i) {
            Face* face = faces_[i].get();
            if (face == nullptr) {
                continue;
            }
            face->packed.assign(codepoints.size(), stbtt_packedchar{});
            ranges[i] = stbtt_pack_range{};
            ranges[i].font_size = -kAtlasEmPixels;  // negative: the size of the em, as our metrics are
            ranges[i].array_of_unicode_codepoints = codepoints.data();
            ranges[i].num_chars = static_cast<int>(codepoints.size());
            ranges[i].chardata_for_range = face->packed.data();
            rects[i].assign(codepoints.size(), stbrp_rect{});
            const int count =
                stbtt_PackFontRangesGatherRects(&context, &face->info, &ranges[i], 1, rects[i].data());
            rects[i].resize(static_cast<std::size_t>(count));
            stbtt_PackFontRangesPackRects(&context, rects[i].data(), count);
            fits = std::all_of(rects[i].begin(), rects[i].end(),
                               [](const stbrp_rect& rect) { return rect.was_packed != 0; });
        }
        if (fits) {
            for (std::size_t i = 0; i < std::size(faces_); ++i) {
                if (faces_[i] != nullptr) {
                    stbtt_PackFontRangesRenderIntoRects(&context, &faces_[i]->info, &ranges[i], 1,
                                                        rects[i].data());
                }
            }
        }
        stbtt_PackEnd(&context);
        if (!fits) {
            continue;
        }
        for (const auto& face : faces_) {
            if (!face) {
                continue;
            }
            for (std::size_t k = 0; k < codepoints.size(); ++k) {
                auto found = face->glyphs.find(static_cast<char32_t>(codepoints[k]));
                if (found == face->glyphs.end()) {
                    continue;
                }
                const stbtt_packedchar& p = face->packed[k];
                Glyph& glyph = found->second;
                glyph.boxMin = {p.xoff / kAtlasEmPixels, -p.yoff2 / kAtlasEmPixels};
                glyph.boxMax = {p.xoff2 / kAtlasEmPixels, -p.yoff / kAtlasEmPixels};
                glyph.uvMin = {static_cast<float>(p.x0) / static_cast<float>(atlas.width),
                               static_cast<float>(p.y0) / static_cast<float>(atlas.height)};
                glyph.uvMax = {static_cast<float>(p.x1) / static_cast<float>(atlas.width),
                               static_cast<float>(p.y1) / static_cast<float>(atlas.height)};
            }
            face->packed.clear();
        }
        atlas_ = std::move(atlas);
        return;
    }
    NS_LOG_ERROR("ui: the font's glyphs do not fit an atlas of 2048 by 4096");
}

}  // namespace engine
