/*
 * Checks how JsonReader treats numbers that no double can hold: each is listed with its place and
 * read as null, while the rest of the document is kept. Text that is not JSON, or that has more
 * such numbers than the limit, gives a discarded value and an error instead. Each test hands a
 * text to Read and inspects the value, the list and the error of the result.
 */
#include "engine/core/JsonReader.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

struct OutOfRangeCase {
    std::string name;
    std::string text;
    // Places are JSON Pointers: "/x/2" is index 2 of the array under x, and the empty pointer is
    // the document itself.
    std::vector<std::string> places;  // of every number too large, in order
    std::string kept;                 // the document with them read as null
};

void PrintTo(const OutOfRangeCase& row, std::ostream* out) {
    *out << row.name;
}

class NumbersTooLarge : public ::testing::TestWithParam<OutOfRangeCase> {};

TEST_P(NumbersTooLarge, AreListedByPlaceAndReadAsNullWithTheRestKept) {
    const OutOfRangeCase& row = GetParam();
    const JsonReader::Result read = JsonReader::Read(row.text);
    // Checked first, since a discarded value would make the comparisons below fail without showing
    // the reason.
    ASSERT_FALSE(read.value.is_discarded()) << read.error;
    std::vector<std::string> places;
    for (const JsonReader::Number& number : read.outOfRange) {
        places.push_back(number.place);
    }
    EXPECT_EQ(places, row.places);
    // Compares parsed documents, so spacing and the order of keys do not matter.
    EXPECT_EQ(read.value, nlohmann::json::parse(row.kept));
}

// AfterNestedValues checks that the index goes on correctly once inner values close: after [1] and
// {"y": 2} the number is at 2. In a pointer a slash within a key is written ~1, so "a/b" becomes
// "a~1b". Four hundred nines are close to 1e400, while a double ends near 1.8e308.
INSTANTIATE_TEST_SUITE_P(
    JsonReader, NumbersTooLarge,
    ::testing::Values(OutOfRangeCase{"None", R"({"a": [1, 2.5, -3]})", {}, R"({"a": [1, 2.5, -3]})"},
                      OutOfRangeCase{"InAnArray", "[0, 1e400, 2]", {"/1"}, "[0, null, 2]"},
                      OutOfRangeCase{"AtTheEnd", "-1e400", {""}, "null"},
                      OutOfRangeCase{"AfterNestedValues",
                                     R"({"x": [[1], {"y": 2}, 1e999], "z": 3})",
                                     {"/x/2"},
                                     R"({"x": [[1], {"y": 2}, null], "z": 3})"},
                      OutOfRangeCase{"SeveralWithEscapedKeys",
                                     R"({"floats": {"a/b": 1e400, "c~d": 2, "e": -9e9999}})",
                                     {"/floats/a~1b", "/floats/e"},
                                     R"({"floats": {"a/b": null, "c~d": 2, "e": null}})"},
                      OutOfRangeCase{
                          "LongIntegerBeyondADouble", "[" + std::string(400, '9') + "]", {"/0"}, "[null]"}),
    [](const ::testing::TestParamInfo<OutOfRangeCase>& row) { return row.param.name; });

TEST(JsonReader, QuotesAHugeNumberOnlyInPart) {
    const JsonReader::Result read = JsonReader::Read("[" + std::string(100000, '7') + "]");
    ASSERT_EQ(read.outOfRange.size(), 1U);
    // The quoted text stays short however long the number is, so a 100000-digit input cannot flood
    // a message.
    EXPECT_LE(read.outOfRange[0].text.size(), 100U);
    EXPECT_EQ(read.outOfRange[0].text.substr(0, 3), "777");
}

TEST(JsonReader, TextThatIsNotJsonIsDiscardedWithTheReason) {
    // "[1e400, " has a number too large before the text breaks off: the broken syntax decides, and
    // the whole text is discarded.
    for (const std::string text : {"{\"a\": ", "[1e400, ", "nul", ""}) {
        SCOPED_TRACE(text);
        const JsonReader::Result read = JsonReader::Read(text);
        EXPECT_TRUE(read.value.is_discarded());
        EXPECT_NE(read.error.find("parse_error"), std::string::npos) << read.error;
    }
}

TEST(JsonReader, TooManyNumbersTooLargeMakeTheTextUnreadable) {
    std::string text = "[";
    // The <= writes one number more than the limit, the smallest count that must be refused.
    for (std::size_t i = 0; i <= JsonReader::kMaxOutOfRange; ++i) {
        text += i == 0 ? "1e400" : ", 1e400";
    }
    const JsonReader::Result read = JsonReader::Read(text + "]");
    EXPECT_TRUE(read.value.is_discarded());
    EXPECT_NE(read.error.find("too large"), std::string::npos);
}

}  // namespace
}  // namespace engine
