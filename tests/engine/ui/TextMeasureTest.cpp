// Text measured as drawn: layout against the font's own metrics, read here straight from the font
// files with stb_truetype, and the rich-text tags the game's texts use.
#include <gtest/gtest.h>
#include <stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace {

using engine::Font;
using engine::TextStyle;

// One face read independently of Font: advances and kerning in ems.
class Oracle {
public:
    // Reads the whole file and sets up the scale from font units to ems. Widths and heights are
    // kept for a size of one, so a caller only multiplies by the size it wants.
    explicit Oracle(const std::string& file) {
        std::ifstream in(ui_test::kFontDir / file, std::ios::binary);
        data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        stbtt_InitFont(&info_, data_.data(), 0);
        scale_ = stbtt_ScaleForMappingEmToPixels(&info_, 1.0F);
        int ascent = 0;
        int descent = 0;
        int gap = 0;
        stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
        // The descent is negative in the font's tables, so subtracting it adds the part below the
        // baseline.
        lineHeight_ = static_cast<float>(ascent - descent + gap) * scale_;
    }
    // The width of one line of text at the size, kerned.
    float Width(std::u32string_view text, float size) const {
        float width = 0.0F;
        for (std::size_t i = 0; i < text.size(); ++i) {
            int advance = 0;
            int bearing = 0;
            stbtt_GetCodepointHMetrics(&info_, static_cast<int>(text[i]), &advance, &bearing);
            width += static_cast<float>(advance) * scale_ * size;
            // Kerning belongs to a pair, so the last character adds only its advance, and an empty
            // text has no width.
            if (i + 1 < text.size()) {
                const int kern = stbtt_GetCodepointKernAdvance(&info_, static_cast<int>(text[i]),
                                                               static_cast<int>(text[i + 1]));
                width += static_cast<float>(kern) * scale_ * size;
            }
        }
        return width;
    }
    float LineHeight(float size) const { return lineHeight_ * size; }

private:
    // stb_truetype does not copy the file: the font info points into these bytes. They must live
    // as long as it does, and a copied Oracle would go on reading the first one's buffer.
    std::vector<unsigned char> data_;
    stbtt_fontinfo info_{};
    float scale_ = 0.0F;
    float lineHeight_ = 0.0F;
};

class TextMeasure : public ::testing::Test {
protected:
    // The font files are read once for the whole suite and shared. A failed load returns here with
    // both oracles still null, and deleting null pointers at the end is harmless.
    static void SetUpTestSuite() {
        font_ = new Font();
        ASSERT_TRUE(font_->Load(ui_test::kFontDir));
        regular_ = new Oracle("DejaVuSans.ttf");
        bold_ = new Oracle("DejaVuSans-Bold.ttf");
    }
    static void TearDownTestSuite() {
        delete font_;
        delete regular_;
        delete bold_;
    }
    // Parses and lays out in one step, from a white, upright, regular base style. A maximum width
    // of zero means no limit, so lines then break only where the text says so.
    static engine::TextLayout Lay(const std::string& text, float size = 40.0F, float maxWidth = 0.0F,
                                  bool rich = true) {
        return engine::LayOutText(
            engine::ParseRichText(text, TextStyle{size, glm::vec4(1.0F), false, false}, rich), *font_,
            maxWidth);
    }

    static inline Font* font_ = nullptr;
    static inline Oracle* regular_ = nullptr;
    static inline Oracle* bold_ = nullptr;
};

TEST_F(TextMeasure, WidthAndHeightAreTheFontsOwnMetrics) {
    struct Case {
        std::string text;  // as written
        std::u32string regular;
        std::u32string bold;
        float boldSize;
        int lines;
    };
    const std::vector<Case> cases{
        {"Hi", U"Hi", U"", 40.0F, 1},
        {"AVATAR Wolf", U"AVATAR Wolf", U"", 40.0F, 1},         // kerned pairs
        {"Добрый вечер", U"Добрый вечер", U"", 40.0F, 1},       // Cyrillic
        {"Take it <b>now</b>", U"Take it ", U"now", 40.0F, 1},  // bold advances
        {"a<size=50%>b</size>", U"a", U"", 40.0F, 1},           // see below: half-size tail
        {"<u>x</u>", U"<u>x</u>", U"", 40.0F, 1},               // an unknown tag shows as written
        {"trailing   ", U"trailing", U"", 40.0F, 1},            // trailing spaces do not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const engine::TextLayout layout = Lay(c.text);
        // The regular and the bold part are measured apart and added, so no kerning is expected
        // across a change of style.
        float expected = regular_->Width(c.regular, 40.0F) + bold_->Width(c.bold, c.boldSize);
        // The table has columns for the regular and bold text only, so the half-size letter is
        // added here: b at 20, which is 50% of 40.
        if (c.text.starts_with("a<size")) {
            expected += regular_->Width(U"b", 20.0F);
        }
        EXPECT_NEAR(layout.width, expected, 0.01F);
        // The half-size tail does not lower its line: the height still comes from the largest text
        // on it.
        EXPECT_NEAR(layout.height, c.lines * regular_->LineHeight(40.0F), 0.01F);
    }
}

// Each line is as high as its largest text. Text at 200% counts as two lines of size 40, and with
// the small line after it makes three. An empty line between two breaks still takes a full line,
// while an empty text has no lines at all.
TEST_F(TextMeasure, LineBreaksAndSizesSetTheHeight) {
    struct Case {
        std::string text;
        float height;  // in line heights of size 40
        std::u32string widest;
    };
    const std::vector<Case> cases{
        {"one<br>two", 2.0F, U"one"},
        {"one\ntwo\nthree", 3.0F, U"three"},
        {"<size=200%>big</size><br>small", 3.0F, U""},
        {"a<br><br>b", 3.0F, U"b"},
        {"", 0.0F, U""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const engine::TextLayout layout = Lay(c.text);
        EXPECT_NEAR(layout.height, c.height * regular_->LineHeight(40.0F), 0.01F);
        // An empty entry means that the width is not checked in this loop; the doubled text needs
        // another size and is checked after it.
        if (!c.widest.empty()) {
            EXPECT_NEAR(layout.width, regular_->Width(c.widest, 40.0F), 0.01F);
        }
    }
    EXPECT_NEAR(Lay("<size=200%>big</size><br>small").width, regular_->Width(U"big", 80.0F), 0.01F);
}

TEST_F(TextMeasure, WrappingBreaksAtSpacesOrInsideAWordTooLongForALine) {
    // One and a half words leave room for the first word but not for the space and the second, so
    // the break must fall at the space.
    const float word = regular_->Width(U"alpha", 40.0F);
    const engine::TextLayout two = Lay("alpha alpha", 40.0F, word * 1.5F);
    ASSERT_EQ(two.lines.size(), 2U);
    EXPECT_NEAR(two.width, word, 0.01F);
    EXPECT_NEAR(two.height, 2 * regular_->LineHeight(40.0F), 0.01F);
    EXPECT_EQ(two.lines[1].glyphCount, 5U);  // the space at the break goes

    // The same text with one pixel to spare stays whole, which shows that the break above came
    // from the limit and not from the space.
    const engine::TextLayout one = Lay("alpha alpha", 40.0F, regular_->Width(U"alpha alpha", 40.0F) + 1.0F);
    EXPECT_EQ(one.lines.size(), 1U);

    // With no space to break at, the word is cut at the last letter that fits. The limit is half a
    // pixel over six letters, so the e starts the second line, and the layout is as wide as the
    // longer piece.
    const engine::TextLayout split = Lay("alphabet", 40.0F, regular_->Width(U"alphab", 40.0F) + 0.5F);
    ASSERT_EQ(split.lines.size(), 2U);
    EXPECT_EQ(split.lines[0].glyphCount, 6U);
    EXPECT_NEAR(split.width, regular_->Width(U"alphab", 40.0F), 0.01F);
}

// A span ends where the style changes, and a closing tag returns to the style outside it. In the
// nested sizes, 50% of 40 is 20, the inner 30 is taken as it stands, closing it gives 20 again,
// and closing the outer one gives 40. A line break or a tag left as text changes no style, so
// those cases stay a single span.
TEST_F(TextMeasure, TagsStyleTheSpansAndNest) {
    struct Case {
        std::string text;
        std::vector<std::pair<std::u32string, TextStyle>> spans;
    };
    const TextStyle base{40.0F, glm::vec4(1.0F), false, false};
    auto with = [](float size, glm::vec4 color, bool bold, bool italic) {
        return TextStyle{size, color, bold, italic};
    };
    const glm::vec4 red{1.0F, 0.0F, 0.0F, 1.0F};
    // The fourth pair of digits is the opacity: hexadecimal 80 is 128, out of 255.
    const glm::vec4 halfGreen{0.0F, 1.0F, 0.0F, 128.0F / 255.0F};
    const std::vector<Case> cases{
        {"<color=#FF0000>red</color> plain", {{U"red", with(40, red, false, false)}, {U" plain", base}}},
        {"<color=#00FF0080>g</color>", {{U"g", with(40, halfGreen, false, false)}}},
        {"<b>b<i>bi</i></b><i>i</i>",
         {{U"b", with(40, glm::vec4(1.0F), true, false)},
          {U"bi", with(40, glm::vec4(1.0F), true, true)},
          {U"i", with(40, glm::vec4(1.0F), false, true)}}},
        {"<size=50%>s<size=30>t</size>u</size>v",
         {{U"s", with(20, glm::vec4(1.0F), false, false)},
          {U"t", with(30, glm::vec4(1.0F), false, false)},
          {U"u", with(20, glm::vec4(1.0F), false, false)},
          {U"v", base}}},
        {"a<br>b", {{U"a\nb", base}}},
        {"</b>x<color=red>y", {{U"</b>x<color=red>y", base}}},  // nothing open; a named colour is not ours
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<engine::TextSpan> spans = engine::ParseRichText(c.text, base, true);
        // This has to stop the test on a mismatch, because the loop below indexes the expected
        // spans by the parsed ones' count.
        ASSERT_EQ(spans.size(), c.spans.size());
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].text, c.spans[i].first);
            EXPECT_EQ(spans[i].style, c.spans[i].second);
        }
    }
    // With rich text off, even a known tag is kept as plain characters.
    EXPECT_EQ(engine::ParseRichText("<b>x</b>", base, false).front().text, U"<b>x</b>");
    // Stripping removes the tags but keeps the line the break made, so the plain text still has
    // two lines.
    EXPECT_EQ(engine::StripRichText("Take <color=#FFFF00>the broom</color><br>now"), "Take the broom\nnow");
}

TEST_F(TextMeasure, CharactersTheFontLacksMeasureAsAQuestionMark) {
    // Three bytes, but one character in UTF-8, so it must measure as one question mark and not
    // three.
    EXPECT_NEAR(Lay("\xE6\xBC\xA2").width, regular_->Width(U"?", 40.0F), 0.01F);  // a CJK character
    // The literal is in two pieces because b is a hexadecimal digit and would otherwise be read as
    // part of the escape. The bad byte costs only itself: the letters on either side are still
    // measured.
    EXPECT_NEAR(Lay("a\xFF"
                    "b")
                    .width,
                regular_->Width(U"a?b", 40.0F), 0.01F);  // a byte that is no UTF-8
}

// No frame runs between setting a text and reading its size, so the label has to measure when
// asked, using its own rectangle's width of 300 as the limit. Two words fit into that and the
// third goes to a second line.
TEST(TextLabel, MeasuresAtOnceFromItsRectangleAndWithoutAFontAsNothing) {
    ui_test::UiTestWorld ui;
    engine::Node& canvas = ui.AddCanvas("Canvas");
    engine::Node& node = ui_test::UiTestWorld::AddBox(canvas, "Label", {0.5F, 0.5F}, {0, 0}, {300.0F, 50.0F});
    auto& label = node.AddComponent<engine::Text>();
    label.SetFontSize(40.0F);
    label.SetText("alpha alpha alpha");
    const Oracle regular("DejaVuSans.ttf");
    EXPECT_NEAR(label.GetRenderedWidth(), regular.Width(U"alpha alpha", 40.0F), 0.01F);
    EXPECT_NEAR(label.GetRenderedHeight(), 2 * regular.LineHeight(40.0F), 0.01F);

    label.SetText("alpha");  // measured again at once
    EXPECT_NEAR(label.GetRenderedWidth(), regular.Width(U"alpha", 40.0F), 0.01F);
    // Without wrapping the rectangle's width no longer matters, and the three words are measured
    // as one line, wider than the box.
    label.SetWrapping(false);
    label.SetText("alpha alpha alpha");
    EXPECT_NEAR(label.GetRenderedWidth(), regular.Width(U"alpha alpha alpha", 40.0F), 0.01F);

    // This world has no interface and so no font to measure with; the label must then report a
    // size of zero.
    engine::World bare;
    auto& orphan = bare.CreateRoot("Orphan").AddComponent<engine::Text>();
    orphan.SetText("alpha");
    EXPECT_EQ(orphan.GetRenderedSize(), glm::vec2(0.0F));
}

// A font that failed to load must stay usable: laying out text and asking for its atlas give empty
// results, so callers need no check of their own before measuring.
TEST(FontFile, AMissingFolderIsReportedAndMeasuresNothing) {
    Font font;
    EXPECT_FALSE(font.Load("/nonexistent/fonts"));
    EXPECT_FALSE(font.IsLoaded());
    const auto layout = engine::LayOutText(engine::ParseRichText("abc", TextStyle{}, true), font, 0.0F);
    EXPECT_EQ(layout.width, 0.0F);
    EXPECT_EQ(font.GetAtlas().width, 0);
    EXPECT_TRUE(font.DrawAtlas().empty());
}

TEST(FontFile, TheAtlasHoldsEveryGlyphPicture) {
    Font font;
    ASSERT_TRUE(font.Load(ui_test::kFontDir));
    const engine::GlyphAtlas& atlas = font.GetAtlas();
    ASSERT_GT(atlas.width, 0);
    ASSERT_TRUE(atlas.draw);
    // The atlas gives its size at once, but its pixels come from a function called when they are
    // needed, one byte of coverage for each texel.
    const std::vector<std::uint8_t> pixels = atlas.draw();
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(atlas.width) * static_cast<std::size_t>(atlas.height));
    // A plain capital, a letter that goes below the baseline, a Cyrillic one, and the question
    // mark that stands in for missing characters.
    for (char32_t c : {U'A', U'g', U'Ж', U'?'}) {
        for (engine::FontStyle style : {engine::FontStyle::Regular, engine::FontStyle::BoldItalic}) {
            const engine::Glyph& glyph = font.GetGlyph(c, style);
            EXPECT_LT(glyph.boxMin.x, glyph.boxMax.x);
            EXPECT_LT(glyph.uvMin.x, glyph.uvMax.x);
            EXPECT_LE(glyph.uvMax.y, 1.0F);
            // Some coverage inside the picture.
            const int x0 = static_cast<int>(glyph.uvMin.x * static_cast<float>(atlas.width));
            const int x1 = static_cast<int>(glyph.uvMax.x * static_cast<float>(atlas.width));
            const int y0 = static_cast<int>(glyph.uvMin.y * static_cast<float>(atlas.height));
            const int y1 = static_cast<int>(glyph.uvMax.y * static_cast<float>(atlas.height));
            int covered = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    // Rows follow one another with no padding, so a texel's place is its row times
                    // the atlas's width plus its column.
                    const int index = y * atlas.width + x;
                    covered += pixels[static_cast<std::size_t>(index)] > 128 ? 1 : 0;
                }
            }
            // Only texels more than half covered count, and more than ten are asked for, so a
            // faint edge or a neighbour's stray pixel does not pass for a glyph.
            EXPECT_GT(covered, 10) << static_cast<int>(c);
        }
    }
    // Equal advances would suggest that the bold style was quietly served from the regular face.
    EXPECT_NE(font.GetGlyph(U'a', engine::FontStyle::Bold).advance,
              font.GetGlyph(U'a', engine::FontStyle::Regular).advance);
}

// The glyphs are placed without drawing and drawn later from those places: every covered texel of the
// bitmap lies inside some glyph's picture, so no glyph shows a piece of its neighbour.
TEST(FontFile, TheAtlasIsDrawnWhereItsGlyphsWerePlaced) {
    Font font;
    ASSERT_TRUE(font.Load(ui_test::kFontDir));
    const engine::GlyphAtlas& atlas = font.GetAtlas();
    const std::vector<std::uint8_t> pixels = font.DrawAtlas();
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(atlas.width) * static_cast<std::size_t>(atlas.height));
    // One flag for each texel, set for those inside some glyph's picture. Every style has to be
    // marked before the bitmap is checked, since a texel may belong to any of them.
    std::vector<bool> inside(pixels.size(), false);
    for (engine::FontStyle style : {engine::FontStyle::Regular, engine::FontStyle::Bold,
                                    engine::FontStyle::Italic, engine::FontStyle::BoldItalic}) {
        for (char32_t c : Font::CharacterSet()) {
            const engine::Glyph& glyph = font.GetGlyph(c, style);
            // The picture spans as many texels as the glyph's box spans pixels at the atlas's size.
            EXPECT_NEAR((glyph.uvMax.x - glyph.uvMin.x) * static_cast<float>(atlas.width),
                        (glyph.boxMax.x - glyph.boxMin.x) * Font::kAtlasEmPixels, 0.01F)
                << static_cast<int>(c);
            // Rounded and not cut: a texel edge stored as a fraction of the width can come back
            // slightly under its whole number, and cutting it would shift the picture by one texel
            // and report false strays.
            const auto x0 = static_cast<int>(std::lround(glyph.uvMin.x * static_cast<float>(atlas.width)));
            const auto x1 = static_cast<int>(std::lround(glyph.uvMax.x * static_cast<float>(atlas.width)));
            const auto y0 = static_cast<int>(std::lround(glyph.uvMin.y * static_cast<float>(atlas.height)));
            const auto y1 = static_cast<int>(std::lround(glyph.uvMax.y * static_cast<float>(atlas.height)));
            // A glyph without a picture, such as a space would be, has equal edges here and marks
            // nothing.
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    inside[(static_cast<std::size_t>(y) * static_cast<std::size_t>(atlas.width)) +
                           static_cast<std::size_t>(x)] = true;
                }
            }
        }
    }
    std::size_t strays = 0;
    std::size_t covered = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        covered += pixels[i] > 0 ? 1 : 0;
        // The conjunction binds before the conditional, so this counts texels that have coverage
        // and lie outside every picture. Any coverage above zero counts, because even a faint edge
        // would show next to a neighbour.
        strays += pixels[i] > 0 && !inside[i] ? 1 : 0;
    }
    // Without this a blank bitmap would pass, as it has no strays either.
    EXPECT_GT(covered, 0U);
    EXPECT_EQ(strays, 0U) << "covered texels outside every glyph's picture";
    EXPECT_EQ(font.DrawAtlas(), pixels) << "the same places draw the same bitmap";
}

}  // namespace
