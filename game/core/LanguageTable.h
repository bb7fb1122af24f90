#ifndef GAME_CORE_LANGUAGE_TABLE_H
#define GAME_CORE_LANGUAGE_TABLE_H

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The text side of localisation: reading the language list and a language's translations from their
// resource texts, and filling a translation's placeholders. No state; Language keeps the tables.
//
// Both readers take lines separated by "\n" and trim keys and values of surrounding ASCII white space
// (space, tab, "\r", "\n", "\v", "\f"), so resources saved with "\r\n" read the same. A UTF-8 byte
// order mark at the very start of the text is ignored.
class LanguageTable {
public:
    // Reads the language list: one "code = resource name" a line, split at every "=" (a third part and
    // beyond are ignored). Returns code -> resource name. Reading stops without error at the first line
    // that cannot be added, a line without "=" (an empty line too, such as the one after a final line
    // feed) or a code already read; the entries before it stay.
    static std::map<std::string, std::string> ParseList(std::string_view text);

    // Reads one language's translations: one "key = translation" a line. Lines of two characters or
    // fewer (counted in UTF-8 characters, "\r" included) are skipped. A longer line is split at its
    // first "=" only, so the translation keeps any further "=". No escapes are processed. Loading stops
    // without error at a longer line without "=" or at a key already read; the entries before it stay.
    // Returns key -> translation.
    static std::map<std::string, std::string> ParseStrings(std::string_view text);

    // Fills a translation pattern: "{0}", "{1}", ... become args[0], args[1], ...; "{{" and "}}" become
    // single braces, with or without args. The inserted args are not scanned again. A placeholder whose
    // index has no arg (e.g. "{3}" with two args), anything else in braces ("{name}", "{ 0}", "{0:x}")
    // and a lone "{" or "}" are kept exactly as written. Never throws on any pattern.
    static std::string Format(std::string_view pattern, const std::vector<std::string>& args);
};

}  // namespace game

#endif
