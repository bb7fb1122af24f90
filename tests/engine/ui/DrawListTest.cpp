// What the canvases hand the renderer each frame: paint order, alpha, fills, text runs and clips.
#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiDrawList.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace {

using engine::DrawClip;
using engine::DrawQuad;
using engine::DrawText;
using engine::UiDrawList;
using ui_test::UiTestWorld;

// The anchor (0, 0) makes center count from the parent's lower left corner. The node's name is
// also the sprite name, by which the tests recognise a quad.
engine::UiImage& AddImage(engine::Node& parent, const std::string& name, glm::vec2 center, glm::vec2 size,
                          glm::vec4 color = glm::vec4(1.0F)) {
    engine::Node& node = UiTestWorld::AddBox(parent, name, {0, 0}, center, size);
    auto& image = node.AddComponent<engine::UiImage>();
    image.SetColor(color);
    image.SetSprite(name);
    return image;
}

// Picks out the quads and keeps their order. The copies still point at the components' sprite
// names, so use them before those components change or go.
std::vector<DrawQuad> Quads(const UiDrawList& list) {
    std::vector<DrawQuad> quads;
    for (const auto& command : list.commands) {
        if (const auto* quad = std::get_if<DrawQuad>(&command)) {
            quads.push_back(*quad);
        }
    }
    return quads;
}

class DrawListTest : public ::testing::Test {
protected:
    // Returns a copy, so a test can hold one list while it changes the interface and builds
    // another.
    UiDrawList Build() { return ui.ui.GetDrawList(); }
    UiTestWorld ui;
};

TEST_F(DrawListTest, CanvasesPaintInSortOrderAndNodesInHierarchyOrder) {
    // Created first but sorted last, so painting in creation order would fail the test.
    engine::Node& top = ui.AddCanvas("Top", 5);
    engine::Node& bottom = ui.AddCanvas("Bottom", -1);
    AddImage(top, "over", {100, 100}, {10, 10});
    engine::UiImage& under = AddImage(bottom, "under", {100, 100}, {10, 10});
    // A child is painted right after its own parent and before the parent's next sibling.
    AddImage(under.GetNode(), "child", {0, 0}, {4, 4});
    AddImage(bottom, "sibling", {100, 100}, {10, 10});
    engine::UiImage& hidden = AddImage(bottom, "hidden", {100, 100}, {10, 10});
    // An inactive node and, below, a disabled component: both have to be missing from the list.
    hidden.GetNode().SetActive(false);
    engine::UiImage& disabled = AddImage(bottom, "disabled", {100, 100}, {10, 10});
    disabled.SetEnabled(false);

    std::vector<std::string_view> sprites;
    for (const DrawQuad& quad : Quads(Build())) {
        sprites.push_back(quad.sprite);
    }
    EXPECT_EQ(sprites, (std::vector<std::string_view>{"under", "child", "sibling", "over"}));

    // Screen pixels from the top left: a 10 by 10 box centred on canvas (100, 100).
    const DrawQuad first = Quads(Build()).front();
    // Canvas y grows upwards and screen y downwards, so the box's upper edge at canvas 105 becomes
    // the smaller value, 1080 - 105 = 975.
    EXPECT_EQ(first.min, glm::vec2(95, 1080 - 105));
    EXPECT_EQ(first.max, glm::vec2(105, 1080 - 95));
}

TEST_F(DrawListTest, GroupAlphasMultiplyDownAndAnInvisibleBranchIsLeftOut) {
    engine::Node& canvas = ui.AddCanvas("Canvas");
    engine::Node& outer = UiTestWorld::AddFill(canvas, "Outer");
    outer.AddComponent<engine::CanvasGroup>().SetAlpha(0.5F);
    engine::Node& inner = UiTestWorld::AddFill(outer, "Inner");
    auto& innerGroup = inner.AddComponent<engine::CanvasGroup>();
    innerGroup.SetAlpha(0.5F);
    AddImage(inner, "shape", {10, 10}, {10, 10}, {1.0F, 0.5F, 0.25F, 0.8F});

    std::vector<DrawQuad> quads = Quads(Build());
    ASSERT_EQ(quads.size(), 1U);
    // The alphas multiply: 0.5 * 0.5 * 0.8 = 0.2. The other three colour channels stay as they
    // were set.
    EXPECT_EQ(quads[0].color, glm::vec4(1.0F, 0.5F, 0.25F, 0.2F));

    // Zero in the inner group makes the product zero, whatever the outer group and the image have.
    innerGroup.SetAlpha(0.0F);
    EXPECT_TRUE(Quads(Build()).empty());
}

TEST_F(DrawListTest, FilledImagesAreCutAlongTheirFill) {
    // The rectangle and the part of the picture must be cut together, or the image would be
    // squeezed instead of cut. Horizontal from origin 0 keeps the left quarter, x 0 to 25 with u 0
    // to 0.25. Vertical from origin 0 keeps the bottom quarter, y 1070 to 1080 with v 0.75 to 1.
    struct Case {
        const char* method;
        int origin;
        glm::vec2 min, max, uvMin, uvMax;
    };
    // A 100 by 40 image with its top left at screen (0, 1040), a quarter filled.
    const std::vector<Case> cases{
        {"Horizontal", 0, {0, 1040}, {25, 1080}, {0, 0}, {0.25F, 1}},
        {"Horizontal", 1, {75, 1040}, {100, 1080}, {0.75F, 0}, {1, 1}},
        {"Vertical", 0, {0, 1070}, {100, 1080}, {0, 0.75F}, {1, 1}},
        {"Vertical", 1, {0, 1040}, {100, 1050}, {0, 0}, {1, 0.25F}},
    };
    engine::Node& canvas = ui.AddCanvas("Canvas");
    engine::UiImage& image = AddImage(canvas, "bar", {50, 20}, {100, 40});
    image.SetImageType("Filled");
    image.SetFillAmount(0.25F);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.origin));
        image.SetFillMethod(c.method);
        image.SetFillOrigin(c.origin);
        // Using at() makes a missing quad fail with an exception instead of reading past the end.
        const DrawQuad quad = Quads(Build()).at(0);
        EXPECT_EQ(quad.min, c.min);
        EXPECT_EQ(quad.max, c.max);
        EXPECT_EQ(quad.uvMin, c.uvMin);
        EXPECT_EQ(quad.uvMax, c.uvMax);
    }
    // A radial fill cannot be cut as a rectangle: the quad keeps its full 100 by 40 size and
    // carries the method and the amount along.
    image.SetFillMethod("Radial360");
    const DrawQuad radial = Quads(Build()).at(0);
    EXPECT_EQ(radial.radial, engine::FillMethod::Radial360);
    EXPECT_FLOAT_EQ(radial.fillAmount, 0.25F);
    EXPECT_EQ(radial.max - radial.min, glm::vec2(100, 40));
    // With nothing filled there is nothing to paint, so the quad is left out altogether.
    image.SetFillAmount(0.0F);
    EXPECT_TRUE(Quads(Build()).empty());
}

TEST_F(DrawListTest, ATextIsARunOfAtlasGlyphsAlignedInItsRectangle) {
    engine::Node& canvas = ui.AddCanvas("Canvas");
    engine::Node& node = UiTestWorld::AddBox(canvas, "Label", {0, 0}, {500, 500}, {400, 200});
    auto& label = node.AddComponent<engine::Text>();
    label.SetFontSize(40.0F);
    label.SetAlignment("Center");
    label.SetText("A <color=#FF0000>B</color>");

    const UiDrawList list = Build();
    ASSERT_EQ(list.commands.size(), 1U);
    const auto& run = std::get<DrawText>(list.commands[0]);
    ASSERT_EQ(run.glyphCount, 2U);  // the space has no picture
    // The command carries the text as it was set, tags included; only the glyphs reflect the
    // markup.
    EXPECT_EQ(run.text, "A <color=#FF0000>B</color>");
    EXPECT_FLOAT_EQ(run.fontSize, 40.0F);
    ASSERT_NE(list.atlas, nullptr);
    // The size depends on the font, so the expected place is worked out from what the label
    // measured.
    const glm::vec2 size = label.GetRenderedSize();
    // Centred: the block's top left sits half the free space in from the rectangle's (300, 400) corner.
    EXPECT_NEAR(run.position.x, 300.0F + (400.0F - size.x) / 2.0F, 0.01F);
    // The box reaches up to canvas y 600, which is screen y 480. Half of the free height is then
    // added downwards from there.
    EXPECT_NEAR(run.position.y, 1080.0F - (600.0F - (200.0F - size.y) / 2.0F), 0.01F);
    const engine::DrawGlyph& a = list.glyphs[run.firstGlyph];
    const engine::DrawGlyph& b = list.glyphs[run.firstGlyph + 1];
    EXPECT_EQ(a.color, glm::vec4(1.0F));
    // The tag's colour reaches just the glyph inside it; the A before it keeps the label's white.
    EXPECT_EQ(b.color, glm::vec4(1.0F, 0.0F, 0.0F, 1.0F));
    // The quads of neighbouring letters may overlap a little, so one pixel is allowed.
    EXPECT_LT(a.max.x, b.min.x + 1.0F);
    EXPECT_GE(a.min.x, run.position.x - 1.0F);
    EXPECT_LT(a.uvMin.x, a.uvMax.x);
}

TEST_F(DrawListTest, AVisibleLengthDrawsWhatThatManyBytesOfTheTextShowInTheirPlaces) {
    // The length counts bytes of the marked-up text, so tags use up bytes without showing
    // anything.
    struct Case {
        std::size_t bytes;
        std::size_t glyphs;  // drawn: the first of the whole text's, where the whole text puts them
    };
    engine::Node& canvas = ui.AddCanvas("Canvas");
    engine::Node& node = UiTestWorld::AddBox(canvas, "Label", {0, 0}, {500, 500}, {400, 200});
    auto& label = node.AddComponent<engine::Text>();
    label.SetAlignment("Center");
    // "Hi there" in bold and "Мия" (two bytes a letter) after a line break tag.
    label.SetText("<b>Hi</b> there<br>\xD0\x9C\xD0\xB8\xD1\x8F");
    // Taken before the length is limited; the copy holds the places that each shorter run must
    // match.
    const UiDrawList whole = Build();
    const auto& all = std::get<DrawText>(whole.commands.at(0));
    // Two letters of "Hi", five of "there" and three of the last word; the space gives no glyph.
    ASSERT_EQ(all.glyphCount, 10U);
    // H is byte 3, so length 3 shows nothing and length 4 shows it. Lengths 5 to 10 cover the
    // closing tag and the space and stay at two. A two-byte letter counts as soon as its first
    // byte is inside: the first one starts at byte 19, so length 20 already gives eight glyphs.
    for (const Case& c :
         {Case{0, 0}, Case{3, 0}, Case{4, 1}, Case{5, 2}, Case{9, 2}, Case{10, 2}, Case{11, 3}, Case{15, 7},
          Case{19, 7}, Case{20, 8}, Case{21, 8}, Case{22, 9}, Case{24, 10}, Case{engine::Text::kAll, 10}}) {
        SCOPED_TRACE(c.bytes);
        label.SetVisibleLength(c.bytes);
        const UiDrawList list = Build();
        // Length 0 still lists the text command, with an empty run, so at(0) holds for that case
        // too.
        const auto& run = std::get<DrawText>(list.commands.at(0));
        ASSERT_EQ(run.glyphCount, c.glyphs);
        for (std::size_t i = 0; i < c.glyphs; ++i) {
            // Compares whole glyphs, places included: a centred text must not shift as more of it
            // appears.
            EXPECT_EQ(list.glyphs[run.firstGlyph + i], whole.glyphs[all.firstGlyph + i]) << i;
        }
    }
}

TEST_F(DrawListTest, AMaskClipsWhatIsBelowItAndLiftsTheClipAfter) {
    engine::Node& canvas = ui.AddCanvas("Canvas");
    engine::Node& window = UiTestWorld::AddBox(canvas, "Window", {0, 0}, {100, 100}, {100, 100});
    window.AddComponent<engine::RectMask>();
    // Much larger than the window, so there is something for the clip to cut off.
    AddImage(window, "inside", {0, 0}, {300, 300});
    AddImage(canvas, "after", {10, 10}, {10, 10});

    const UiDrawList list = Build();
    // Four commands in order: clip on, the image inside, clip off, the image after. Without the
    // third, the last image would be clipped as well.
    ASSERT_EQ(list.commands.size(), 4U);
    const auto& clip = std::get<DrawClip>(list.commands[0]);
    EXPECT_TRUE(clip.enabled);
    // The window spans 50 to 150 both ways on the canvas; with y turned over for the screen, that
    // is 930 to 1030.
    EXPECT_EQ(clip.min, glm::vec2(50, 1080 - 150));
    EXPECT_EQ(clip.max, glm::vec2(150, 1080 - 50));
    EXPECT_EQ(std::get<DrawQuad>(list.commands[1]).sprite, "inside");
    EXPECT_FALSE(std::get<DrawClip>(list.commands[2]).enabled);
    EXPECT_EQ(std::get<DrawQuad>(list.commands[3]).sprite, "after");
}

}  // namespace
