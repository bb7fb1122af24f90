// The canvases keep their draw lists between frames: every way the interface can change shows on the
// next list exactly as a list made from scratch would show it, and a frame in which nothing changed
// hands the renderer the same list again.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiDrawList.h"
#include "tests/engine/ui/UiTestWorld.h"
#include "tests/support/AllocationCounter.h"

namespace {

using engine::DrawQuad;

using engine::UiDrawList;
using ui_test::UiTestWorld;

// A HUD-like canvas: a panel with a group, an image, a label and a slider, and a second canvas
// over it.
struct Hud {
    // Must stay the first member: the nodes and components below are made from it, and members are
    // initialised in declaration order.
    UiTestWorld ui;
    engine::Node& canvas = ui.AddCanvas("Hud", 0);
    // Sort order 1 puts this canvas after "Hud" in the list, so the cover's quad comes last.
    engine::Node& over = ui.AddCanvas("Over", 1);
    engine::Node& panel = UiTestWorld::AddBox(canvas, "Panel", {0.5F, 0.5F}, {0, 0}, {600, 400});
    engine::CanvasGroup& group = panel.AddComponent<engine::CanvasGroup>();
    engine::UiImage& image = AddImage(panel, "Image", {0, 0}, {100, 50});
    engine::Text& label = AddLabel(panel, "Label", "Stamina");
    engine::Node& track = UiTestWorld::AddBox(panel, "Track", {0.5F, 0.0F}, {0, 40}, {400, 20});
    engine::RectTransform& handle = *UiTestWorld::AddBox(track, "Handle", {0, 0.5F}, {0, 0}, {20, 20})
                                         .GetComponent<engine::RectTransform>();
    engine::Slider& slider = track.AddComponent<engine::Slider>();
    engine::UiImage& cover = AddImage(over, "Cover", {100, 100}, {50, 50});

    Hud() {
        handle.GetNode().AddComponent<engine::UiImage>();
        // Ties the handle's rectangle to the slider, so that setting the value moves a box that is
        // drawn.
        slider.handleRect.Set(&handle);
        slider.control = "volume";
    }

    // The node's name doubles as the sprite name, which lets a test recognise the quad in the
    // list.
    static engine::UiImage& AddImage(engine::Node& parent, const std::string& name, glm::vec2 at,
                                     glm::vec2 size) {
        engine::Node& node = UiTestWorld::AddBox(parent, name, {0.5F, 0.5F}, at, size);
        auto& image = node.AddComponent<engine::UiImage>();
        image.SetSprite(name);
        return image;
    }
    static engine::Text& AddLabel(engine::Node& parent, const std::string& name, const std::string& text) {
        engine::Node& node = UiTestWorld::AddBox(parent, name, {0.5F, 1.0F}, {0, -30}, {500, 60});
        auto& label = node.AddComponent<engine::Text>();
        label.SetText(text);
        return label;
    }

    // The list as the interface hands it over, and the same state drawn from scratch.
    UiDrawList Retained() { return ui.ui.GetDrawList(); }
    // Marks everything as changed first, so nothing kept from earlier frames can be reused. Call
    // it after taking the list it is compared with, because it forces a redraw and would hide a
    // change that went unnoticed.
    UiDrawList FromScratch() {
        ui.ui.MarkAllChanged();
        return ui.ui.GetDrawList();
    }
};

// The list written out, its texts and sprite names copied: the list itself only points into the
// components, whose strings change in place.
std::string Describe(const UiDrawList& list) {
    // Writes one line for each command and each glyph. The revision is left out on purpose of
    // comparison: a kept list and a rebuilt one may differ in it and still draw the same.
    std::ostringstream out;
    auto vec = [&out](glm::vec2 v) { out << '(' << v.x << ' ' << v.y << ')'; };
    auto colour = [&out](glm::vec4 c) { out << '[' << c.r << ' ' << c.g << ' ' << c.b << ' ' << c.a << ']'; };
    vec(list.screenSize);
    out << '\n';
    for (const auto& command : list.commands) {
        // The kind of command is found by trying each alternative of the variant; one that matches
        // none of the three leaves just its newline.
        if (const auto* quad = std::get_if<DrawQuad>(&command)) {
            out << "quad '" << quad->sprite << "' ";
            vec(quad->min);
            vec(quad->max);
            vec(quad->uvMin);
            vec(quad->uvMax);
            colour(quad->color);
            out << static_cast<int>(quad->radial) << ' ' << quad->fillAmount << ' ' << quad->fillOrigin;
        } else if (const auto* text = std::get_if<engine::DrawText>(&command)) {
            // A text holds no glyphs itself, only the start and length of its run in list.glyphs.
            out << "text '" << text->text << "' " << text->firstGlyph << '+' << text->glyphCount << ' '
                << text->fontSize;
            vec(text->position);
            colour(text->color);
        } else if (const auto* clip = std::get_if<engine::DrawClip>(&command)) {
            out << "clip " << clip->enabled;
            vec(clip->min);
            vec(clip->max);
        }
        out << '\n';
    }
    // Glyphs are written after all commands, in list order, so the runs named above can be
    // followed by index.
    for (const engine::DrawGlyph& glyph : list.glyphs) {
        out << "glyph ";
        vec(glyph.min);
        vec(glyph.max);
        vec(glyph.uvMin);
        colour(glyph.color);
        out << glyph.italic << '\n';
    }
    return out.str();
}

// Compares the written form rather than the structures, so a failure prints the lines that differ.
void ExpectSameDrawing(const UiDrawList& got, const UiDrawList& expected) {
    EXPECT_EQ(Describe(got), Describe(expected)) << "left: the list handed over; right: drawn from scratch";
}

// The change sits before the setup step in each row, although the test runs the setup first. That
// lets rows that need no setup leave it out.
struct ChangeCase {
    const char* name;
    std::function<void(Hud&)> change;
    // What the interface shows first, when it is not the fixture's own.
    std::function<void(Hud&)> before = [](Hud&) {};
};

// GoogleTest finds this overload through the type's namespace and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const ChangeCase& c, std::ostream* out) {
    *out << c.name;
}

class CanvasChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(CanvasChange, TheNextListShowsTheChangeAsAListFromScratchWould) {
    Hud hud;
    GetParam().before(hud);
    const UiDrawList before = hud.Retained();
    // Written out before the change, because the list points into component strings that the
    // change may overwrite.
    const std::string shownBefore = Describe(before);
    GetParam().change(hud);
    const UiDrawList after = hud.Retained();
    // Three separate checks: a new revision proves the list was not simply handed over again, the
    // different description proves the case has a visible effect, and the last compares the result
    // with a full redraw. The full redraw has to come last, since it marks everything as changed.
    EXPECT_NE(after.revision, before.revision) << "the interface handed over its old list";
    EXPECT_NE(Describe(after), shownBefore) << "the case changes nothing that shows";
    ExpectSameDrawing(after, hud.FromScratch());
}

const ChangeCase kChanges[] = {
    {"ImageColour",
     [](Hud& h) {
         h.image.SetColor({1, 0, 0, 1});
     }},
    {"ImageSprite", [](Hud& h) { h.image.SetSprite("other"); }},
    {"ImageFill",
     [](Hud& h) {
         h.image.SetImageType("Filled");
         h.image.SetFillAmount(0.5F);
     }},
    {"Tint",
     [](Hud& h) {
         h.image.SetTint({0.5F, 0.5F, 0.5F, 1});
     }},
    {"LabelText", [](Hud& h) { h.label.SetText("Stamina low"); }},
    {"LabelColour",
     [](Hud& h) {
         h.label.SetColor({0, 1, 0, 1});
     }},
    {"LabelSize", [](Hud& h) { h.label.SetFontSize(20.0F); }},
    {"LabelAlignment", [](Hud& h) { h.label.SetAlignment("LowerRight"); }},
    {"LabelBold", [](Hud& h) { h.label.SetBold(true); }},
    {"GroupFades", [](Hud& h) { h.group.SetAlpha(0.4F); }},
    {"GroupFadesOut", [](Hud& h) { h.group.SetAlpha(0.0F); }},
    {"GroupSwitchedOff", [](Hud& h) { h.group.SetEnabled(false); }, [](Hud& h) { h.group.SetAlpha(0.5F); }},
    {"ImageSwitchedOff", [](Hud& h) { h.image.SetEnabled(false); }},
    {"ParentSwitchedOff", [](Hud& h) { h.panel.SetActive(false); }},
    {"ParentSwitchedOnAgain", [](Hud& h) { h.panel.SetActive(true); },
     [](Hud& h) { h.panel.SetActive(false); }},
    {"ParentMoved",
     [](Hud& h) {
         // Only the panel is touched; the image, label and slider below it must be redrawn in
         // their new places without being changed themselves.
         h.panel.GetComponent<engine::RectTransform>()->SetAnchoredPosition({40, 0});
     }},
    {"ParentResized",
     [](Hud& h) {
         h.panel.GetComponent<engine::RectTransform>()->SetSizeWithCurrentAnchors({300, 200});
     }},
    {"ParentOffset",
     [](Hud& h) {
         h.panel.GetComponent<engine::RectTransform>()->SetOffsetMax({400, 300});
     }},
    {"SliderMovesItsHandle", [](Hud& h) { h.slider.SetValue(0.75F); }},
    {"ImageAddedBelow",
     [](Hud& h) {
         Hud::AddImage(h.panel, "Added", {0, -100}, {10, 10});
     }},
    {"ComponentAddedToAnEmptyNode", [](Hud& h) { h.panel.Find("Empty")->AddComponent<engine::UiImage>(); },
     [](Hud& h) {
         // The node is already there, with nothing to draw, when the first list is taken. The
         // change is then the component alone, not a new node.
         UiTestWorld::AddBox(h.panel, "Empty", {0, 0}, {30, 30}, {10, 10});
     }},
    {"NodeDestroyed",
     [](Hud& h) {
         // The destroy is carried out by the frame that follows, so without that frame the image
         // would still be listed. The fixture's image reference is dead afterwards.
         h.ui.world.Destroy(h.image.GetNode());
         h.ui.Frame();
     }},
    {"NodeMovedToAnotherCanvas", [](Hud& h) { h.image.GetNode().SetParent(&h.over, false); }},
    {"NodeMovedWithinItsCanvas", [](Hud& h) { h.image.GetNode().SetParent(&h.canvas, false); }},
    {"MaskAdded", [](Hud& h) { h.image.GetNode().AddComponent<engine::RectMask>(); }},
    {"NestedCanvasTakesOverABranch", [](Hud& h) { h.track.AddComponent<engine::Canvas>().SetSortOrder(5); }},
    {"CanvasSwitchedOff", [](Hud& h) { h.over.SetActive(false); }},
    {"CanvasesReordered", [](Hud& h) { h.over.GetComponent<engine::Canvas>()->SetSortOrder(-1); }},
    {"ScreenResized",
     [](Hud& h) {
         h.ui.ui.SetScreenSize({1280.0F, 720.0F});
     }},
    {"ReferenceResolution",
     [](Hud& h) {
         h.canvas.GetComponent<engine::Canvas>()->SetReferenceResolution({1280.0F, 720.0F});
     }},
    {"MatchWidthOrHeight",
     [](Hud& h) { h.canvas.GetComponent<engine::Canvas>()->SetMatchWidthOrHeight(1.0F); },
     [](Hud& h) {
         // The fixture's screen is 1920 by 1080. A square one is set up beforehand so that
         // weighing width against height has something to show.
         h.ui.ui.SetScreenSize({1000.0F, 1000.0F});
     }},
    {"ButtonDisabledTintsItsImage",
     [](Hud& h) {
         // Written straight into a field, so the image takes its disabled tint only when the frame
         // below has run.
         h.panel.Find("ok")->GetComponent<engine::Button>()->interactable = false;
         h.ui.Frame();  // the control shows its state in the late frame
     },
     [](Hud& h) {
         UiTestWorld::AddButton(h.panel, "ok", {0, 0});
         // Lets the new button show its normal state before the first list is taken, so the later
         // difference comes from disabling it.
         h.ui.Frame();
     }},
};

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Ui, CanvasChange, ::testing::ValuesIn(kChanges),
                         [](const auto& param) { return std::string(param.param.name); });

// A touch must repeat a value that is already in force; anything else would rightly give a new
// list.
struct SteadyCase {
    const char* name;
    std::function<void(Hud&)> touch;
};

void PrintTo(const SteadyCase& c, std::ostream* out) {
    *out << c.name;
}

// A fixture of its own, because a parameterised suite has one parameter type and these cases are
// SteadyCase.
class SteadyFrame : public ::testing::TestWithParam<SteadyCase> {};

// Game code sets the same values frame after frame (a stamina bar, a fade that ended, a control's
// tint): none of it makes the canvas draw again.
TEST_P(SteadyFrame, SettingWhatIsAlreadySetKeepsTheList) {
    Hud hud;
    // The button brings in a control that works out its tint as frames go by. The frame below lets
    // it settle before the reference list is taken.
    UiTestWorld::AddButton(hud.panel, "ok", {0, 0});
    hud.ui.Frame();
    const UiDrawList first = hud.Retained();
    // Repeated over three frames, so a redraw that is put off to a later frame is caught as well.
    for (int frame = 0; frame < 3; ++frame) {
        GetParam().touch(hud);
        hud.ui.Frame();
        EXPECT_EQ(hud.Retained().revision, first.revision) << "frame " << frame;
    }
}

const SteadyCase kSteady[] = {
    {"NothingTouched", [](Hud&) {}},
    {"SameColour", [](Hud& h) { h.image.SetColor(h.image.GetColor()); }},
    {"SameText", [](Hud& h) { h.label.SetText(std::string("Stamina")); }},
    {"SameAlpha", [](Hud& h) { h.group.SetAlpha(1.0F); }},
    {"SameFill", [](Hud& h) { h.image.SetFillAmount(1.0F); }},
    {"SamePlace",
     [](Hud& h) {
         // The size the fixture gave the panel, so the layout stays as it was.
         h.panel.GetComponent<engine::RectTransform>()->SetSizeWithCurrentAnchors({600, 400});
     }},
    {"SameScreen",
     [](Hud& h) {
         h.ui.ui.SetScreenSize({1920.0F, 1080.0F});
     }},
    {"SameSliderValue", [](Hud& h) { h.slider.SetValue(h.slider.value); }},
    {"ShownAgain", [](Hud& h) { h.panel.SetActive(true); }},
};

INSTANTIATE_TEST_SUITE_P(Ui, SteadyFrame, ::testing::ValuesIn(kSteady),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(CanvasChangeTest, OnlyTheCanvasThatChangedIsDrawnAgainAndTheListKeepsBothInOrder) {
    Hud hud;
    (void)hud.Retained();
    // Nothing on the first canvas is touched, yet its commands must still stand before the cover's
    // in the combined list.
    hud.cover.SetColor({0, 0, 1, 1});
    const UiDrawList& list = hud.ui.ui.GetDrawList();
    // Ends the test on an empty list, as back() below needs at least one command.
    ASSERT_FALSE(list.commands.empty());
    // The cover's canvas sorts last: its quad is the list's last command, blue.
    const auto* last = std::get_if<DrawQuad>(&list.commands.back());
    // A null pointer here means that the last command is not a quad; the test must stop before
    // reading it.
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->sprite, "Cover");
    EXPECT_EQ(last->color, glm::vec4(0, 0, 1, 1));
    ExpectSameDrawing(list, hud.FromScratch());
}

// The lists keep their memory: once a fade has run through, running it again (and the frames when
// nothing changes) allocates nothing.
TEST(CanvasChangeTest, FadingMovingAndSteadyFramesAllocateNothing) {
    Hud hud;
    engine::RectTransform& panel = *hud.panel.GetComponent<engine::RectTransform>();
    std::size_t listed = 0;  // the lists are read, as the renderer would
    // Eleven steps with t from 0 to 1. At step 5, for example, t is 0.5: the group's alpha is 0.5,
    // the tint is (1, 0.5, 0.5, 1) and the panel stands at x 25.
    auto play = [&hud, &panel, &listed] {
        for (int step = 0; step <= 10; ++step) {
            const float t = static_cast<float>(step) / 10.0F;
            hud.group.SetAlpha(t);
            hud.image.SetTint({1.0F, t, t, 1.0F});
            panel.SetAnchoredPosition({t * 50.0F, 0.0F});
            // This call follows three changes and has to draw again; the next one finds nothing
            // changed.
            listed += hud.ui.ui.GetDrawList().commands.size();
            listed += hud.ui.ui.GetDrawList().glyphs.size();  // a steady frame
        }
    };
    // The warm-up run lets the lists grow to the largest size they need. The counted run repeats
    // exactly the same steps, so any allocation in it means memory was not kept.
    play();
    engine::test::AllocationCounter counter;
    counter.Start();
    play();
    EXPECT_EQ(counter.Stop(), 0U) << engine::test::AllocationCounter::Method();
    // Makes sure that the run really had commands or glyphs to go through, as zero allocations for
    // empty lists would prove nothing.
    EXPECT_GT(listed, 0U);
}

TEST(CanvasChangeTest, RevisionsOfTwoInterfacesNeverMeet) {
    // Whatever keeps work done for one list must not take another interface's list for it.
    Hud first;
    Hud second;
    // Both interfaces are built in the same way and asked once each, so revisions counted
    // separately from the same start would come out equal. Zero is ruled out too for a list that
    // has been drawn.
    const std::uint64_t a = first.Retained().revision;
    const std::uint64_t b = second.Retained().revision;
    EXPECT_NE(a, 0U);
    EXPECT_NE(b, 0U);
    EXPECT_NE(a, b);
}

// The hide step finds its nodes by the names "Fader" and "Caption", which the test must have built
// before.
struct InvisibleCase {
    const char* name;
    std::function<void(Hud&)> hide;
};

void PrintTo(const InvisibleCase& c, std::ostream* out) {
    *out << c.name;
}

class NothingInvisible : public ::testing::TestWithParam<InvisibleCase> {};

// A full-screen image faded to nothing costs as many pixels as a visible one: it is not in the list.
TEST_P(NothingInvisible, WhatHasNoAlphaIsNotListed) {
    Hud hud;
    hud.over.SetActive(false);
    engine::Node& fader = UiTestWorld::AddFill(hud.canvas, "Fader");
    engine::UiImage& veil = fader.AddComponent<engine::UiImage>();
    veil.SetSprite("veil");
    Hud::AddLabel(fader, "Caption", "Night one");
    // Opaque at first, so that the veil can only leave the list because of the hide step.
    veil.SetColor({0, 0, 0, 1});
    const UiDrawList shown = hud.Retained();
    GetParam().hide(hud);
    const UiDrawList hidden = hud.Retained();
    // Checks every quad and not only the veil, since nothing else without alpha may be listed
    // either.
    for (const auto& command : hidden.commands) {
        if (const auto* quad = std::get_if<DrawQuad>(&command)) {
            EXPECT_GT(quad->color.a, 0.0F) << quad->sprite;
            EXPECT_NE(quad->sprite, "veil");
        }
    }
    for (const engine::DrawGlyph& glyph : hidden.glyphs) {
        EXPECT_GT(glyph.color.a, 0.0F);
    }
    // The loops above would also pass if the caption had never been drawn. Having fewer glyphs
    // than before shows that it was there and has gone.
    EXPECT_LT(hidden.glyphs.size(), shown.glyphs.size());
}

// Two ways to reach zero alpha: the colour of each component itself, and a group above them whose
// alpha is multiplied into theirs.
const InvisibleCase kInvisible[] = {
    {"ImageAndTextAtAlphaZero",
     [](Hud& h) {
         engine::Node& fader = *h.canvas.Find("Fader");
         fader.GetComponent<engine::UiImage>()->SetColor({0, 0, 0, 0});
         fader.Find("Caption")->GetComponent<engine::Text>()->SetColor({1, 1, 1, 0});
     }},
    {"GroupAtAlphaZero",
     [](Hud& h) {
         engine::Node& fader = *h.canvas.Find("Fader");
         fader.AddComponent<engine::CanvasGroup>().SetAlpha(0.0F);
     }},
};

INSTANTIATE_TEST_SUITE_P(Ui, NothingInvisible, ::testing::ValuesIn(kInvisible),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
