/*
 * Runs the static functions of LanguageTable over tables of named cases. ParseList turns text into
 * language codes and resource names, ParseStrings turns it into keys and translations, and both
 * are compared as whole maps, so a missing or extra entry fails. Format is checked on patterns
 * with numbered placeholders. The last test feeds the shipped language files to the same string
 * parser. No case depends on another, and a case's name also becomes its test name.
 */
#include "game/core/LanguageTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace game {
namespace {

using Table = std::map<std::string, std::string>;

// Shared by both parsers, since each maps text to a table of strings. The name may hold only
// letters, digits and underscores, because GoogleTest builds the test name from it, and it must be
// unique within its suite.
struct ParseCase {
    const char* name;
    std::string text;
    Table expected;
};

void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.name;
}

std::string CaseName(const ::testing::TestParamInfo<ParseCase>& info) {
    return info.param.name;
}

class ListParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ListParsing, ReadsCodesAndResourceNames) {
    EXPECT_EQ(LanguageTable::ParseList(GetParam().text), GetParam().expected);
}

// A bad line, a repeated code or an empty line ends the list: what came before is kept and ru
// after it is lost. Text after a second equals sign is dropped. The byte order mark is a literal
// of its own because the e of en is a hex digit and would otherwise be read as part of the last
// escape.
INSTANTIATE_TEST_SUITE_P(
    Lines, ListParsing,
    ::testing::Values(
        ParseCase{"SpacesAroundEqualsAreTrimmed",
                  "  en = English \nru\t=\tRussian\n",
                  {{"en", "English"}, {"ru", "Russian"}}},
        ParseCase{"CarriageReturnsAreTrimmed",
                  "en=English\r\nru=Russian\r\n",
                  {{"en", "English"}, {"ru", "Russian"}}},
        ParseCase{"NoFinalLineFeed", "en=English\nru=Russian", {{"en", "English"}, {"ru", "Russian"}}},
        ParseCase{"DuplicateCodeEndsTheList", "en=English\nen=Other\nru=Russian", {{"en", "English"}}},
        ParseCase{"LineWithoutEqualsEndsTheList", "en=English\nbroken\nru=Russian", {{"en", "English"}}},
        ParseCase{"EmptyLineEndsTheList", "en=English\n\nru=Russian", {{"en", "English"}}},
        ParseCase{"ThirdPartIsIgnored", "en=English=Extra\n", {{"en", "English"}}},
        ParseCase{"ByteOrderMarkIsIgnored",
                  "\xEF\xBB\xBF"
                  "en=English\n",
                  {{"en", "English"}}},
        ParseCase{"EmptyText", "", {}}),
    CaseName);

class StringsParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(StringsParsing, ReadsKeysAndTranslations) {
    EXPECT_EQ(LanguageTable::ParseStrings(GetParam().text), GetParam().expected);
}

// Unlike in the list, empty and very short lines are skipped and reading goes on: ab has no equals
// sign but does not stop it, while the longer broken line does. The length is counted in
// characters, as the skipped Cyrillic line has two of them in four bytes. Only the first equals
// sign splits, so formula keeps a = b=c.
INSTANTIATE_TEST_SUITE_P(
    Lines, StringsParsing,
    ::testing::Values(
        ParseCase{"KeyAndTextAreTrimmed", " greeting =  Hello, {0}! \r\n", {{"greeting", "Hello, {0}!"}}},
        ParseCase{"SplitAtTheFirstEqualsOnly", "formula=a = b=c\n", {{"formula", "a = b=c"}}},
        ParseCase{"ShortAndEmptyLinesAreSkipped", "a=\n\nab\n\r\nx=1\n", {{"x", "1"}}},
        ParseCase{"ShortCyrillicLineIsSkipped",
                  "ok=yes\n\xD0\xB4\xD0\xB0\nlater=no",
                  {{"ok", "yes"}, {"later", "no"}}},
        ParseCase{"CyrillicTextIsKept", "yes=\xD0\xB4\xD0\xB0\n", {{"yes", "\xD0\xB4\xD0\xB0"}}},
        ParseCase{"LineWithoutEqualsStopsLoading", "ok=yes\nbroken line\nlater=no", {{"ok", "yes"}}},
        ParseCase{"DuplicateKeyStopsLoading", "ok=yes\nok=again\nlater=no", {{"ok", "yes"}}},
        ParseCase{"NoEscapesProcessed", "tip=one\\ntwo \\u0041\n", {{"tip", "one\\ntwo \\u0041"}}},
        ParseCase{"EmptyTranslation", "blank =   \r\n", {{"blank", ""}}},
        ParseCase{"ByteOrderMarkIsIgnored",
                  "\xEF\xBB\xBF"
                  "first=1\n",
                  {{"first", "1"}}},
        ParseCase{"EmptyText", "", {}}),
    CaseName);

struct FormatCase {
    const char* name;
    std::string pattern;
    std::vector<std::string> args;
    std::string expected;
};

void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

// A separate function from CaseName, because GoogleTest passes the parameter info typed by the
// case struct.
std::string FormatName(const ::testing::TestParamInfo<FormatCase>& info) {
    return info.param.name;
}

class Formatting : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formatting, FillsPlaceholders) {
    EXPECT_EQ(LanguageTable::Format(GetParam().pattern, GetParam().args), GetParam().expected);
}

// Doubled braces become single ones even without arguments, and pairs are taken from the left:
// {{{0}}} gives a brace, then x, then a brace. An index is read as a number, so {01} means
// argument 1. Whatever cannot be filled stays as written, such as {3} with two arguments or an
// index too large for an integer. Inserted arguments are not searched for placeholders again.
INSTANTIATE_TEST_SUITE_P(
    Patterns, Formatting,
    ::testing::Values(
        FormatCase{"OneArgument", "Hello, {0}!", {"Ann"}, "Hello, Ann!"},
        FormatCase{"ArgumentsInAnyOrder", "{1} before {0}, {1} again", {"a", "b"}, "b before a, b again"},
        FormatCase{"LeadingZeroIndex", "{01}", {"a", "b"}, "b"},
        FormatCase{"DoubledBracesWithoutArguments", "Use {{ and }}", {}, "Use { and }"},
        FormatCase{"EscapedPlaceholder", "{{0}}", {"x"}, "{0}"},
        FormatCase{"PlaceholderInsideBraces", "{{{0}}}", {"x"}, "{x}"},
        FormatCase{"IndexBeyondArgumentsIsKept", "{0} of {3}", {"a", "b"}, "a of {3}"},
        FormatCase{"PlaceholderWithoutArgumentsIsKept", "Found {0}", {}, "Found {0}"},
        FormatCase{"HugeIndexIsKept", "{99999999999999999999999}", {"a"}, "{99999999999999999999999}"},
        FormatCase{"LoneOpeningBraceIsKept", "open { here {", {}, "open { here {"},
        FormatCase{"LoneClosingBraceIsKept", "} close } here", {}, "} close } here"},
        FormatCase{"ClosingBraceAfterPlaceholder", "{0}}", {"x"}, "x}"},
        FormatCase{"OtherBracedTextIsKept", "{name} {0:x} { 0} {}", {"a"}, "{name} {0:x} { 0} {}"},
        FormatCase{"UnfinishedPlaceholderIsKept", "tail {12", {"a"}, "tail {12"},
        FormatCase{"ArgumentsAreNotScannedAgain", "{0}", {"{1} {{", "b"}, "{1} {{"},
        FormatCase{"EmptyPattern", "", {"a"}, ""}),
    FormatName);

// The game's own tables load to their last line: a key written twice would end the loading there and
// leave every later text showing its key.
TEST(ShippedLanguageTables, EveryLineWithAKeyIsRead) {
    for (const char* code : {"en", "ru"}) {
        SCOPED_TRACE(code);
        // Reads the file from the source tree, through a path macro that the build has to define
        // as a string.
        std::ifstream file(std::filesystem::path(NS_SOURCE_DIR) / "content/Resources/Language" /
                           (std::string(code) + ".txt"));
        ASSERT_TRUE(file) << code;
        std::stringstream text;
        text << file.rdbuf();
        std::size_t keyed = 0;
        std::istringstream lines(text.str());
        for (std::string line; std::getline(lines, line);) {
            // Counts each line that has an equals sign, to be compared with the number of distinct
            // keys read. A repeated key makes the map smaller than the count, and so does a line
            // short enough for the parser to skip, such as a=.
            keyed += line.find('=') != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(LanguageTable::ParseStrings(text.str()).size(), keyed);
    }
}

}  // namespace
}  // namespace game
