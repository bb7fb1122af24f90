#ifndef GAME_BASE_TEXTFORMAT_H
#define GAME_BASE_TEXTFORMAT_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Number and list text of the save string and the resources.
class TextFormat {
public:
    // Splits at every occurrence of `separator`; "a>>b" at ">" gives "a", "", "b"; "" gives one "".
    static std::vector<std::string_view> Split(std::string_view text, std::string_view separator);

    // The shortest text that reads back as the same float, always with a decimal point ("1.5", "-2",
    // "0.1"), whatever the locale.
    static std::string FormatFloat(float value);

    // A decimal float with a point or a comma as decimal separator ("1.5", "1,5", "-2", "3e-05");
    // nothing else may follow. nullopt for anything that is not such a number.
    static std::optional<float> ParseFloat(std::string_view text);

    // A decimal integer with an optional minus sign and nothing else; nullopt otherwise or on overflow.
    static std::optional<int> ParseInt(std::string_view text);
};

}  // namespace game

#endif
