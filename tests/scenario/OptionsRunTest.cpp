// The Options panel in whole runs of the real game driven through input scripts: each option changes
// what it says in play, the values come back in the next run, and a damaged stored value falls back to
// its default alone.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "app/lib/Session.h"
#include "engine/input/InputScript.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/player/Player.h"
#include "game/player/PlayerController.h"
#include "tests/support/SessionFixture.h"

namespace {

using game::Data;
using game::Game;
using testing_support::SessionFixture;
using testing_support::TempDir;
using Options = Data::Constants::Options;

// Twenty frames a second of run time. The times in the scripts below are multiples of this step,
// and the checks are placed between them, so a coarser step could run past a check's moment and
// play the next action too early.
constexpr double kDt = 0.05;

// Parse yields either a script or an error. ADD_FAILURE marks the test failed without ending it,
// so on an error the caller carries on with an empty script; returning early also keeps std::get
// below from throwing on a variant that holds the error.
engine::InputScript Script(const std::string& text) {
    auto parsed = engine::InputScript::Parse(text, "options.txt");
    if (const auto* error = std::get_if<engine::ParseError>(&parsed)) {
        ADD_FAILURE() << error;
        return {};
    }
    return std::get<engine::InputScript>(std::move(parsed));
}

// A session of the real game on the real content whose preferences live in `prefs`.
std::unique_ptr<app::Session> MakeSession(const std::filesystem::path& prefs) {
    // The content is read from the source tree and the textures from the build tree, so both must
    // exist before these tests run.
    app::SessionConfig config;
    config.contentDir = std::filesystem::path(NS_SOURCE_DIR) / "content";
    config.prefsDir = prefs;
    config.texturesDir = std::filesystem::path(NS_BINARY_DIR) / "assets" / "textures";
    // A fixed locale, so the starting language does not depend on the machine the test runs on.
    config.localeSource = [] { return std::vector<std::string>{"en_US.UTF-8"}; };
    return std::make_unique<app::Session>(config);
}

// Runs whole frames, so it stops at the first frame end at or after runTime: with steps of 0.05,
// asking for 3.72 ends at 3.75. The 1e-9 absorbs rounding in the summed time; without it a sum
// just short of 1.05 would cost one frame more and might play the next action of the script.
void RunUntil(app::Session& session, double runTime) {
    while (session.RunTime() < runTime - 1e-9) {
        session.Frame(kDt);
    }
}

// A missing node or a node without a Text gives a marker holding the path instead of a null
// dereference, so the failed comparison itself says which path was wrong.
std::string TextAt(app::Session& session, std::string_view path) {
    const engine::Node* node = session.GetWorld().FindPath(path);
    const engine::Text* text = node != nullptr ? node->GetComponent<engine::Text>() : nullptr;
    return text != nullptr ? text->GetText() : std::string("<none at ") + std::string(path) + ">";
}

// Gives -1 when the control is missing or is no slider. None of the values expected here is
// negative, so a lost slider cannot pass for one that stands at 0, as the shake slider does after
// being turned off.
float SliderValue(app::Session& session, std::string_view name) {
    const auto* slider =
        dynamic_cast<engine::Slider*>(engine::UiSystem::FindControl(session.GetWorld(), name));
    return slider != nullptr ? slider->GetValue() : -1.0F;
}

// One option set from the pause of a running game, then a look down and a walk.
struct ViewCase {
    const char* name;
    const char* options;  // script lines between opening and closing the panel
    float fieldOfView;    // of the camera in play
    // Multiplied by 3.0 in the test: 30 pixels of look turn the pitch by 3.
    float pitchSign;      // the look down (+30 pixels) pitches down (+1) or up (-1)
    bool cameraBobs;      // the camera moves off its target while walking
    bool shakes;          // a shake of the view reaches the camera
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter in its
// messages, so it has to stay in the namespace of ViewCase.
void PrintTo(const ViewCase& c, std::ostream* out) {
    *out << c.name;
}

class OptionsInPlay : public ::testing::TestWithParam<ViewCase> {};

TEST_P(OptionsInPlay, TheOptionChangesTheViewAtOnce) {
    const ViewCase c = GetParam();
    SessionFixture fixture;
    app::Session& session = fixture.Session();
    // The order matters: the game is started, paused, and the panel opened at 3.45; the case's own
    // line comes at 3.5, before the panel closes at 3.6 and play resumes at 3.65. An option line
    // must therefore fall between 3.45 and 3.6 and end in a newline, or it would run into the line
    // after it. The look and the walk come only after resuming.
    session.SetInputScript(Script(std::string("0.9 ui menu.new\n3.4 escape\n3.45 ui pause.options\n") +
                                  c.options +
                                  "3.6 ui options.back\n3.65 ui pause.resume\n3.7 look 0 30\n"
                                  "3.75 move 0 1\n"));
    fixture.Load();
    RunUntil(session, 3.72);
    // Checked before anything else, because after a script error the option may never have been
    // set and the checks below would mislead.
    ASSERT_FALSE(session.GetScriptError().has_value()) << session.GetScriptError().value_or("");
    game::Player& player = *Game::GetInstance()->GetPlayer();
    game::PlayerController& controller = *player.GetNode().GetComponent<game::PlayerController>();
    engine::CameraRig& rig = *controller.GetCamera();
    EXPECT_FLOAT_EQ(rig.GetFieldOfView(), c.fieldOfView);
    // The rig's own value is not enough: the camera component it drives must have received it too.
    EXPECT_FLOAT_EQ(rig.GetNode().GetComponent<engine::Camera>()->GetFieldOfView(), c.fieldOfView);
    EXPECT_NEAR(controller.GetPitch(), c.pitchSign * 3.0F, 1e-4F);

    float largestOffset = 0.0F;
    // Twelve frames are 0.6 s of walking. The bob swings, so a single frame could catch it near
    // zero; the largest offset of position or rotation over the whole stretch is kept instead.
    for (int frame = 0; frame < 12; ++frame) {  // walking, past the start of the bob
        session.Frame(kDt);
        largestOffset = std::max(
            {largestOffset, glm::length(rig.GetPositionOffset()), glm::length(rig.GetRotationOffset())});
    }
    // Guards the case without bob: a player who stood still would show no offset either, and the
    // check would prove nothing.
    EXPECT_GT(controller.GetSpeed(), 1.0F);  // walking indeed
    if (c.cameraBobs) {
        EXPECT_GT(largestOffset, 1e-3F);
    } else {
        // Exactly zero, not merely small: a scale of 0 has to remove the bob altogether.
        EXPECT_EQ(largestOffset, 0.0F);
    }
    // The shake comes after the offsets were measured, so it cannot be mistaken for bob. With the
    // shake option at 0 the rig must not even hold an impulse.
    player.Shake(1.0F, 0.5F);
    EXPECT_EQ(rig.ActiveImpulses(), c.shakes ? 1U : 0U);
}

// Each row after Defaults changes one option and differs from Defaults in the one expected column
// that belongs to it, so an option that disturbs another shows up. The names become part of the
// test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionsInPlay,
    ::testing::Values(ViewCase{"Defaults", "", 60.0F, 1.0F, true, true},
                      ViewCase{"WideFieldOfView", "3.5 ui options.fov 95\n", 95.0F, 1.0F, true, true},
                      ViewCase{"InvertedLook", "3.5 ui options.invert\n", 60.0F, -1.0F, true, true},
                      ViewCase{"NoHeadBob", "3.5 ui options.headbob 0\n", 60.0F, 1.0F, false, true},
                      ViewCase{"NoShake", "3.5 ui options.shake 0\n", 60.0F, 1.0F, true, false}),
    [](const ::testing::TestParamInfo<ViewCase>& row) { return std::string(row.param.name); });

TEST(OptionsRun, TheLanguageChosenChangesTheTextsAtOnce) {
    SessionFixture fixture;
    app::Session& session = fixture.Session();
    session.SetInputScript(
        Script("0.9 ui menu.settings\n1.0 ui settings.options\n1.1 ui options.language.ru\n"
               "1.3 ui options.language.en\n"));
    fixture.Load();
    // Before the first language press at 1.1: the English texts are the baseline for the change.
    RunUntil(session, 1.05);
    EXPECT_EQ(TextAt(session, "UI/Options/Title"), "Options");
    EXPECT_EQ(TextAt(session, "UI/Options/Invert/Value"), "Off");
    // Between the press of Russian at 1.1 and that of English at 1.3. The panel is not reopened in
    // between, so texts already on screen have to change in place.
    RunUntil(session, 1.15);
    EXPECT_EQ(TextAt(session, "UI/Options/Title"), "Параметры");
    EXPECT_EQ(TextAt(session, "UI/Options/Invert/Value"), "Выкл.");
    EXPECT_EQ(TextAt(session, "UI/Settings/Title"), "Настройки");  // the panel beneath as well
    EXPECT_EQ(TextAt(session, "UI/MainMenu/NewGame/Label"), "Новая игра");
    EXPECT_EQ(session.GetWorld().GetPreferences().GetString(Data::Constants::Settings::LANGUAGE), "ru");
    RunUntil(session, 1.35);
    EXPECT_EQ(TextAt(session, "UI/Options/Title"), "Options");
    EXPECT_EQ(TextAt(session, "UI/MainMenu/NewGame/Label"), "New game");
}

TEST(OptionsRun, BackReturnsToThePanelItWasOpenedFrom) {
    SessionFixture fixture;
    app::Session& session = fixture.Session();
    session.SetInputScript(
        Script("0.9 ui menu.settings\n1.0 ui settings.options\n1.2 ui options.back\n"
               "1.3 ui settings.back\n1.4 ui menu.new\n4.0 escape\n4.1 ui pause.options\n"
               "4.3 ui options.back\n"));
    fixture.Load();
    // A path that finds no node counts as not shown, so each panel expected to be gone is also
    // checked as shown at some other moment.
    auto shown = [&session](std::string_view path) {
        const engine::Node* node = session.GetWorld().FindPath(path);
        return node != nullptr && node->IsActiveSelf();
    };
    engine::UiSystem& ui = session.GetUi();
    RunUntil(session, 1.1);
    EXPECT_TRUE(shown("UI/Options"));
    // Pressed directly instead of through the script, so that the result can be read. The refusal
    // also matters for what follows: Settings must still be open at 1.25.
    EXPECT_EQ(ui.PressControl(session.GetWorld(), "settings.back").kind,
              engine::UiSystem::ControlResult::Kind::Refused);  // under the options
    // After the options' back at 1.2 and before the settings' back at 1.3, the only stretch in
    // which Settings should stand alone.
    RunUntil(session, 1.25);
    EXPECT_FALSE(shown("UI/Options"));
    EXPECT_TRUE(shown("UI/Settings"));
    // The second round opens the same panel from the pause at 4.1, so back must now lead to the
    // pause and not to Settings, where it led before.
    RunUntil(session, 4.2);
    EXPECT_TRUE(shown("UI/Options"));
    EXPECT_TRUE(shown("UI/Pause"));
    RunUntil(session, 4.35);
    EXPECT_FALSE(shown("UI/Options"));
    EXPECT_TRUE(shown("UI/Pause"));
    EXPECT_FLOAT_EQ(session.GetWorld().GetTimeScale(), 0.0F);  // still paused
    EXPECT_FALSE(session.GetScriptError().has_value());
}

TEST(OptionsRun, TheGamepadReachesEveryControlInOrder) {
    SessionFixture fixture;
    app::Session& session = fixture.Session();
    session.SetInputScript(Script("0.9 ui menu.settings\n1.0 ui settings.options\n"));
    fixture.Load();
    RunUntil(session, 1.1);
    engine::UiSystem& ui = session.GetUi();
    std::vector<std::string> visited;
    ui.Navigate(engine::NavigateDirection::Down);  // selects the first
    // Each step records the selection and then moves down, so the seventh Down is pressed with
    // options.back selected. The Up after the loop has to arrive at English for Right to give
    // Russian.
    for (int step = 0; step < 7; ++step) {
        const engine::Selectable* selected = ui.GetSelected();
        ASSERT_NE(selected, nullptr);
        visited.push_back(selected->control);
        ui.Navigate(engine::NavigateDirection::Down);
    }
    EXPECT_EQ(visited,
              (std::vector<std::string>{"options.fov", "options.headbob", "options.shake", "options.invert",
                                        "options.vibration", "options.language.en", "options.back"}));
    // Right from English is Russian; every control is reachable by a press at its centre.
    ui.Navigate(engine::NavigateDirection::Up);
    ui.Navigate(engine::NavigateDirection::Right);
    ASSERT_NE(ui.GetSelected(), nullptr);
    EXPECT_EQ(ui.GetSelected()->control, "options.language.ru");
    for (const char* name :
         {"options.fov", "options.headbob", "options.shake", "options.invert", "options.vibration",
          "options.language.en", "options.language.ru", "options.back"}) {
        const engine::Selectable* control = engine::UiSystem::FindControl(session.GetWorld(), name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_TRUE(ui.IsReachable(*control)) << name;
    }
}

TEST(OptionsRun, TheChosenOptionsComeBackInTheNextRun) {
    TempDir prefs("nightshift-prefs");
    {
        // The block ends the first session before the file is read and the second session is made,
        // so the two runs share the preferences folder and are never alive together.
        auto session = MakeSession(prefs.Path());
        // Invert and vibration are toggles, pressed once each: invert goes from off to on,
        // vibration from on to off. Every value set here differs from its default, so a default
        // cannot pass for a stored value.
        session->SetInputScript(
            Script("0.9 ui menu.settings\n1.0 ui settings.options\n1.05 ui options.fov 80\n1.1 ui "
                   "options.headbob 0.25\n"
                   "1.15 ui options.shake 0\n1.2 ui options.invert\n1.25 ui options.vibration\n"
                   "1.3 ui options.language.ru\n"));
        session->LoadFirstScene();
        RunUntil(*session, 1.4);
        ASSERT_FALSE(session->GetScriptError().has_value()) << session->GetScriptError().value_or("");
    }
    // A missing or damaged file makes parse throw, which fails the test here.
    const nlohmann::json saved = nlohmann::json::parse(std::ifstream(prefs.Path() / "prefs.json"));
    EXPECT_FLOAT_EQ(saved["floats"][Options::FIELD_OF_VIEW].get<float>(), 80.0F);
    EXPECT_EQ(saved["ints"][Options::INVERT_LOOK], 1);
    EXPECT_EQ(saved["ints"][Data::Constants::Settings::VIBRATION_ENABLED], 0);  // its own key, as before

    auto session = MakeSession(prefs.Path());
    // This script only opens the panel and sets nothing, so whatever is read below comes from the
    // stored preferences.
    session->SetInputScript(Script("0.9 ui menu.settings\n1.0 ui settings.options\n"));
    session->LoadFirstScene();
    RunUntil(*session, 1.1);
    const Data& data = *Data::GetInstance();
    EXPECT_FLOAT_EQ(data.GetFieldOfView(), 80.0F);
    EXPECT_FLOAT_EQ(data.GetHeadBobScale(), 0.25F);
    EXPECT_FLOAT_EQ(data.GetCameraShakeScale(), 0.0F);
    EXPECT_TRUE(data.IsLookInverted());
    EXPECT_FALSE(data.IsVibrationEnabled());
    // The stored flag must also have reached the switch the game itself uses for vibration, not
    // only Data.
    EXPECT_FALSE(Game::Vibration::IsEnabled());
    EXPECT_EQ(data.GetLanguage(), "ru");
    // The panel shows what is stored.
    EXPECT_FLOAT_EQ(SliderValue(*session, "options.fov"), 80.0F);
    EXPECT_FLOAT_EQ(SliderValue(*session, "options.headbob"), 0.25F);
    EXPECT_FLOAT_EQ(SliderValue(*session, "options.shake"), 0.0F);
    EXPECT_EQ(TextAt(*session, "UI/Options/FieldOfViewValue"), "80");
    EXPECT_EQ(TextAt(*session, "UI/Options/Invert/Value"), "Вкл.");
    EXPECT_EQ(TextAt(*session, "UI/Options/Vibration/Value"), "Выкл.");
    EXPECT_EQ(TextAt(*session, "UI/Options/Title"), "Параметры");
}

// prefs.json with one damaged option among sound ones: that option alone takes its default.
struct DamagedCase {
    const char* name;
    const char* section;  // "floats" or "ints"
    const char* key;
    // Kept as JSON so that a row can store the wrong type, such as a word where a number belongs.
    nlohmann::json stored;
    float fieldOfView;
    float headBob;
    float shake;
    bool inverted;
};

void PrintTo(const DamagedCase& c, std::ostream* out) {
    *out << c.name;
}

class DamagedOption : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedOption, FallsBackToItsDefaultAlone) {
    const DamagedCase c = GetParam();
    TempDir prefs("nightshift-prefs");
    // The sound values differ from the defaults the rows expect: 90 against 60, 0.5 and 0.25
    // against 1, inverted against not. If one damaged value reset its neighbours as well, their
    // columns would show it.
    nlohmann::json file = {{"strings", {{Data::Constants::Settings::LANGUAGE, "en"}}},
                           {"ints", {{Options::INVERT_LOOK, 1}, {Data::Constants::Settings::DIFFICULTY, 2}}},
                           {"floats",
                            {{Options::FIELD_OF_VIEW, 90.0},
                             {Options::HEAD_BOB_SCALE, 0.5},
                             {Options::CAMERA_SHAKE_SCALE, 0.25},
                             {Data::Constants::Settings::MUSIC_VOLUME_VALUE, 0.75}}}};
    // The key is already in the section, so this replaces one value and leaves the rest of the
    // file as built above.
    file[c.section][c.key] = c.stored;
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the session reads it.
    std::ofstream(prefs.Path() / "prefs.json") << file.dump();

    auto session = MakeSession(prefs.Path());
    session->LoadFirstScene();
    const Data& data = *Data::GetInstance();
    EXPECT_FLOAT_EQ(data.GetFieldOfView(), c.fieldOfView);
    EXPECT_FLOAT_EQ(data.GetHeadBobScale(), c.headBob);
    EXPECT_FLOAT_EQ(data.GetCameraShakeScale(), c.shake);
    EXPECT_EQ(data.IsLookInverted(), c.inverted);
    // Neither this nor the music volume is damaged in any row; they show that the file as a whole
    // was kept.
    EXPECT_EQ(data.GetDifficulty(), 2);
    EXPECT_FLOAT_EQ(data.GetMusicVolume(), 0.75F);
}

// A value out of range gives the default, not the nearest bound: a shake of -0.5 comes back as 1,
// not 0, and a field of view of 500 as 60. The same holds for the flag: 7 is not taken as on but
// falls back to off.
INSTANTIATE_TEST_SUITE_P(
    Options, DamagedOption,
    ::testing::Values(
        DamagedCase{"FieldOfViewNotANumber", "floats", Options::FIELD_OF_VIEW, "wide", 60.0F, 0.5F, 0.25F,
                    true},
        DamagedCase{"FieldOfViewTooWide", "floats", Options::FIELD_OF_VIEW, 500, 60.0F, 0.5F, 0.25F, true},
        DamagedCase{"FieldOfViewTooNarrow", "floats", Options::FIELD_OF_VIEW, 59.5, 60.0F, 0.5F, 0.25F, true},
        DamagedCase{"HeadBobAboveOne", "floats", Options::HEAD_BOB_SCALE, 2, 90.0F, 1.0F, 0.25F, true},
        DamagedCase{"ShakeBelowZero", "floats", Options::CAMERA_SHAKE_SCALE, -0.5, 90.0F, 0.5F, 1.0F, true},
        DamagedCase{"InvertNeitherOnNorOff", "ints", Options::INVERT_LOOK, 7, 90.0F, 0.5F, 0.25F, false},
        DamagedCase{"InvertAWord", "ints", Options::INVERT_LOOK, "yes", 90.0F, 0.5F, 0.25F, false}),
    [](const ::testing::TestParamInfo<DamagedCase>& row) { return std::string(row.param.name); });

}  // namespace
