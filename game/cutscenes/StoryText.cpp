/*
 * Converts captions between UTF-8 and UTF-16, going through whole code points in both directions.
 * Code points above U+FFFF take two UTF-16 units, and most of the work here is splitting and
 * joining those pairs.
 */
#include "game/cutscenes/StoryText.h"

#include "engine/ui/RichText.h"

namespace game {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::u16string StoryText::ToUtf16(std::string_view text) {
    std::u16string units;
    units.reserve(text.size());
    for (const char32_t code : engine::Utf8ToUtf32(text)) {
        if (code >= 0x10000 && code <= 0x10FFFF) {
            // U+1F600 leaves the offset 0xF600; its upper bits are 0x3D and its lower ten 0x200,
            // which gives the pair D83D DE00.
            const char32_t offset = code - 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (offset >> 10U)));
            units.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FFU)));
        } else if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            units.push_back(static_cast<char16_t>(kReplacement));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
    }
    return units;
}

std::string StoryText::ToUtf8(std::u16string_view text) {
    std::u32string codes;
    codes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (IsHighSurrogate(unit)) {
            if (i + 1 == text.size()) {
                break;
            }
            if (IsLowSurrogate(text[i + 1])) {
                codes.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10U) +
                                (static_cast<char32_t>(text[i + 1]) - 0xDC00));
                // The low half has been used up with the high one, so it is stepped over.
                ++i;
                continue;
            }
            // Only the high unit is replaced; the unit after it is handled on its own in the next
            // pass.
            codes.push_back(kReplacement);
        } else if (IsLowSurrogate(unit)) {
            codes.push_back(kReplacement);
        } else {
            codes.push_back(unit);
        }
    }
    return engine::Utf32ToUtf8(codes);
}

}  // namespace game
