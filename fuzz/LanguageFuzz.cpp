// The language list, a language's string table and the translations' placeholders.
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "game/core/LanguageTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const auto list = game::LanguageTable::ParseList(text);
    const auto strings = game::LanguageTable::ParseStrings(text);
    // Keys and values come trimmed of ASCII white space, so "\r\n" files read as "\n" ones.
    auto trimmed = [](std::string_view part) {
        constexpr std::string_view kSpace = " \t\r\n\v\f";
        return part.empty() || (kSpace.find(part.front()) == std::string_view::npos &&
                                kSpace.find(part.back()) == std::string_view::npos);
    };
    for (const auto* table : {&list, &strings}) {
        for (const auto& [key, value] : *table) {
            if (!trimmed(key) || !trimmed(value)) {
                std::abort();
            }
        }
    }
    // Each translation is a pattern filled with arguments that are themselves patterns: the inserted
    // text is never scanned again, so "{0}" in an argument stays as it is.
    const std::vector<std::string> args = {"{0}", "{1}{{", "}"};
    for (const auto& [key, value] : strings) {
        (void)game::LanguageTable::Format(value, args);
        (void)game::LanguageTable::Format(key, {});
    }
    (void)game::LanguageTable::Format(text, args);
    return 0;
}
