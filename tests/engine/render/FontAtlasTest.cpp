// Text layout with the game's font, and the UTF-8 it reads.
#include <gtest/gtest.h>

#include "engine/render/FontAtlas.h"

namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::unique_ptr<engine::FontAtlas> LoadFont() {
    std::string error;
    auto font = engine::FontAtlas::Load(kFont, error);
    EXPECT_NE(font, nullptr) << error;
    return font;
}

TEST(Utf8, DecodesCodePointsAndSkipsBrokenBytes) {
    struct Case {
        std::string text;
        std::u32string expected;
    };
    const Case cases[] = {
        {"Mia", U"Mia"},
        {"\xD0\x9F\xD1\x80\xD0\xB8", U"\u041F\u0440\u0438"},  // Cyrillic "Pri"
        {"a\xFF"
         "b",
         U"ab"},          // a stray byte
        {"a\xC3", U"a"},  // a sequence cut short
        {"\xC3(", U"("},  // a lead byte without its continuation
        {"\xE2\x82\xAC", U"\u20AC"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::DecodeUtf8(c.text), c.expected) << testing::PrintToString(c.text);
    }
}

TEST(FontAtlas, TextIsCentredAndLinesAlignAsAsked) {
    auto font = LoadFont();
    ASSERT_NE(font, nullptr);
    const auto one = font->LayOut("472", engine::TextAlignment::Center);
    const auto two = font->LayOut("4729\n47", engine::TextAlignment::Center);
    ASSERT_EQ(one.quads.size(), 3U);
    EXPECT_GT(one.size.x, 1.0F);
    EXPECT_NEAR(one.size.y, 1.0F, 0.25F);  // one line is about the font's height
    EXPECT_GT(two.size.y, one.size.y * 1.8F);
    // Centred on the origin.
    float left = 1e9F;
    float right = -1e9F;
    for (const auto& q : one.quads) {
        left = std::min(left, q.min.x);
        right = std::max(right, q.max.x);
    }
    EXPECT_NEAR(left + right, 0.0F, 0.15F);

    const auto leftAligned = font->LayOut("4729\n4", engine::TextAlignment::Left);
    const auto rightAligned = font->LayOut("4729\n4", engine::TextAlignment::Right);
    // The short second line starts where the long one does, or ends where it ends.
    EXPECT_NEAR(leftAligned.quads[4].min.x, leftAligned.quads[0].min.x, 0.1F);
    EXPECT_NEAR(rightAligned.quads[4].max.x, rightAligned.quads[3].max.x, 0.15F);
    EXPECT_LT(leftAligned.quads[4].max.y, leftAligned.quads[0].min.y + 0.5F);  // below the first line
}

TEST(FontAtlas, CharactersWithoutAGlyphShowAsQuestionMarks) {
    auto font = LoadFont();
    ASSERT_NE(font, nullptr);
    const auto unknown = font->LayOut("\xE2\x98\x83", engine::TextAlignment::Center);  // a snowman
    const auto question = font->LayOut("?", engine::TextAlignment::Center);
    ASSERT_EQ(unknown.quads.size(), 1U);
    EXPECT_EQ(unknown.quads[0].uvMin, question.quads[0].uvMin);
    EXPECT_EQ(font->LayOut(" ", engine::TextAlignment::Center).quads.size(), 0U);
}

}  // namespace
