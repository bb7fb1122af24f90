// Rectangles inside their parents, the canvas's scaling to the screen and screen-to-local points.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace {

using engine::Rect;
using engine::RectTransform;

// Each case goes through the same parent, 400 by 200 with its centre at (300, 150). The anchors
// pick a span of the parent, the size delta is added to that span, and the pivot says which point
// of the result sits at the anchored position. For the top left corner, the anchor is (100, 250),
// the position moves it to (120, 240), and a pivot of (0, 1) hangs the 50 by 50 box below and to
// the right, from (120, 190) to (170, 240).
TEST(RectLayout, AnchorsPivotSizeAndPositionPlaceTheRectangle) {
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
        Rect expected;  // inside a parent from (100, 50) to (500, 250)
    };
    const std::vector<Case> cases{
        {"centred", {0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 0}, {100, 40}, {{250, 130}, {350, 170}}},
        {"moved from the centre",
         {0.5F, 0.5F},
         {0.5F, 0.5F},
         {0.5F, 0.5F},
         {10, -20},
         {100, 40},
         {{260, 110}, {360, 150}}},
        {"pivot at the bottom left",
         {0.5F, 0.5F},
         {0.5F, 0.5F},
         {0, 0},
         {0, 0},
         {100, 40},
         {{300, 150}, {400, 190}}},
        {"top left corner", {0, 1}, {0, 1}, {0, 1}, {20, -10}, {50, 50}, {{120, 190}, {170, 240}}},
        {"stretched", {0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0}, {0, 0}, {{100, 50}, {500, 250}}},
        {"stretched, inset", {0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0}, {-20, -10}, {{110, 55}, {490, 245}}},
        {"left half", {0, 0}, {0.5F, 1}, {0.5F, 0.5F}, {0, 0}, {0, 0}, {{100, 50}, {300, 250}}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5F, 0}, {0, 30}, {0, 60}, {{100, 80}, {500, 140}}},
    };
    const Rect parent{{100, 50}, {500, 250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform rect;
        rect.SetAnchorMin(c.anchorMin);
        rect.SetAnchorMax(c.anchorMax);
        rect.SetPivot(c.pivot);
        rect.SetAnchoredPosition(c.position);
        rect.SetSizeDelta(c.size);
        const Rect got = rect.ComputeRect(parent);
        EXPECT_EQ(got.min, c.expected.min);
        EXPECT_EQ(got.max, c.expected.max);
        // The offsets are the corners' distances from their anchors, and setting them back changes nothing.
        const glm::vec2 lowAnchor = parent.min + c.anchorMin * parent.Size();
        const glm::vec2 highAnchor = parent.min + c.anchorMax * parent.Size();
        // Offsets are measured from each corner's own anchor, so they differ even where both
        // anchors coincide: the top left case has its low offset at (20, -60) and its high one at
        // (70, -10).
        EXPECT_EQ(rect.GetOffsetMin(), got.min - lowAnchor);
        EXPECT_EQ(rect.GetOffsetMax(), got.max - highAnchor);
    }
}

TEST(RectLayout, MovingOneCornerKeepsTheOther) {
    RectTransform rect;
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    const Rect parent{{0, 0}, {200, 100}};
    // Stored as a position and a size delta, one corner can only move alone if both are worked out
    // again. Here the size goes from 200 by 100 to 190 by 80 while the high corner stays at (200,
    // 100).
    rect.SetOffsetMin({10, 20});
    EXPECT_EQ(rect.ComputeRect(parent).min, glm::vec2(10, 20));
    EXPECT_EQ(rect.ComputeRect(parent).max, glm::vec2(200, 100));
    rect.SetOffsetMax({-30, -5});
    EXPECT_EQ(rect.ComputeRect(parent).min, glm::vec2(10, 20));
    EXPECT_EQ(rect.ComputeRect(parent).max, glm::vec2(170, 95));
}

TEST(RectLayout, NestedRectanglesPositionsAndSizesGoThroughTheHierarchy) {
    ui_test::UiTestWorld ui;
    engine::Node& canvas = ui.AddCanvas("Canvas");
    engine::Node& panel = ui_test::UiTestWorld::AddBox(canvas, "Panel", {0, 0}, {400, 300}, {400, 200});
    // A plain node between passes its parent's rectangle on.
    engine::Node& group = ui.world.CreateChild(panel, "Group");
    engine::Node& box = ui_test::UiTestWorld::AddBox(group, "Box", {1, 1}, {0, 0}, {50, 50});
    auto& rect = *box.GetComponent<RectTransform>();
    // The panel's numbers are its centre and size, so 400 by 200 around (400, 300) begins at (200,
    // 200). The box hangs on the panel's top right corner, (600, 400), and sticks out by half its
    // 50 units on each side.
    EXPECT_EQ(RectTransform::RectOf(panel), (Rect{{200, 200}, {600, 400}}));
    EXPECT_EQ(rect.GetRect(), (Rect{{575, 375}, {625, 425}}));

    rect.SetPosition({100, 100});
    EXPECT_EQ(rect.GetPosition(), glm::vec2(100, 100));
    EXPECT_EQ(rect.GetRect().Size(), glm::vec2(50, 50));

    auto& fill = *ui_test::UiTestWorld::AddFill(panel, "Fill").GetComponent<RectTransform>();
    fill.SetAnchorMax({0.5F, 1.0F});
    // With stretched anchors the size delta is not the size, so the anchors' span has to be taken
    // off first: over a span of 200 by 200, a size of 300 by 250 needs a delta of (100, 50).
    fill.SetSizeWithCurrentAnchors({300, 250});
    EXPECT_EQ(fill.GetRect().Size(), glm::vec2(300, 250));
}

// A match of 0 follows the width and 1 the height. Between them the two ratios are blended by
// powers, not averaged: on a 1080 by 1080 screen they are 0.5625 and 1, and halfway gives the
// square root of their product, 0.75, where a plain average would give 0.78125.
TEST(CanvasScaling, TheReferenceResolutionFitsTheScreen) {
    struct Case {
        glm::vec2 screen;
        float match;
        float scale;
    };
    const std::vector<Case> cases{
        {{1920, 1080}, 0.5F, 1.0F},    {{1280, 720}, 0.5F, 2.0F / 3.0F}, {{3840, 2160}, 0.0F, 2.0F},
        {{1080, 1080}, 0.0F, 0.5625F}, {{1080, 1080}, 1.0F, 1.0F},       {{1080, 1080}, 0.5F, 0.75F},
    };
    for (const Case& c : cases) {
        ui_test::UiTestWorld ui;
        ui.ui.SetScreenSize(c.screen);
        auto& canvas = *ui.AddCanvas("Canvas").GetComponent<engine::Canvas>();
        canvas.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas.GetScaleFactor(), c.scale, 1e-5F)
            << c.screen.x << "x" << c.screen.y << " " << c.match;
        // The canvas is as wide as the screen measured in its own units, so 1080 pixels at a scale
        // of 0.75 make 1440. The tolerance is wider than the scale's because dividing enlarges its
        // rounding error.
        EXPECT_NEAR(canvas.GetRect().max.x, c.screen.x / c.scale, 1e-2F);
    }
}

TEST(CanvasScaling, ScreenPointsBecomeLocalPointsFromThePivot) {
    ui_test::UiTestWorld ui;
    ui.ui.SetScreenSize({1280, 720});  // two thirds of the reference: a pixel is 1.5 canvas units
    engine::Node& canvas = ui.AddCanvas("Canvas");
    engine::Node& box = ui_test::UiTestWorld::AddBox(canvas, "Box", {0, 0}, {300, 300}, {200, 200});
    auto& rect = *box.GetComponent<RectTransform>();
    const engine::Canvas& c = *canvas.GetComponent<engine::Canvas>();
    // The screen counts y from the top and the canvas from the bottom: 720 - 520 leaves 200
    // pixels, which at 1.5 units each come to 300.
    EXPECT_EQ(c.ScreenToCanvas({200, 520}), glm::vec2(300, 300));
    EXPECT_EQ(c.CanvasToScreen({300, 300}), glm::vec2(200, 520));
    // That point is the box's centre, where its pivot is, so the local point is zero. Moving 20
    // pixels right and 20 up then gives 30 units on both axes.
    EXPECT_EQ(*rect.ScreenPointToLocal({200, 520}), glm::vec2(0, 0));
    EXPECT_EQ(*rect.ScreenPointToLocal({220, 500}), glm::vec2(30, 30));  // screen y runs down

    engine::World bare;
    engine::Node& loose = bare.CreateRoot("Loose");
    // A rectangle with no canvas above it has no scale to convert by, so the answer is an empty
    // optional and not a made-up point.
    EXPECT_FALSE(loose.AddComponent<RectTransform>().ScreenPointToLocal({0, 0}).has_value());
}

}  // namespace
