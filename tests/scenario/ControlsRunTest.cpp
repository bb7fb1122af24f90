// The Controls page in whole runs of the real game driven through input scripts and device events:
// sprint and crouch held or toggled, rebinding with conflicts refused, the bindings in the next run,
// and a damaged stored binding falling back alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "app/lib/Session.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/ControlSettings.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/player/Player.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerInput.h"
#include "tests/support/SessionFixture.h"

namespace {

using game::ControlBindings;
using game::ControlSettings;
using game::Data;
using game::Game;
using testing_support::SessionFixture;
using testing_support::TempDir;
using Slot = ControlBindings::Slot;

// One frame's length. Most times in the scripts below are multiples of it, so neighbouring lines
// such as 1.4 and 1.45 fall a frame apart.
constexpr double kDt = 0.05;
constexpr const char* kMessage = "UI/ControlsOptions/Message";

// From the main menu to the Controls page.
constexpr const char* kToThePage =
    "0.9 ui menu.settings\n0.95 ui settings.options\n1.0 ui options.controls\n";
// From the page back to the menu and into a new game, played from about 3.9 s on.
constexpr const char* kToPlay =
    "1.4 ui controls.back\n1.45 ui options.back\n1.5 ui settings.back\n1.55 ui menu.new\n";

// A script that does not parse adds a non-fatal failure carrying the parser's message and yields
// an empty script, so the test runs on without input and its later checks may fail as well. Look
// at the parse message first.
engine::InputScript Script(const std::string& text) {
    auto parsed = engine::InputScript::Parse(text, "controls.txt");
    if (const auto* error = std::get_if<engine::ParseError>(&parsed)) {
        ADD_FAILURE() << error->message;
        return {};
    }
    // Moving the variant makes std::get return an rvalue, so the script is moved out instead of
    // copied.
    return std::get<engine::InputScript>(std::move(parsed));
}

// Builds a session whose preferences directory the caller picks. Two sessions given the same
// directory, one after the other, stand for two runs of the game on one machine. Content comes
// from the source tree and textures from the build tree.
std::unique_ptr<app::Session> MakeSession(const std::filesystem::path& prefs) {
    app::SessionConfig config;
    config.contentDir = std::filesystem::path(NS_SOURCE_DIR) / "content";
    config.prefsDir = prefs;
    config.texturesDir = std::filesystem::path(NS_BINARY_DIR) / "assets" / "textures";
    // A fixed locale keeps the machine's own language out of the run; the tests compare English
    // texts.
    config.localeSource = [] { return std::vector<std::string>{"en_US.UTF-8"}; };
    return std::make_unique<app::Session>(config);
}

// Steps whole frames until the run time reaches the target, so a target between two frames is
// overshot by less than kDt. A target already passed runs nothing, which means the calls in a test
// must go forward in time.
void RunUntil(app::Session& session, double runTime) {
    // The small tolerance absorbs rounding in the summed frame times. Without it, a sum a hair
    // below 4.7 would cost one more frame and could let the next script line in before the check.
    while (session.RunTime() < runTime - 1e-9) {
        session.Frame(kDt);
    }
}

// A missing node or text component gives a marker with the path in it, so a comparison fails with
// a readable message instead of dereferencing null.
std::string TextAt(app::Session& session, std::string_view path) {
    const engine::Node* node = session.GetWorld().FindPath(path);
    const engine::Text* text = node != nullptr ? node->GetComponent<engine::Text>() : nullptr;
    return text != nullptr ? text->GetText() : std::string("<none at ") + std::string(path) + ">";
}

// Looks the component up anew on each call, so no reference outlives a session. Call it, and
// Input() below, once the game has a player; neither checks for one.
game::PlayerController& Controller() {
    return *Game::GetInstance()->GetPlayer()->GetNode().GetComponent<game::PlayerController>();
}

game::PlayerInput& Input() {
    return *Game::GetInstance()->GetPlayer()->GetNode().GetComponent<game::PlayerInput>();
}

// Sprint and crouch by keys, held or toggled: the body's height and the sprint at two moments.
struct ModeCase {
    // Becomes the last part of the test's name, so it has to be unique in the suite and made of
    // letters, digits and underscores.
    const char* name;
    const char* page;    // script lines on the Controls page (between 1.0 and 1.4)
    // Lines at 4.0 and 4.1 set up the first check at 4.7, and lines at 4.8 bring about the change
    // seen at 5.4.
    const char* played;  // script lines from 4.0 on
    float heightFirst;   // at 4.7
    bool sprintFirst;
    float heightThen;  // at 5.4
    bool sprintThen;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
// Failures then show the case's name rather than raw bytes.
void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

class HoldOrToggle : public ::testing::TestWithParam<ModeCase> {};

// The script is joined in time order: to the page by 1.0, the mode change at 1.1, back out and
// into a new game from 1.4 to 1.55, then the keys from 4.0. The mode is therefore set before the
// game it is tried in begins.
TEST_P(HoldOrToggle, TheKeysDoWhatTheModeSays) {
    const ModeCase c = GetParam();
    SessionFixture fixture;
    app::Session& session = fixture.Session();
    session.SetInputScript(Script(std::string(kToThePage) + c.page + kToPlay + c.played));
    fixture.Load();
    RunUntil(session, 4.7);
    // Checked before anything else, since a script line that failed would make the heights and
    // sprints below misleading.
    ASSERT_FALSE(session.GetScriptError().has_value()) << session.GetScriptError().value_or("");
    ASSERT_EQ(Game::GetInstance()->GetState(), Game::kPlaying);
    EXPECT_FLOAT_EQ(Controller().GetCharacterHeight(), c.heightFirst);
    EXPECT_EQ(Input().IsSprintingButtonPressed(), c.sprintFirst);
    // Leaves 0.6 s after the input at 4.8, enough for the body to reach its full new height; the
    // exact comparison would fail halfway through standing up.
    RunUntil(session, 5.4);
    EXPECT_FLOAT_EQ(Controller().GetCharacterHeight(), c.heightThen);
    EXPECT_EQ(Input().IsSprintingButtonPressed(), c.sprintThen);
}

// Take HeldCrouchStandsUpAtTheRelease: the press at 1.1 flips crouch from toggle to hold, LeftCtrl
// goes down at 4.0 and the height is 0.75 at 4.7, then the key comes up at 4.8 and the height is
// 2.0 at 5.4. An empty page string keeps the default mode.
INSTANTIATE_TEST_SUITE_P(
    Controls, HoldOrToggle,
    ::testing::Values(
        // Crouch toggles unless set to hold; the camera stays low after the key is let go.
        ModeCase{"ToggledCrouchStaysDownWithoutTheKey", "", "4.0 key C down\n4.1 key C up\n", 0.75F, false,
                 0.75F, false},
        ModeCase{"HeldCrouchStandsUpAtTheRelease", "1.1 ui controls.crouchToggle\n",
                 "4.0 key LeftCtrl down\n4.8 key LeftCtrl up\n", 0.75F, false, 2.0F, false},
        ModeCase{"ToggledCrouchStandsUpToSprint", "",
                 "4.0 key C down\n4.1 key C up\n4.8 key LeftShift down\n4.8 move 0 1\n", 0.75F, false, 2.0F,
                 true},
        // Sprint is held unless set to toggle; a toggled sprint ends when the walk does.
        ModeCase{"HeldSprintEndsAtTheRelease", "",
                 "4.0 move 0 1\n4.0 key LeftShift down\n4.8 key LeftShift up\n", 2.0F, true, 2.0F, false},
        ModeCase{"ToggledSprintLastsUntilTheWalkStops", "1.1 ui controls.sprintToggle\n",
                 "4.0 move 0 1\n4.0 key LeftShift down\n4.1 key LeftShift up\n4.8 move 0 0\n", 2.0F, true,
                 2.0F, false},
        ModeCase{"ToggledSprintEndsAtTheNextPress", "1.1 ui controls.sprintToggle\n",
                 "4.0 move 0 1\n4.0 key RightShift down\n4.1 key RightShift up\n4.8 key RightShift down\n",
                 2.0F, true, 2.0F, false}),
    [](const ::testing::TestParamInfo<ModeCase>& row) { return std::string(row.param.name); });

TEST(ControlsRun, AReboundKeyMovesThePlayerAndTheOldOneDoesNot) {
    SessionFixture fixture;
    app::Session& session = fixture.Session();
    // Rebound from the pause of a running game: W gives way to I for walking forward.
    session.SetInputScript(
        Script("0.9 ui menu.new\n3.4 escape\n3.45 ui pause.options\n3.5 ui options.controls\n"
               "3.55 ui controls.bind.forward\n3.6 key I down\n3.65 key I up\n3.7 ui controls.back\n"
               "3.75 ui options.back\n3.8 ui pause.resume\n3.9 key W down\n4.5 key W up\n4.6 key I down\n"));
    fixture.Load();
    RunUntil(session, 3.72);
    EXPECT_EQ(TextAt(session, kMessage), "Move forward: I");
    // One new key replaces both of the action's default keys, W and Up; the dash stands for no
    // gamepad button.
    EXPECT_EQ(TextAt(session, "UI/ControlsOptions/BindForward/Value"), "I  /  -");
    RunUntil(session, 3.9);
    ASSERT_FALSE(session.GetScriptError().has_value()) << session.GetScriptError().value_or("");
    const glm::vec3 start = Game::GetInstance()->GetPlayer()->GetNode().GetWorldPosition();
    RunUntil(session, 4.55);
    const glm::vec3 afterW = Game::GetInstance()->GetPlayer()->GetNode().GetWorldPosition();
    EXPECT_LT(glm::length(afterW - start), 0.01F);  // W walks no more
    RunUntil(session, 5.2);
    const glm::vec3 afterI = Game::GetInstance()->GetPlayer()->GetNode().GetWorldPosition();
    EXPECT_GT(glm::length(afterI - afterW), 1.0F);
    EXPECT_EQ(Input().moveAmount, glm::vec2(0.0F, 1.0F));
}

// A held crouch let go under something low stays down until the player is out from under it; a key
// held over a crouch the touch button made takes it over, so its release stands the player up.
TEST(ControlsRun, AHeldCrouchLetGoUnderTheLowShelfAndOverATouchCrouch) {
    SessionFixture fixture;
    fixture.Load();
    fixture.Session().StartAtFirstFrame(false);
    ASSERT_TRUE(fixture.FramesUntil([] { return Game::GetInstance()->GetState() == Game::kPlaying; }));
    fixture.Frames(10);
    Data& data = *Data::GetInstance();
    // Crouch toggles by default, and a release would then mean nothing; the hold mode is what this
    // test is about.
    data.GetControls().SetCrouchToggle(data.GetPreferences(), false);
    game::Player& player = *Game::GetInstance()->GetPlayer();
    // The low shelf in the store stands at x 7, its board from z -12.6 to -11.4, 1.05 above the floor.
    player.SetPosition({7.0F, 0.0F, -14.2F});
    // The identity rotation (glm takes w first) makes forward run along +z, from -14.2 towards the
    // shelf.
    player.SetRotation(glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
    fixture.Frames(5);
    Input().OnCrouchAction(true);
    fixture.Frames(25);
    ASSERT_TRUE(Controller().IsCrouching());
    Input().OnMove({0.0F, 1.0F});
    // Past z -12.0 the player is in the middle of the board. At 0.75 high the crouched body fits
    // below 1.05; the standing 2.0 would not.
    ASSERT_TRUE(fixture.FramesUntil([&] { return player.GetNode().GetWorldPosition().z > -12.0F; }, 200));
    Input().OnCrouchAction(false);
    fixture.Frames(2);
    EXPECT_TRUE(Controller().IsCrouching());  // the board is above
    // The move set above is still on, so the player walks out by itself. The height check alone
    // must end the crouch, as no further crouch input is given.
    ASSERT_TRUE(fixture.FramesUntil([] { return !Controller().IsCrouching(); }, 200));
    EXPECT_GT(player.GetNode().GetWorldPosition().z, -11.4F);
    Input().OnMove({0.0F, 0.0F});

    Input().OnCrouch();  // the touch panel's button
    fixture.Frames(25);
    ASSERT_TRUE(Controller().IsCrouching());
    // The crouch is already on, so this press must not switch it off; it only makes the key the
    // holder, and the release below then ends a crouch the key did not start.
    Input().OnCrouchAction(true);
    fixture.Frames(2);
    Input().OnCrouchAction(false);
    fixture.Frames(25);
    EXPECT_FALSE(Controller().IsCrouching());
    EXPECT_FLOAT_EQ(Controller().GetCharacterHeight(), 2.0F);
}

// A control another action holds is refused with a message naming that action; nothing changes.
struct ConflictCase {
    const char* name;
    // A script line without its time; the test puts it at 1.2.
    const char* press;  // the control pressed after choosing to rebind jump
    const char* message;
};

void PrintTo(const ConflictCase& c, std::ostream* out) {
    *out << c.name;
}

class ConflictingBind : public ::testing::TestWithParam<ConflictCase> {};

// Choosing jump at 1.05 puts up the prompt, and the press at 1.2 replaces it with the refusal. The
// prompt is checked first, so a rebind that never started cannot pass for a refused one.
TEST_P(ConflictingBind, IsRefusedNamingTheActionThatHasIt) {
    const ConflictCase c = GetParam();
    SessionFixture fixture;
    app::Session& session = fixture.Session();
    session.SetInputScript(
        Script(std::string(kToThePage) + "1.05 ui controls.bind.jump\n1.2 " + c.press + "\n"));
    fixture.Load();
    RunUntil(session, 1.06);
    EXPECT_EQ(TextAt(session, kMessage), "Press a key or button for Jump");
    RunUntil(session, 1.25);
    ASSERT_FALSE(session.GetScriptError().has_value()) << session.GetScriptError().value_or("");
    EXPECT_EQ(TextAt(session, kMessage), c.message);
    const ControlSettings& controls = Data::GetInstance()->GetControls();
    // Compares the whole set, so neither jump nor the action that holds the control may have lost
    // anything.
    EXPECT_EQ(controls.GetBindings(), ControlBindings::Defaults());
    EXPECT_EQ(TextAt(session, "UI/ControlsOptions/BindJump/Value"), "Space  /  Pad A");
    // Matters most for the Escape and Start rows: while a rebind waits, they count as the pressed
    // control and do not close the page.
    EXPECT_TRUE(session.GetWorld().FindPath("UI/ControlsOptions")->IsActiveSelf());  // still on the page
}

// The rows cover both devices. Up is the second of forward's two keys, so a conflict has to be
// found beyond an action's first key.
INSTANTIATE_TEST_SUITE_P(
    Controls, ConflictingBind,
    ::testing::Values(
        ConflictCase{"AnotherActionsKey", "key E down", "E is already bound to Interact"},
        ConflictCase{"AWalkingKey", "key Up down", "Up is already bound to Move forward"},
        ConflictCase{"AnotherActionsPadButton", "pad B down", "Pad B is already bound to Crouch"},
        ConflictCase{"ThePausesEscape", "key Escape down", "Escape is already bound to Pause"},
        ConflictCase{"ThePausesStart", "pad Start down", "Pad Start is already bound to Pause"}),
    [](const ::testing::TestParamInfo<ConflictCase>& row) { return std::string(row.param.name); });

// The first session changes the settings through the page and ends with its block; the file is
// then read directly, and a second session loads from the same directory.
TEST(ControlsRun, BindingsAndModesComeBackInTheNextRun) {
    TempDir prefs("nightshift-prefs");
    {
        auto session = MakeSession(prefs.Path());
        // Sprint is rebound twice, once by key and once by pad. The second must leave the first in
        // place, since each device has its own side of a binding. Both mode switches are pressed
        // once, which turns each default around.
        session->SetInputScript(Script(std::string(kToThePage) +
                                       "1.05 ui controls.bind.sprint\n1.1 key V down\n1.15 key V up\n"
                                       "1.2 ui controls.bind.sprint\n1.25 pad RB down\n1.3 pad RB up\n"
                                       "1.35 ui controls.sprintToggle\n1.4 ui controls.crouchToggle\n"));
        session->LoadFirstScene();
        RunUntil(*session, 1.45);
        ASSERT_FALSE(session->GetScriptError().has_value()) << session->GetScriptError().value_or("");
    }
    const nlohmann::json saved = nlohmann::json::parse(std::ifstream(prefs.Path() / "prefs.json"));
    EXPECT_EQ(saved["ints"][ControlSettings::Keys::SPRINT_TOGGLE], 1);
    EXPECT_EQ(saved["ints"][ControlSettings::Keys::CROUCH_TOGGLE], 0);
    // Only the entry's presence is checked here; its content is proved by the second session
    // reading it back.
    ASSERT_TRUE(saved["strings"].contains(ControlSettings::Keys::BINDINGS));

    auto session = MakeSession(prefs.Path());
    // Opens the page without changing anything, so the labels checked below come from the stored
    // values.
    session->SetInputScript(Script(kToThePage));
    session->LoadFirstScene();
    RunUntil(*session, 1.05);
    const ControlSettings& controls = Data::GetInstance()->GetControls();
    EXPECT_TRUE(controls.IsSprintToggle());
    EXPECT_FALSE(controls.IsCrouchToggle());
    ControlBindings expected = ControlBindings::Defaults();
    // Binding V replaces both Shift keys, and binding RB then leaves V alone, giving "V  /  Pad
    // RB".
    expected.Bind(Slot::Sprint, engine::Binding::OfKey(engine::Key::V));
    expected.Bind(Slot::Sprint, engine::Binding::OfGamepadButton(engine::GamepadButton::RightShoulder));
    EXPECT_EQ(controls.GetBindings(), expected);
    EXPECT_EQ(TextAt(*session, "UI/ControlsOptions/BindSprint/Value"), "V  /  Pad RB");
    EXPECT_EQ(TextAt(*session, "UI/ControlsOptions/SprintMode/Value"), "Toggle");
    EXPECT_EQ(TextAt(*session, "UI/ControlsOptions/CrouchMode/Value"), "Hold");
}

TEST(ControlsRun, ADamagedStoredEntryFallsBackAloneAndResetRestoresEveryDefault) {
    TempDir prefs("nightshift-prefs");
    // Each entry reads as keys, a bar, then the gamepad button, with nothing after the bar for
    // none. Forward is sound, sprint names an unknown key, and jump and interact both claim J,
    // where the earlier entry wins.
    const nlohmann::json file = {
        {"strings",
         {{Data::Constants::Settings::LANGUAGE, "en"},
          {ControlSettings::Keys::BINDINGS, "forward=I|;sprint=Nonsense|LS;jump=J|Y;interact=J|X"}}},
        {"ints", {{ControlSettings::Keys::SPRINT_TOGGLE, 1}, {ControlSettings::Keys::CROUCH_TOGGLE, 7}}}};
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // session is made.
    std::ofstream(prefs.Path() / "prefs.json") << file.dump();

    auto session = MakeSession(prefs.Path());
    session->SetInputScript(Script(std::string(kToThePage) + "1.1 ui controls.reset\n"));
    session->LoadFirstScene();
    // Stops before the reset at 1.1, so these checks see what loading made of the file; those
    // after 1.15 see the reset.
    RunUntil(*session, 1.05);
    const ControlSettings& controls = Data::GetInstance()->GetControls();
    EXPECT_TRUE(controls.IsSprintToggle());  // kept
    EXPECT_TRUE(controls.IsCrouchToggle());  // 7 is no switch: its default
    EXPECT_EQ(TextAt(*session, "UI/ControlsOptions/BindForward/Value"), "I  /  -");
    EXPECT_EQ(TextAt(*session, "UI/ControlsOptions/BindSprint/Value"), "LeftShift, RightShift  /  Pad LS");
    // Jump took Y from use (use's own entry is not stored, so it is use's default that gives way).
    EXPECT_EQ(TextAt(*session, "UI/ControlsOptions/BindJump/Value"), "J  /  Pad Y");
    // Interact's J is jump's: interact falls back to its default.
    EXPECT_EQ(TextAt(*session, "UI/ControlsOptions/BindInteract/Value"), "E  /  Pad X");
    RunUntil(*session, 1.15);
    EXPECT_EQ(controls.GetBindings(), ControlBindings::Defaults());
    EXPECT_EQ(TextAt(*session, "UI/ControlsOptions/BindForward/Value"), "W, Up  /  -");
}

// Moves through the page as a gamepad would, first down the left column step by step, then by
// asking for each control whether navigation can reach it.
TEST(ControlsRun, EveryControlIsReachableAndTheGamepadWalksTheColumns) {
    SessionFixture fixture;
    app::Session& session = fixture.Session();
    session.SetInputScript(Script("0.9 ui menu.settings\n0.95 ui settings.options\n"));
    fixture.Load();
    RunUntil(session, 1.0);
    engine::UiSystem& ui = session.GetUi();
    // The Options panel's button: left of its Back.
    const engine::Selectable* back = engine::UiSystem::FindControl(session.GetWorld(), "options.back");
    ASSERT_NE(back, nullptr);
    ui.Navigate(engine::NavigateDirection::Down);
    // Goes down until Back is selected, and stops if the selection is lost, which the check after
    // the next step would then report.
    while (ui.GetSelected() != nullptr && ui.GetSelected() != back) {
        ui.Navigate(engine::NavigateDirection::Down);
    }
    ui.Navigate(engine::NavigateDirection::Left);
    ASSERT_NE(ui.GetSelected(), nullptr);
    EXPECT_EQ(ui.GetSelected()->control, "options.controls");
    ui.Submit();
    ASSERT_TRUE(session.GetWorld().FindPath("UI/ControlsOptions")->IsActiveSelf());

    std::vector<std::string> left;
    ui.Navigate(engine::NavigateDirection::Down);
    // Ten steps for ten expected names: each Down has to land on a new control for the list to
    // match.
    for (int step = 0; step < 10 && ui.GetSelected() != nullptr; ++step) {
        // A Down that stays on the same control is not listed twice, so a column that ends early
        // shows up as a shorter list.
        if (left.empty() || left.back() != ui.GetSelected()->control) {
            left.push_back(ui.GetSelected()->control);
        }
        ui.Navigate(engine::NavigateDirection::Down);
    }
    EXPECT_EQ(left,
              (std::vector<std::string>{"controls.sprintToggle", "controls.crouchToggle",
                                        "controls.bind.forward", "controls.bind.back", "controls.bind.left",
                                        "controls.bind.right", "controls.bind.sprint", "controls.bind.crouch",
                                        "controls.bind.jump", "controls.reset"}));
    std::vector<std::string> names{"controls.sprintToggle", "controls.crouchToggle", "controls.reset",
                                   "controls.back"};
    // Names are built from the slots themselves, so a newly added slot is looked for on the page
    // without a change here. Slots must be numbered from 0 without gaps.
    for (std::size_t i = 0; i < ControlBindings::kSlotCount; ++i) {
        names.push_back("controls.bind." + std::string(ControlBindings::Name(static_cast<Slot>(i))));
    }
    for (const std::string& name : names) {
        const engine::Selectable* control = engine::UiSystem::FindControl(session.GetWorld(), name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_TRUE(ui.IsReachable(*control)) << name;
    }
    // Back by a press, as a finger or the mouse gives it.
    EXPECT_EQ(ui.PressControl(session.GetWorld(), "controls.back").kind,
              engine::UiSystem::ControlResult::Kind::Done);
    EXPECT_FALSE(session.GetWorld().FindPath("UI/ControlsOptions")->IsActiveSelf());
    EXPECT_TRUE(session.GetWorld().FindPath("UI/Options")->IsActiveSelf());
}

}  // namespace
