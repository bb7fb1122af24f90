#ifndef GAME_CUTSCENES_STORYTEXT_H
#define GAME_CUTSCENES_STORYTEXT_H

#include <string>
#include <string_view>

namespace game {

// Captions are typed in 16-bit units, so that a Cyrillic letter is one step of the typing like a Latin
// one; the labels take UTF-8.
class StoryText {
public:
    // UTF-8 to UTF-16; a byte that does not decode becomes U+FFFD.
    static std::u16string ToUtf16(std::string_view text);
    // UTF-16 to UTF-8. A high surrogate left at the end (half a pair typed so far) is left out; any
    // other lone surrogate becomes U+FFFD.
    static std::string ToUtf8(std::u16string_view text);
};

}  // namespace game

#endif
