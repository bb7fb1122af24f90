#include "game/core/LanguageTable.h"

#include <cstddef>
#include <limits>

namespace game {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsAsciiSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsAsciiSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Editors on some systems put a byte order mark in front; left in, the first key would never match.
std::string_view WithoutByteOrderMark(std::string_view text) {
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    return text;
}

// Lines as the resources separate them: at every "\n", so a final line feed leaves an empty last line.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// Characters as a reader counts them: a Cyrillic letter is one, though it is two bytes.
std::size_t CountCharacters(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) {
            ++count;
        }
    }
    return count;
}

// Adds key -> value unless the key is already there; false means the reading should stop.
bool AddNew(std::map<std::string, std::string>& table, std::string_view key, std::string_view value) {
    return table.emplace(std::string(key), std::string(value)).second;
}

// Reads "{digits}" at the start of `text`: returns its length and sets `index`, or returns 0 when the
// text does not start with one. An index too long to fit saturates, so it matches no argument.
std::size_t ReadPlaceholder(std::string_view text, std::size_t& index) {
    constexpr std::size_t kNoArgument = std::numeric_limits<std::size_t>::max();
    std::size_t at = 1;
    index = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        const auto digit = static_cast<std::size_t>(text[at] - '0');
        index = index > (kNoArgument - digit) / 10 ? kNoArgument : index * 10 + digit;
        ++at;
    }
    if (at == 1 || at >= text.size() || text[at] != '}') {
        return 0;
    }
    return at + 1;
}

}  // namespace

std::map<std::string, std::string> LanguageTable::ParseList(std::string_view text) {
    std::map<std::string, std::string> list;
    for (std::string_view line : SplitLines(WithoutByteOrderMark(text))) {
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            break;
        }
        const std::string_view afterEquals = line.substr(equals + 1);
        const std::string_view name = afterEquals.substr(0, afterEquals.find('='));
        if (!AddNew(list, Trim(line.substr(0, equals)), Trim(name))) {
            break;
        }
    }
    return list;
}

std::map<std::string, std::string> LanguageTable::ParseStrings(std::string_view text) {
    std::map<std::string, std::string> strings;
    for (std::string_view line : SplitLines(WithoutByteOrderMark(text))) {
        if (CountCharacters(line) <= 2) {
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            break;
        }
        if (!AddNew(strings, Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)))) {
            break;
        }
    }
    return strings;
}

std::string LanguageTable::Format(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    std::size_t at = 0;
    while (at < pattern.size()) {
        const char c = pattern[at];
        const bool doubled = at + 1 < pattern.size() && pattern[at + 1] == c;
        if ((c == '{' || c == '}') && doubled) {
            out += c;
            at += 2;
            continue;
        }
        if (c == '{') {
            std::size_t index = 0;
            const std::size_t length = ReadPlaceholder(pattern.substr(at), index);
            if (length > 0) {
                if (index < args.size()) {
                    out += args[index];
                } else {
                    out += pattern.substr(at, length);
                }
                at += length;
                continue;
            }
        }
        out += c;
        ++at;
    }
    return out;
}

}  // namespace game
