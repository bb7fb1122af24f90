/*
 * Reads up to four faces of a font family with stb_truetype, measures their glyphs in ems and lays
 * their pictures out in one shared atlas. Load comes first and fills advances and line metrics;
 * the first GetAtlas then packs the glyphs and writes boxes and uvs into the same Glyph objects
 * that GetGlyph hands out. Pixels come last, when the atlas's draw function calls DrawAtlas, which
 * works from the picture places kept in each face. Load clears the built flag, so newly read faces
 * are placed at the next GetAtlas.
 */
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

// Indexed by FontStyle, so the order must match the enum: bold is 1, italic 2, both 3.
constexpr const char* kFaceFiles[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                       "DejaVuSans-BoldOblique.ttf"};
constexpr char32_t kReplacement = U'?';

// The order is kept throughout placing: the k-th rect of a face belongs to the k-th character
// here. The ranges include both ends and do not overlap, so no character is packed twice.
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

// One font file with its metrics and picture places. `info` points into `data`, so the bytes must
// stay where they are for as long as the face is used.
struct Font::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float emScale = 0.0F;  // font units to ems
    std::unordered_map<char32_t, Glyph> glyphs;
    // Each glyph's picture in the atlas, as placed; drawn from these when the bitmap is wanted.
    struct Picture {
        int index = 0;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    std::vector<Picture> pictures;

    bool Init(std::vector<unsigned char> bytes) {
        data = std::move(bytes);
        if (data.empty() ||
            stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)) == 0) {
            return false;
        }
        // With 2048 font units to the em the scale is 1/2048, and an advance of 1024 becomes 0.5
        // em.
        emScale = stbtt_ScaleForMappingEmToPixels(&info, 1.0F);
        for (char32_t c : CharacterSet()) {
            const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
            // Index 0 is the font's missing glyph. Such characters stay out of the map, which is
            // what makes GetGlyph fall back to '?'; the space is kept regardless.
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
    // Cleared first, so a failed load leaves the font unloaded and a good one gets its atlas
    // placed anew.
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
            // Drops a face left from an earlier Load, so that FaceOf gives the regular one.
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

// Glyph indices differ between faces, so both glyphs must come from GetGlyph with this same style.
float Font::Kerning(const Glyph& left, const Glyph& right, FontStyle style) const {
    if (!loaded_) {
        return 0.0F;
    }
    const Face& face = FaceOf(style);
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&face.info, left.index, right.index)) * face.emScale;
}

const GlyphAtlas& Font::GetAtlas() const {
    if (!atlasBuilt_) {
        PlaceGlyphs();
        // Set even when nothing could be placed, so a failure is logged once and not tried again
        // until the next Load.
        atlasBuilt_ = true;
    }
    return atlas_;
}

// Leaves the atlas empty, with generation 0, when no font is loaded or placing fails. The counter
// is shared by all fonts, so the atlases of two fonts get different numbers.
void Font::PlaceGlyphs() const {
    static std::uint64_t generations = 0;
    atlas_ = {};
    if (!loaded_) {
        return;
    }
    const std::vector<char32_t>& characters = CharacterSet();
    std::vector<int> codepoints(characters.begin(), characters.end());
    // The faces are placed at growing heights, measuring only; the bitmap is drawn later, and only
    // where a device shows it (drawing cost the first frame about 12 ms, headless too).
    constexpr int kPadding = 1;
    constexpr int kWidth = 2048;
    // Each face's rects once (their sizes do not depend on the atlas), then packed at growing heights
    // from the first whose area can hold them all.
    std::array<std::vector<stbrp_rect>, 4> rects;
    std::size_t area = 0;
    {
        stbtt_pack_context context;
        if (stbtt_PackBegin(&context, nullptr, kWidth, 4096, 0, kPadding, nullptr) == 0) {
            NS_LOG_ERROR("ui: cannot place the font's glyphs");
            return;
        }
        // Missing characters get rects without size instead of a copy of the missing glyph; they
        // take no room, and the rects still match the characters by position.
        stbtt_PackSetSkipMissingCodepoints(&context, 1);
        for (std::size_t i = 0; i < std::size(faces_); ++i) {
            if (faces_[i] == nullptr) {
                continue;
            }
            stbtt_pack_range range{};
            range.font_size = -kAtlasEmPixels;  // negative: the size of the em, as our metrics are
            range.array_of_unicode_codepoints = codepoints.data();
            range.num_chars = static_cast<int>(codepoints.size());
            rects[i].assign(codepoints.size(), stbrp_rect{});
            const int count =
                stbtt_PackFontRangesGatherRects(&context, &faces_[i]->info, &range, 1, rects[i].data());
            rects[i].resize(static_cast<std::size_t>(count));
            for (const stbrp_rect& rect : rects[i]) {
                area += static_cast<std::size_t>(rect.w) * static_cast<std::size_t>(rect.h);
            }
        }
        stbtt_PackEnd(&context);
    }
    // The area is only a lower bound, as packing leaves gaps. An area of 1,500,000 skips height
    // 512 (1,048,576 pixels) and starts at 1024 (2,097,152), then goes on to 2048 if some rect
    // finds no place.
    for (int height = 512; height <= 4096; height *= 2) {
        if (static_cast<std::size_t>(kWidth) * static_cast<std::size_t>(height) < area) {
            continue;
        }
        stbtt_pack_context context;
        if (stbtt_PackBegin(&context, nullptr, kWidth, height, 0, kPadding, nullptr) == 0) {
            break;
        }
        bool fits = true;
        // All faces go into one packing context, each using the room left by the ones before it.
        // One unplaced rect rejects this height, and the next pass packs the same rects again from
        // an empty context.
        for (std::size_t i = 0; i < std::size(faces_) && fits; ++i) {
            if (faces_[i] == nullptr) {
                continue;
            }
            stbtt_PackFontRangesPackRects(&context, rects[i].data(), static_cast<int>(rects[i].size()));
            fits = std::all_of(rects[i].begin(), rects[i].end(),
                               [](const stbrp_rect& rect) { return rect.was_packed != 0; });
        }
        stbtt_PackEnd(&context);
        if (!fits) {
            continue;
        }
        atlas_.width = kWidth;
        atlas_.height = height;
        atlas_.generation = ++generations;
        // The function holds a plain pointer to this font, so a copy of the atlas must not draw
        // after the font is gone.
        atlas_.draw = [this] { return DrawAtlas(); };
        for (std::size_t i = 0; i < std::size(faces_); ++i) {
            if (faces_[i] != nullptr) {
                PlaceFace(*faces_[i], codepoints, rects[i], kPadding);
            }
        }
        return;
    }
    NS_LOG_ERROR("ui: the font's glyphs do not fit an atlas of 2048 by 4096");
}

// Turns packed rects into glyph boxes and uvs and records the pictures DrawAtlas will draw.
// `atlas_` must already have its size, by which the uvs are divided.
void Font::PlaceFace(Face& face, const std::vector<int>& codepoints, const std::vector<stbrp_rect>& rects,
                     int padding) const {
    const float scale = stbtt_ScaleForMappingEmToPixels(&face.info, kAtlasEmPixels);
    const auto width = static_cast<float>(atlas_.width);
    const auto height = static_cast<float>(atlas_.height);
    face.pictures.clear();
    // The rects come back in the order of the code points, one each (without area for a missing glyph).
    for (std::size_t k = 0; k < rects.size() && k < codepoints.size(); ++k) {
        const stbrp_rect& rect = rects[k];
        const auto codepoint = static_cast<char32_t>(codepoints[k]);
        const int index = stbtt_FindGlyphIndex(&face.info, static_cast<int>(codepoint));
        auto found = face.glyphs.find(codepoint);
        if (found == face.glyphs.end() || rect.w == 0 || rect.h == 0) {
            continue;
        }
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        stbtt_GetGlyphBitmapBox(&face.info, index, scale, scale, &x0, &y0, &x1, &y1);
        // The padding is kept on the left and top of each rect; the picture fills the rest.
        const Face::Picture picture{index, rect.x + padding, rect.y + padding, rect.w - padding,
                                    rect.h - padding};
        Glyph& glyph = found->second;
        // The bitmap box has y running down from the baseline and the glyph box has y up, so signs
        // and ends swap. With y0 = -26 and a picture 36 high, the box runs from -10/48 (about
        // -0.21) to 26/48 (about 0.54) em.
        glyph.boxMin = {static_cast<float>(x0) / kAtlasEmPixels,
                        -static_cast<float>(y0 + picture.height) / kAtlasEmPixels};
        glyph.boxMax = {static_cast<float>(x0 + picture.width) / kAtlasEmPixels,
                        -static_cast<float>(y0) / kAtlasEmPixels};
        glyph.uvMin = {static_cast<float>(picture.x) / width, static_cast<float>(picture.y) / height};
        glyph.uvMax = {static_cast<float>(picture.x + picture.width) / width,
                       static_cast<float>(picture.y + picture.height) / height};
        // A space has nothing to draw: its rect is the padding alone, 1 by 1, which leaves a
        // picture of 0 by 0.
        if (picture.width > 0 && picture.height > 0) {
            face.pictures.push_back(picture);
        }
    }
}

std::vector<std::uint8_t> Font::DrawAtlas() const {
    if (!atlasBuilt_ || atlas_.width <= 0 || atlas_.height <= 0) {
        return {};
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(atlas_.width) *
                                     static_cast<std::size_t>(atlas_.height));
    for (const auto& face : faces_) {
        if (!face) {
            continue;
        }
        // Must equal the scale used in PlaceFace, or the pictures would not fit their places.
        const float scale = stbtt_ScaleForMappingEmToPixels(&face->info, kAtlasEmPixels);
        for (const Face::Picture& picture : face->pictures) {
            // The atlas width is the stride between a picture's rows. A picture at x = 10, y = 3
            // starts at byte 3 * 2048 + 10 = 6154.
            stbtt_MakeGlyphBitmapSubpixel(
                &face->info,
                &pixels[static_cast<std::size_t>(picture.y) * static_cast<std::size_t>(atlas_.width) +
                        static_cast<std::size_t>(picture.x)],
                picture.width, picture.height, atlas_.width, scale, scale, 0.0F, 0.0F, picture.index);
        }
    }
    return pixels;
}

}  // namespace engine
