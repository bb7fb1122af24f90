#ifndef ENGINE_UI_RICHTEXT_H
#define ENGINE_UI_RICHTEXT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

// How a stretch of text looks.
struct TextStyle {
    float size = 36.0F;  // em size in canvas units
    glm::vec4 color{1.0F};
    bool bold = false;
    bool italic = false;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// A stretch of text in one style. A '\n' in it breaks the line. `sources` holds, for each character,
// the byte of the written text it was read from (a <br>'s line break: the tag's '<').
struct TextSpan {
    std::u32string text;
    TextStyle style;
    std::vector<std::uint32_t> sources;
};

// The characters of UTF-8 text; a byte that does not decode gives U+FFFD.
std::u32string Utf8ToUtf32(std::string_view text);
// The same, with the byte at which each character starts added to `starts`.
std::u32string Utf8ToUtf32(std::string_view text, std::vector<std::uint32_t>* starts);
std::string Utf32ToUtf8(std::u32string_view text);

// Splits text into styled spans. With `rich` the tags the game's texts use take effect:
//   <br>                  a line break
//   <size=N%> <size=N>    size as a share of the base size, or in canvas units; </size> ends it
//   <color=#RRGGBB> <color=#RRGGBBAA>                                        </color> ends it
//   <b> </b> <i> </i>     bold and italic
// Tags nest: a closing tag goes back to the style before its opening tag. A closing tag with nothing
// open, an unknown tag or a malformed one is shown as written. Without `rich` all of it is plain text.
std::vector<TextSpan> ParseRichText(std::string_view text, const TextStyle& base, bool rich);

// The text without its tags, as ParseRichText would show it ('\n' for <br>).
std::string StripRichText(std::string_view text);

}  // namespace engine

#endif
