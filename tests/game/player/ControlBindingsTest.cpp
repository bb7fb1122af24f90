// The player's rebindable controls: binds refused on conflict, the stored string read back, damaged
// entries falling back alone, and the action map the bindings make.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/input/InputActions.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"
#include "game/player/ControlBindings.h"
#include "game/player/PlayerActionMap.h"

namespace {

using engine::Binding;
using engine::GamepadButton;
using engine::Key;
using game::ControlBindings;
using Refusal = ControlBindings::Refusal;
using Slot = ControlBindings::Slot;

// One row starts from the default bindings: `control` is offered to `slot`, and the row says how
// Bind must answer.
struct BindCase {
    const char* name;
    Slot slot;
    Binding control;
    Refusal refusal;
    // The slot that already has the control. It is set only in the Taken rows; refusals for the
    // pause controls and for walking with something other than a key name no slot.
    std::optional<Slot> holder;
};

// GoogleTest finds this overload by argument type and prints the row's name in a failure instead
// of its raw bytes.
void PrintTo(const BindCase& c, std::ostream* out) {
    *out << c.name;
}

class Bind : public ::testing::TestWithParam<BindCase> {};

// Each row binds on its own fresh set of defaults, so no row sees what another changed.
TEST_P(Bind, TakesAFreeControlAndRefusesATakenOneChangingNothing) {
    const BindCase& c = GetParam();
    ControlBindings bindings = ControlBindings::Defaults();
    const ControlBindings::BindResult result = bindings.Bind(c.slot, c.control);
    EXPECT_EQ(result.refusal, c.refusal);
    EXPECT_EQ(result.holder, c.holder);
    // A refused bind must leave the whole set equal to the defaults, not just the slot asked for.
    // The checks further down assume the control was taken, so the test stops here.
    if (c.refusal != Refusal::None) {
        EXPECT_EQ(bindings, ControlBindings::Defaults());
        return;
    }
    // The lookup from control back to slot has to agree too. For LeftCtrl offered to Crouch, its
    // own key, the answer is still Crouch and no conflict.
    EXPECT_EQ(bindings.Holder(c.control), c.slot);
    // A key replaces the keyboard's controls, a pad button the pad's; the other device keeps its own.
    const ControlBindings::Controls& now = bindings.Get(c.slot);
    // Held in a named object because `before` may refer into it; calling Get on a temporary could
    // leave that reference dangling.
    const ControlBindings defaults = ControlBindings::Defaults();
    const ControlBindings::Controls& before = defaults.Get(c.slot);
    if (c.control.kind == Binding::Kind::GamepadButton) {
        EXPECT_EQ(now.keys.size(), before.keys.size());
    } else {
        // A new key replaces the slot's whole key list and is not added to it. Binding LeftCtrl to
        // Crouch leaves LeftCtrl alone, so RightCtrl, which also crouches by default, is dropped.
        EXPECT_EQ(now.keys.size(), 1U);
        EXPECT_EQ(now.pad, before.pad);
    }
}

// The rows go from accepted binds to Taken, then the pause controls, then walking, which accepts
// keyboard keys only. The lambda at the end turns row names into test names, so they must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Controls, Bind,
    ::testing::Values(
        BindCase{"AFreeKey", Slot::Sprint, Binding::OfKey(Key::V), Refusal::None, std::nullopt},
        BindCase{"AMouseButton", Slot::Use, Binding::OfMouseButton(engine::MouseButton::Right), Refusal::None,
                 std::nullopt},
        BindCase{"AFreePadButton", Slot::Jump, Binding::OfGamepadButton(GamepadButton::RightShoulder),
                 Refusal::None, std::nullopt},
        BindCase{"ItsOwnSecondKey", Slot::Crouch, Binding::OfKey(Key::LeftCtrl), Refusal::None, std::nullopt},
        BindCase{"AnotherActionsKey", Slot::Jump, Binding::OfKey(Key::E), Refusal::Taken, Slot::Interact},
        BindCase{"AnotherDirectionsArrow", Slot::Back, Binding::OfKey(Key::Up), Refusal::Taken,
                 Slot::Forward},
        BindCase{"AnotherActionsPadButton", Slot::Hint, Binding::OfGamepadButton(GamepadButton::DpadUp),
                 Refusal::Taken, Slot::Slot1},
        BindCase{"Escape", Slot::Hint, Binding::OfKey(Key::Escape), Refusal::TakenByPause, std::nullopt},
        BindCase{"Start", Slot::Use, Binding::OfGamepadButton(GamepadButton::Start), Refusal::TakenByPause,
                 std::nullopt},
        BindCase{"AMouseButtonToWalk", Slot::Left, Binding::OfMouseButton(engine::MouseButton::Left),
                 Refusal::KeysOnly, std::nullopt},
        BindCase{"APadButtonToWalk", Slot::Forward, Binding::OfGamepadButton(GamepadButton::RightStick),
                 Refusal::KeysOnly, std::nullopt}),
    [](const ::testing::TestParamInfo<BindCase>& row) { return std::string(row.param.name); });

TEST(ControlBindings, TheStoredStringReadsBackAsWritten) {
    ControlBindings bindings = ControlBindings::Defaults();
    EXPECT_EQ(ControlBindings::Parse(bindings.ToString()), bindings);
    EXPECT_EQ(ControlBindings::Parse(""), ControlBindings::Defaults());
    // One bind of each kind: key, mouse button and pad button. They are asserted because the text
    // checked below depends on them.
    ASSERT_TRUE(bindings.Bind(Slot::Forward, Binding::OfKey(Key::I)).Bound());
    ASSERT_TRUE(bindings.Bind(Slot::Use, Binding::OfMouseButton(engine::MouseButton::Middle)).Bound());
    ASSERT_TRUE(bindings.Bind(Slot::Drop, Binding::OfGamepadButton(GamepadButton::RightShoulder)).Bound());
    const std::string text = bindings.ToString();
    // An entry is the action's name, its keys joined by plus signs, a bar, then the pad button.
    // Use shows a mouse button standing among the keys while its pad button Y stays; sprint, never
    // rebound, is written out with both default keys.
    EXPECT_NE(text.find("forward=I|"), std::string::npos) << text;
    EXPECT_NE(text.find("use=mouse.middle|Y"), std::string::npos) << text;
    EXPECT_NE(text.find("sprint=LeftShift+RightShift|LS"), std::string::npos) << text;
    EXPECT_EQ(ControlBindings::Parse(text), bindings);
}

// One stored entry among good ones; the slot checked and what it ends with.
struct StoredCase {
    const char* name;
    const char* stored;
    // The slot to look at, which need not be the one the entry names: a stored jump can change
    // what Interact ends with.
    Slot slot;
    // Compared in order as well as in content. An empty list means the slot has no key at all.
    std::vector<Key> keys;
    std::optional<GamepadButton> pad;
};

void PrintTo(const StoredCase& c, std::ostream* out) {
    *out << c.name;
}

class Stored : public ::testing::TestWithParam<StoredCase> {};

TEST_P(Stored, ADamagedEntryFallsBackAloneAndTheOthersKeepTheirs) {
    const StoredCase& c = GetParam();
    const ControlBindings bindings =
        ControlBindings::Parse(std::string("forward=I|;") + c.stored + ";hint=G|RS");
    std::vector<Key> keys;
    for (const Binding& key : bindings.Get(c.slot).keys) {
        keys.push_back(key.key);
    }
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(bindings.Get(c.slot).pad, c.pad);
    // Forward has the Up arrow by default, so a single key here shows that a stored entry replaces
    // the default keys.
    EXPECT_EQ(bindings.Get(Slot::Forward).keys.size(), 1U);
    EXPECT_EQ(bindings.Get(Slot::Forward).keys[0].key, Key::I);
    EXPECT_EQ(bindings.Get(Slot::Hint).pad, GamepadButton::RightStick);
}

// An entry is taken whole or not at all: in "jump=J|Z9" the key is good but the pad button is not,
// so jump returns to Space and does not keep J. An empty key list is no damage: "jump=|A" leaves
// jump on the pad button alone.
INSTANTIATE_TEST_SUITE_P(
    Controls, Stored,
    ::testing::Values(
        StoredCase{"Good", "jump=J|RB", Slot::Jump, {Key::J}, GamepadButton::RightShoulder},
        StoredCase{"NoKeys", "jump=|A", Slot::Jump, {}, GamepadButton::South},
        StoredCase{"UnknownKey", "jump=Nonsense|A", Slot::Jump, {Key::Space}, GamepadButton::South},
        StoredCase{"UnknownPadButton", "jump=J|Z9", Slot::Jump, {Key::Space}, GamepadButton::South},
        StoredCase{"NoBar", "jump=J", Slot::Jump, {Key::Space}, GamepadButton::South},
        StoredCase{"EscapeStored", "use=Escape|Y", Slot::Use, {Key::F}, GamepadButton::North},
        StoredCase{"StartStored", "use=F|Start", Slot::Use, {Key::F}, GamepadButton::North},
        StoredCase{"ARepeatedKey", "use=K+K|Y", Slot::Use, {Key::F}, GamepadButton::North},
        StoredCase{"AMouseButtonToWalk", "back=mouse.left|", Slot::Back, {Key::S, Key::Down}, std::nullopt},
        StoredCase{"AKeyAnEarlierEntryHas", "jump=I|A", Slot::Jump, {Key::Space}, GamepadButton::South},
        // A stored control taken from a default: the default's action gives it up.
        StoredCase{"TakesAnotherDefaultsKey", "jump=E|A", Slot::Interact, {}, GamepadButton::West},
        StoredCase{"AnUnknownAction", "kick=K|", Slot::Jump, {Key::Space}, GamepadButton::South}),
    [](const ::testing::TestParamInfo<StoredCase>& row) { return std::string(row.param.name); });

// The player's action map with the default bindings answers the keys it always did.
TEST(ControlBindings, TheDefaultMapAnswersTheKeysItAlwaysDidAndAReboundOneOnlyItsNewKey) {
    // Declared before the world, which keeps a pointer to it, so it is destroyed after the world.
    engine::InputSystem input;
    engine::World world;
    world.GetServices().input = &input;
    auto& user = world.CreateRoot("Player").AddComponent<engine::InputActions>();
    std::vector<std::string> heard;
    // Sets a handler for each action of the map in place at that moment, so it is called again
    // after every SetActionMap.
    auto listen = [&] {
        for (const auto& action : user.GetActionMap().Actions()) {
            // The handler outlives this loop, so it captures its own copy of the name.
            const std::string name = action.name;
            user.SetHandler(name, [&heard, name](const engine::ActionValue& v) {
                heard.push_back(name + (v.pressed ? " on" : " off"));
            });
        }
    };
    // Press and release each get their own Update, so the two changes arrive in separate frames.
    // The list is cleared first and holds only what this one key caused.
    auto tap = [&](Key key) {
        heard.clear();
        input.KeyDown(key);
        input.Update();
        input.KeyUp(key);
        input.Update();
        return heard;
    };
    user.SetActionMap(game::PlayerActionMap());
    listen();
    EXPECT_EQ(tap(Key::Up), (std::vector<std::string>{"Move on", "Move off"}));
    EXPECT_EQ(tap(Key::RightCtrl), (std::vector<std::string>{"Crouch on", "Crouch off"}));
    // Hint, the slot selection and Escape report the press alone, while Move and Crouch also
    // report the release.
    EXPECT_EQ(tap(Key::H), (std::vector<std::string>{"Hint on"}));
    EXPECT_EQ(tap(Key::Num3), (std::vector<std::string>{"SlotSelect3 on"}));
    EXPECT_EQ(tap(Key::Escape), (std::vector<std::string>{"Escape on"}));

    ControlBindings bindings = ControlBindings::Defaults();
    ASSERT_TRUE(bindings.Bind(Slot::Crouch, Binding::OfKey(Key::X)).Bound());
    ASSERT_TRUE(bindings.Bind(Slot::Back, Binding::OfKey(Key::K)).Bound());
    // The new map goes onto the same component, so the silent keys below also show that nothing of
    // the old map still answers.
    user.SetActionMap(game::PlayerActionMap(bindings));
    listen();
    EXPECT_EQ(tap(Key::C), (std::vector<std::string>{}));
    EXPECT_EQ(tap(Key::LeftCtrl), (std::vector<std::string>{}));
    EXPECT_EQ(tap(Key::X), (std::vector<std::string>{"Crouch on", "Crouch off"}));
    // Back had both S and the Down arrow; binding K took both away.
    EXPECT_EQ(tap(Key::S), (std::vector<std::string>{}));
    EXPECT_EQ(tap(Key::Down), (std::vector<std::string>{}));
    EXPECT_EQ(tap(Key::K), (std::vector<std::string>{"Move on", "Move off"}));
    EXPECT_EQ(tap(Key::Up), (std::vector<std::string>{"Move on", "Move off"}));  // forward keeps its arrow
}

}  // namespace
