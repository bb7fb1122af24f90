/*
 * Turns tagged UTF-8 text into spans of code points, each span in a single style. ParseRichText
 * walks the bytes once, gathers shown bytes and their offsets in a pending buffer, and passes each
 * tag to ApplyTag, which edits a copy of the style and keeps the stack of open tags in step. The
 * buffer is decoded when the style changes or the text ends, so the style in force must be
 * replaced only after that flush. StripRichText runs the same parser and encodes the characters
 * back to UTF-8.
 */
#include "engine/ui/RichText.h"

#include <charconv>
#include <optional>

#include "engine/core/HexColour.h"

namespace engine {
namespace {

// Stands in for one undecodable byte; it is an ordinary character afterwards, so Utf32ToUtf8
// writes it as the three bytes EF BF BD.
constexpr char32_t kInvalid = 0xFFFD;

// The whole text has to be the number: "12px" stops from_chars before the end and is refused, as
// are an empty text and a negative value. Zero is accepted.
std::optional<float> ParseFloat(std::string_view text) {
    float value = 0.0F;
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end || text.empty() || value < 0.0F) {
        return std::nullopt;
    }
    return value;
}

// The open tags, so that a closing tag restores what its opening tag changed.
struct StyleStack {
    // Each entry is the value in force before an opening tag, not the value the tag set, so the
    // closing tag can simply take the last one back.
    std::vector<float> sizes;
    std::vector<glm::vec4> colors;
    // Depths rather than saved values, since these tags only switch on: in "<b><b>x</b>y</b>" the
    // depth goes 1, 2, 1, 0 and y is still bold.
    int bold = 0;
    int italic = 0;
};

// Applies one tag (the text between '<' and '>'); false when it is not one of ours.
bool ApplyTag(std::string_view tag, const TextStyle& base, TextStyle& style, StyleStack& stack,
              bool& lineBreak) {
    lineBreak = false;
    if (tag == "br") {
        lineBreak = true;
        return true;
    }
    if (tag == "b" || tag == "i") {
        (tag == "b" ? stack.bold : stack.italic) += 1;
    } else if (tag == "/b" || tag == "/i") {
        int& depth = tag == "/b" ? stack.bold : stack.italic;
        if (depth == 0) {
            return false;
        }
        --depth;
    } else if (tag.starts_with("size=")) {
        std::string_view value = tag.substr(5);
        // A percentage is taken of the base size, not of the enclosing tag's: with a base of 36,
        // "<size=50%>" gives 18 even inside "<size=80>".
        const bool percent = value.ends_with('%');
        const auto number = ParseFloat(percent ? value.substr(0, value.size() - 1) : value);
        if (!number) {
            return false;
        }
        // Pushed only once the number has parsed. A refused tag is shown as text, so it must leave
        // no entry that a later closing tag would take back.
        stack.sizes.push_back(style.size);
        style.size = percent ? base.size * *number / 100.0F : *number;
    } else if (tag == "/size") {
        if (stack.sizes.empty()) {
            return false;
        }
        style.size = stack.sizes.back();
        stack.sizes.pop_back();
    } else if (tag.starts_with("color=")) {
        const auto color = ParseHexColour(tag.substr(6));
        if (!color) {
            return false;
        }
        stack.colors.push_back(style.color);
        style.color = *color;
    } else if (tag == "/color") {
        if (stack.colors.empty()) {
            return false;
        }
        style.color = stack.colors.back();
        stack.colors.pop_back();
    } else {
        return false;
    }
    // Worked out afresh from the base and the depths, so closing the last tag cannot remove bold
    // or italic that the base style itself has.
    style.bold = base.bold || stack.bold > 0;
    style.italic = base.italic || stack.italic > 0;
    return true;
}

}  // namespace

std::u32string Utf8ToUtf32(std::string_view text) {
    return Utf8ToUtf32(text, nullptr);
}

std::u32string Utf8ToUtf32(std::string_view text, std::vector<std::uint32_t>* starts) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    // Holds i by reference and records its present value, so it has to be called before i moves
    // past the character, and once for every character put out, to keep the two sequences the same
    // length.
    auto start = [starts, &i] {
        if (starts != nullptr) {
            starts->push_back(static_cast<std::uint32_t>(i));
        }
    };
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            c = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            c = lead & 0x07;
        } else {
            start();
            out.push_back(kInvalid);
            ++i;
            continue;
        }
        // The last continuation byte must lie inside the text: a three-byte lead at index 4 of a
        // 6-byte text needs index 6, so it is invalid and the loop below reads nothing.
        bool valid = i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        start();
        if (!valid) {
            out.push_back(kInvalid);
            // Only the lead byte is given up, and decoding resumes at the byte after it. The bytes
            // E2 41 thus give U+FFFD and then 'A', rather than losing the 'A'.
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // The lead byte carries the high bits and each following byte six more: U+00E9 gives
            // 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::vector<TextSpan> ParseRichText(std::string_view text, const TextStyle& base, bool rich) {
    std::vector<TextSpan> spans;
    TextStyle style = base;
    StyleStack stack;
    std::string pending;
    std::vector<std::uint32_t> pendingSources;  // the written text's byte of each pending byte
    std::vector<std::uint32_t> starts;
    auto flush = [&] {
        if (pending.empty()) {
            return;
        }
        // The decoder appends to this vector, so offsets left from the previous flush must go
        // first.
        starts.clear();
        std::u32string decoded = Utf8ToUtf32(pending, &starts);
        std::vector<std::uint32_t> sources;
        sources.reserve(starts.size());
        // The decoder's offsets index the pending buffer, which lacks the tags; this maps them to
        // the written text. For "a<br>b" the buffer is "a\nb" and the sources are 0, 1 and 5.
        for (const std::uint32_t first : starts) {
            sources.push_back(pendingSources[first]);
        }
        pending.clear();
        pendingSources.clear();
        // Tags around nothing would otherwise split a run: "a<b></b>b" flushes a and b separately
        // in the same style, and they join into one span here.
        if (!spans.empty() && spans.back().style == style) {
            spans.back().text += decoded;
            spans.back().sources.insert(spans.back().sources.end(), sources.begin(), sources.end());
        } else {
            spans.push_back({std::move(decoded), style, std::move(sources)});
        }
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            const std::size_t nextOpen = text.find('<', i + 1);
            // A '<' opens a tag only if its '>' comes before the next '<'. In "a < b <b>c" the
            // first one is therefore plain text and the second still gets its chance.
            if (close != std::string_view::npos && (nextOpen == std::string_view::npos || close < nextOpen)) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                // The tag works on a copy because the pending text still belongs to the old style
                // and is flushed with it.
                TextStyle changed = style;
                bool lineBreak = false;
                if (ApplyTag(tag, base, changed, stack, lineBreak)) {
                    if (lineBreak) {
                        pending.push_back('\n');
                        pendingSources.push_back(static_cast<std::uint32_t>(i));
                    } else if (!(changed == style)) {
                        flush();
                        style = changed;
                    }
                    i = close + 1;
                    continue;
                }
            }
        }
        // After a refused tag only its '<' is added here; the rest follows byte by byte as plain
        // text.
        pending.push_back(text[i]);
        pendingSources.push_back(static_cast<std::uint32_t>(i));
        ++i;
    }
    flush();
    return spans;
}

std::string StripRichText(std::string_view text) {
    std::u32string plain;
    for (const TextSpan& span : ParseRichText(text, TextStyle{}, true)) {
        plain += span.text;
    }
    return Utf32ToUtf8(plain);
}

}  // namespace engine
