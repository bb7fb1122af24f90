/*
 * Turns hash-prefixed hex text into a colour, checking the length first so that the loop can read
 * digit pairs without going past the end.
 */
#include "engine/core/HexColour.h"

namespace engine {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::optional<glm::vec4> ParseHexColour(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
        return std::nullopt;
    }
    glm::vec4 colour(1.0F);
    // Three passes for 7 characters, four for 9. The pair "80" gives 8 * 16 + 0 = 128, stored as
    // about 0.502.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int high = HexDigit(text[1 + i * 2]);
        const int low = HexDigit(text[2 + i * 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        colour[static_cast<glm::length_t>(i)] = static_cast<float>(high * 16 + low) / 255.0F;
    }
    return colour;
}

}  // namespace engine
