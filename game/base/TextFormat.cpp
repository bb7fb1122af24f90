/*
 * Splits text and converts numbers the same way in every locale, since std::to_chars and
 * std::from_chars ignore it. Text that is no number gives nullopt, not an exception.
 */
#include "game/base/TextFormat.h"

#include <array>
#include <charconv>
#include <cmath>

namespace game {

// The parts are views into `text` and last only as long as its characters do. `separator` must not
// be empty, because the search moves on by its size.
std::vector<std::string_view> TextFormat::Split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

std::string TextFormat::FormatFloat(float value) {
    if (value == 0.0F) {
        return "0";  // also for -0, which would otherwise read "-0"
    }
    std::array<char, 32> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    (void)error;  // 32 characters always hold a float
    return std::string(buffer.data(), end);
}

std::optional<float> TextFormat::ParseFloat(std::string_view text) {
    if (text.empty() || text.size() > 64) {
        return std::nullopt;
    }
    std::string normalised(text);
    for (char& c : normalised) {
        if (c == ',') {
            c = '.';
        }
    }
    const char* first = normalised.data();
    const char* last = first + normalised.size();
    if (*first == '+') {
        return std::nullopt;
    }
    float value = 0.0F;
    auto [end, error] = std::from_chars(first, last, value);
    // The whole text must be used: "1,5,2" becomes "1.5.2", reading stops after "1.5" and it is
    // refused. "inf" and "nan" do parse, so isfinite turns them away.
    if (error != std::errc() || end != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> TextFormat::ParseInt(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12a" fails because reading stops at the "a".
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace game
