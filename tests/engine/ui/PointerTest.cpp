// Presses, drags and releases of pointers; keyboard and gamepad navigation; controls by name.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiTestWorld.h"

namespace {

using engine::PointerEvent;
using engine::UiSystem;
using ui_test::UiTestWorld;

// Writes what reaches it.
class Recorder final : public engine::UiBehaviour,
                       public engine::IPointerDownHandler,
                       public engine::IDragHandler,
                       public engine::IPointerUpHandler {
public:
    void OnPointerDown(const PointerEvent& event) override { log.push_back("down " + Where(event)); }
    void OnDrag(const PointerEvent& event) override { log.push_back("drag " + Where(event)); }
    void OnPointerUp(const PointerEvent& event) override { log.push_back("up " + Where(event)); }
    // Only the x parts are written, cut to whole numbers, so tests using this log have to move
    // pointers along x to see a difference.
    static std::string Where(const PointerEvent& event) {
        return std::to_string(static_cast<int>(event.position.x)) + "," +
               std::to_string(static_cast<int>(event.delta.x));
    }
    std::vector<std::string> log;
};

class Pointers : public ::testing::Test {
protected:
    // The canvas reference is filled from the test world, so that member has to stay declared
    // before it.
    Pointers() : canvas(ui.AddCanvas("Canvas")) {}

    // The counter's address serves both as the place to count and as the callback's key. It stays
    // good while more buttons are added, because a std::map does not move its elements on
    // insertion; a vector or a flat map here would leave the callbacks with dangling pointers.
    int Clicks(engine::Button& button) {
        int* count = &clicks[&button];
        button.onClick.AddWithId(engine::CallbackId::Key(count), [count] { ++*count; });
        return 0;
    }

    engine::InputSystem input;  // outlives the interface that listens to it
    UiTestWorld ui;
    engine::Node& canvas;
    std::map<engine::Button*, int> clicks;
};

// A click needs the press and the release of one pointer on one button. Button a gets one from the
// first pair and one from pointer 2; the press that slid over to b counts for neither button, and
// b's single click is pointer 1's.
TEST_F(Pointers, AClickIsAPressAndAReleaseOverTheSameButton) {
    engine::Button& a = UiTestWorld::AddButton(canvas, "a", {200, 200});
    engine::Button& b = UiTestWorld::AddButton(canvas, "b", {600, 200});
    Clicks(a);
    Clicks(b);
    const glm::vec2 onA = UiTestWorld::Screen({200, 200});
    const glm::vec2 onB = UiTestWorld::Screen({600, 200});

    ui.ui.PointerDown(0, onA);
    EXPECT_TRUE(a.IsPressed());
    ui.ui.PointerUp(0, onA);
    ui.ui.PointerDown(0, onA);
    ui.ui.PointerUp(0, onB);  // slid off before letting go
    // The two presses overlap on purpose. With one shared pressed target instead of one for each
    // pointer, the second press would overwrite the first and a click would be lost.
    ui.ui.PointerDown(1, onB);
    ui.ui.PointerDown(2, onA);  // two fingers at once
    ui.ui.PointerUp(1, onB);
    ui.ui.PointerUp(2, onA);
    EXPECT_EQ(clicks[&a], 2);
    EXPECT_EQ(clicks[&b], 1);
    EXPECT_FALSE(a.IsPressed());

    // The count has to stay at 2: a disabled button ignores a press and release that would
    // otherwise be a full click.
    a.interactable = false;
    ui.ui.PointerDown(0, onA);
    ui.ui.PointerUp(0, onA);
    EXPECT_EQ(clicks[&a], 2);
}

// The target is fixed at the press and kept for that pointer until its release, wherever the
// pointer goes in between.
TEST_F(Pointers, DragsAndTheReleaseGoToWhatThePressFound) {
    engine::Node& area = UiTestWorld::AddBox(canvas, "Area", {0, 0}, {200, 200}, {200, 200});
    area.AddComponent<engine::UiImage>();
    auto& recorder = area.AddComponent<Recorder>();
    // A label on top that does not catch touches, over an image child that does: both lead to the area.
    engine::Node& icon = UiTestWorld::AddBox(area, "Icon", {0.5F, 0.5F}, {0, 0}, {50, 50});
    // The icon lies at the area's centre, right under the press, and has an image but no handler.
    // The press has to climb from it to the parent that does handle it.
    icon.AddComponent<engine::UiImage>();
    UiTestWorld::AddBox(canvas, "Label", {0, 0}, {200, 200}, {300, 300}).AddComponent<engine::Text>();

    ui.ui.PointerDown(3, UiTestWorld::Screen({200, 200}));
    ui.ui.PointerMove(3, UiTestWorld::Screen({900, 200}));  // far outside: still the area's drag
    ui.ui.PointerMove(4, UiTestWorld::Screen({210, 200}));  // another pointer that never pressed
    ui.ui.PointerUp(3, UiTestWorld::Screen({950, 200}));
    // The second number is the movement since that pointer's previous event, not since the press:
    // 0 at the press, 900 - 200 = 700 for the drag, then 950 - 900 = 50 at the release. Pointer 4
    // leaves no entry, since a move without a press has no target to go to.
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"down 200,0", "drag 900,700", "up 950,50"}));
}

TEST_F(Pointers, TopmostTargetsWinAndGroupsThatLetTouchesThroughDo) {
    engine::Button& under = UiTestWorld::AddButton(canvas, "under", {200, 200});
    Clicks(under);
    // Added after the button and filling the canvas, the cover is drawn over it, so its image
    // takes the touch first.
    engine::Node& cover = UiTestWorld::AddFill(canvas, "Cover");
    cover.AddComponent<engine::UiImage>();
    auto& group = cover.AddComponent<engine::CanvasGroup>();
    const glm::vec2 at = UiTestWorld::Screen({200, 200});

    ui.ui.PointerDown(0, at);
    ui.ui.PointerUp(0, at);
    EXPECT_EQ(clicks[&under], 0);
    // Reachability follows the same rule as a real touch, so the covered button is reported as out
    // of reach although it is active and enabled.
    EXPECT_FALSE(ui.ui.IsReachable(under));

    // The cover is still there and still has its image; only its group now lets touches through,
    // so the same press lands on the button beneath.
    group.blocksRaycasts = false;
    ui.ui.PointerDown(0, at);
    ui.ui.PointerUp(0, at);
    EXPECT_EQ(clicks[&under], 1);

    // A canvas of a higher sort order is over this one whatever the order they came in.
    engine::Node& overlay = ui.AddCanvas("Overlay", 3);
    UiTestWorld::AddFill(overlay, "Shade").AddComponent<engine::UiImage>();
    // The cover's group still lets touches through, but the shade belongs to another canvas and
    // has no such group, so the search stops there.
    EXPECT_EQ(ui.ui.Raycast(at).node->GetName(), "Shade");
}

// The pointer still remembers a target when the node is destroyed. The move and the release that
// follow must notice that it is gone instead of calling into freed memory, and the release must
// still clear the pressed state. The recorder is not kept in a variable, because it dies with its
// node.
TEST_F(Pointers, APressedComponentMayGoAwayBeforeTheRelease) {
    engine::Node& area = UiTestWorld::AddBox(canvas, "Area", {0, 0}, {200, 200}, {200, 200});
    area.AddComponent<engine::UiImage>();
    area.AddComponent<Recorder>();
    ui.ui.PointerDown(0, UiTestWorld::Screen({200, 200}));
    ui.world.DestroyImmediate(area);
    ui.ui.PointerMove(0, UiTestWorld::Screen({210, 200}));
    ui.ui.PointerUp(0, UiTestWorld::Screen({210, 200}));
    EXPECT_FALSE(ui.ui.IsPressed(0));
}

TEST_F(Pointers, ASliderTakesItsValueFromWhereItIsPressedAndDragged) {
    engine::Node& node = UiTestWorld::AddBox(canvas, "Slider", {0, 0}, {500, 500}, {400, 40});
    node.AddComponent<engine::UiImage>();
    engine::Node& fill = UiTestWorld::AddFill(node, "Fill");
    auto& slider = node.AddComponent<engine::Slider>();
    slider.minValue = 0.0F;
    slider.maxValue = 10.0F;
    slider.fillRect.Set(fill.GetComponent<engine::RectTransform>());
    std::vector<float> heard;
    slider.onValueChanged.AddWithId(engine::CallbackId::Key(&heard),
                                    [&heard](float v) { heard.push_back(v); });

    // The slider runs from canvas x 300 to 700.
    ui.ui.PointerDown(0, UiTestWorld::Screen({400, 500}));
    ui.ui.PointerMove(0, UiTestWorld::Screen({600, 520}));
    ui.ui.PointerMove(0, UiTestWorld::Screen({900, 520}));
    ui.ui.PointerUp(0, UiTestWorld::Screen({900, 520}));
    // The slider is 400 units wide and its range is 10, so x 400 gives 100 / 400 * 10 = 2.5 and x
    // 600 gives 7.5. At 900 the pointer is past the end and the value is held at 10. The release
    // at the same place changes nothing, so there is no fourth entry.
    EXPECT_EQ(heard, (std::vector<float>{2.5F, 7.5F, 10.0F}));
    EXPECT_FLOAT_EQ(fill.GetComponent<engine::RectTransform>()->GetAnchorMax().x, 1.0F);

    // With whole numbers on, 3.4 is rounded to 3 before it is compared with the old value of 10,
    // so listeners hear the fourth change. The next value rounds to the same 3 and is dropped.
    slider.wholeNumbers = true;
    slider.SetValue(3.4F);
    EXPECT_FLOAT_EQ(slider.GetValue(), 3.0F);
    slider.SetValue(3.2F);  // the same whole number: nothing new to hear
    EXPECT_EQ(heard.size(), 4U);
    // Skipping the listeners must not skip the picture: the fill still moves to 8 / 10 of the
    // width.
    slider.SetValueWithoutNotify(8.0F);
    EXPECT_EQ(heard.size(), 4U);
    EXPECT_FLOAT_EQ(fill.GetComponent<engine::RectTransform>()->GetAnchorMax().x, 0.8F);
}

// The hidden and the disabled button are placed exactly between the others, so that a search by
// distance alone would pick them. From the top at y 700 the disabled one at 600 is passed over for
// the middle, and from there the hidden one at 400 for the bottom, which is also 20 units to the
// side.
TEST_F(Pointers, NavigationSelectsTheNearestControlThatWayAndSubmitPressesIt) {
    engine::Button& top = UiTestWorld::AddButton(canvas, "top", {500, 700});
    engine::Button& middle = UiTestWorld::AddButton(canvas, "middle", {500, 500});
    engine::Button& bottom = UiTestWorld::AddButton(canvas, "bottom", {520, 300});
    engine::Button& hidden = UiTestWorld::AddButton(canvas, "hidden", {500, 400});
    hidden.GetNode().SetActive(false);
    engine::Button& off = UiTestWorld::AddButton(canvas, "off", {500, 600});
    off.interactable = false;
    Clicks(bottom);

    using D = engine::NavigateDirection;
    ui.ui.Navigate(D::Down);  // nothing selected yet: the first control
    EXPECT_EQ(ui.ui.GetSelected(), &top);
    ui.ui.Navigate(D::Down);
    EXPECT_EQ(ui.ui.GetSelected(), &middle);
    ui.ui.Navigate(D::Down);
    EXPECT_EQ(ui.ui.GetSelected(), &bottom);
    EXPECT_TRUE(bottom.IsSelected());
    EXPECT_FALSE(middle.IsSelected());
    // At the end of the column the selection stays where it is: it neither wraps round to the top
    // nor is dropped.
    ui.ui.Navigate(D::Down);  // nothing further down
    EXPECT_EQ(ui.ui.GetSelected(), &bottom);
    ui.ui.Submit();
    EXPECT_EQ(clicks[&bottom], 1);
    ui.ui.Navigate(D::Up);
    EXPECT_EQ(ui.ui.GetSelected(), &middle);

    // A pointer press puts navigation aside.
    ui.ui.PointerDown(0, UiTestWorld::Screen({10, 10}));
    ui.ui.PointerUp(0, UiTestWorld::Screen({10, 10}));
    EXPECT_EQ(ui.ui.GetSelected(), nullptr);

    // Without this switch the same call would select the top button again, as the first one did.
    canvas.GetComponent<engine::Canvas>()->navigable = false;
    ui.ui.Navigate(D::Down);
    EXPECT_EQ(ui.ui.GetSelected(), nullptr);
}

// The button to the right is there as a trap: if Right moved the selection as usual, it would be
// selected. The slider instead keeps the selection and steps by 0.1, from 0.5 up to 0.7 and back
// to 0.6.
TEST_F(Pointers, ASelectedSliderTakesLeftAndRight) {
    engine::Node& node = UiTestWorld::AddBox(canvas, "Slider", {0, 0}, {500, 500}, {400, 40});
    node.AddComponent<engine::UiImage>();
    auto& slider = node.AddComponent<engine::Slider>();
    slider.value = 0.5F;
    UiTestWorld::AddButton(canvas, "right", {900, 500});
    using D = engine::NavigateDirection;
    ui.ui.Navigate(D::Down);
    ASSERT_EQ(ui.ui.GetSelected(), &slider);
    ui.ui.Navigate(D::Right);
    ui.ui.Navigate(D::Right);
    EXPECT_NEAR(slider.GetValue(), 0.7F, 1e-6F);
    ui.ui.Navigate(D::Left);
    EXPECT_NEAR(slider.GetValue(), 0.6F, 1e-6F);
    EXPECT_EQ(ui.ui.GetSelected(), &slider);
}

// The devices are used here instead of calling the interface directly. The mouse gives one click,
// the touch a second, and the locked mouse none. Down then selects the only button and Enter
// presses it for the third.
TEST_F(Pointers, TheInputSystemsPointersAndNavigationReachTheInterface) {
    ui.ui.Listen(input);
    engine::Button& button = UiTestWorld::AddButton(canvas, "b", {200, 200});
    Clicks(button);
    const glm::vec2 at = UiTestWorld::Screen({200, 200});
    input.MouseButtonDown(engine::MouseButton::Left, at);
    input.MouseButtonUp(engine::MouseButton::Left, at);
    input.TouchDown(0, at);
    input.TouchUp(0, at);
    input.SetCursorLocked(true);  // a locked cursor is no pointer
    input.MouseButtonDown(engine::MouseButton::Left, at);
    input.MouseButtonUp(engine::MouseButton::Left, at);
    EXPECT_EQ(clicks[&button], 2);
    input.KeyDown(engine::Key::Down);
    input.KeyDown(engine::Key::Enter);
    EXPECT_EQ(clicks[&button], 3);
}

// One call by name and its expected answer. An empty value means the control is pressed, and a
// value means it is set.
struct NamedCase {
    std::string name;
    std::optional<float> value;
    UiSystem::ControlResult::Kind kind;
    std::string message;
};

// The answers fall into groups: a control that exists but that a click could not reach now is
// refused, an unknown name is missing, and a value given to a button or left out for a slider is
// the wrong kind. The message says which it was.
TEST(NamedControls, ScriptsPressAndSetByNameWhatAClickCouldReach) {
    UiTestWorld ui;
    engine::Node& canvas = ui.AddCanvas("Canvas");
    engine::Button& go = UiTestWorld::AddButton(canvas, "menu.go", {200, 200});
    UiTestWorld::AddButton(canvas, "menu.off", {600, 200}).interactable = false;
    UiTestWorld::AddButton(canvas, "menu.hidden", {900, 200}).GetNode().SetActive(false);
    UiTestWorld::AddButton(canvas, "menu.under", {1200, 200});
    // The image comes after the button and lies over its centre, which makes that button covered
    // while it stays active and enabled.
    UiTestWorld::AddBox(canvas, "Cover", {0, 0}, {1200, 200}, {300, 300}).AddComponent<engine::UiImage>();
    engine::Node& sliderNode = UiTestWorld::AddBox(canvas, "menu.volume", {0, 0}, {500, 600}, {400, 40});
    sliderNode.AddComponent<engine::UiImage>();
    auto& slider = sliderNode.AddComponent<engine::Slider>();
    slider.control = "menu.volume";
    int pressed = 0;
    go.onClick.AddWithId(engine::CallbackId::Key(&pressed), [&pressed] { ++pressed; });

    using Kind = UiSystem::ControlResult::Kind;
    const std::vector<NamedCase> cases{
        {"menu.go", std::nullopt, Kind::Done, ""},
        {"menu.volume", 0.25F, Kind::Done, ""},
        {"menu.off", std::nullopt, Kind::Refused, "'menu.off' is disabled"},
        {"menu.hidden", std::nullopt, Kind::Refused, "'menu.hidden' is not shown"},
        {"menu.under", std::nullopt, Kind::Refused, "'menu.under' is covered by something else"},
        {"menu.nope", std::nullopt, Kind::Missing, "no button or slider is named 'menu.nope'"},
        {"menu.volume", std::nullopt, Kind::WrongKind, "'menu.volume' is a slider: give it a value"},
        {"menu.go", 1.0F, Kind::WrongKind, "'menu.go' is a button: it takes no value"},
    };
    for (const NamedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const UiSystem::ControlResult result = c.value ? ui.ui.SetControlValue(ui.world, c.name, *c.value)
                                                       : ui.ui.PressControl(ui.world, c.name);
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_EQ(result.message, c.message);
    }
    // The cases share one world, so these totals also show that the failing calls had no side
    // effects: the value offered to the button did not press it, and the slider asked for without
    // a value kept its 0.25.
    EXPECT_EQ(pressed, 1);
    EXPECT_FLOAT_EQ(slider.GetValue(), 0.25F);
}

}  // namespace
