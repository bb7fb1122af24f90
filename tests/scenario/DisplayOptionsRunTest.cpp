// The Display page and the first start's question in whole runs of the real game: the question comes
// up once for a person and never for a run the program plays, the answers and the page's values come
// back in the next run, a damaged stored value falls back to its default alone, and every control is
// reached by the gamepad in order and by a press at its centre.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "app/lib/Session.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Data.h"
#include "game/rendering/FlashLimiter.h"
#include "game/rendering/Postprocessing.h"
#include "game/ui/DisplayOptionsUI.h"
#include "tests/support/SessionFixture.h"

namespace {

using game::Data;
using testing_support::TempDir;
using Display = Data::Constants::Display;
using Kind = engine::UiSystem::ControlResult::Kind;

// Each test starts whole sessions on a temporary preferences folder, works the menus by script, by
// control name or by gamepad moves, and checks the result on the screen, in the game's objects and
// in prefs.json. Sessions that share a folder are how a next run is played: the earlier one is
// closed before its file is read or another session starts on it. MakeSession loads the first
// scene, RunUntil then plays frames of this fixed length, and the objects got through GetInstance
// are looked up again after each new session. The damaged-value cases write the file themselves
// before the session starts.
constexpr double kDt = 0.05;

engine::InputScript Script(const std::string& text) {
    auto parsed = engine::InputScript::Parse(text, "display.txt");
    if (const auto* error = std::get_if<engine::ParseError>(&parsed)) {
        ADD_FAILURE() << error;
        return {};
    }
    return std::get<engine::InputScript>(std::move(parsed));
}

// The real game whose preferences live in `prefs`; `person` as the program starts it for a person.
std::unique_ptr<app::Session> MakeSession(const std::filesystem::path& prefs, bool person) {
    app::SessionConfig config;
    config.contentDir = std::filesystem::path(NS_SOURCE_DIR) / "content";
    config.prefsDir = prefs;
    config.texturesDir = std::filesystem::path(NS_BINARY_DIR) / "assets" / "textures";
    // The language is fixed here because the tests compare English texts such as \"Reduce
    // flashing?\" and would otherwise depend on the machine's locale.
    config.localeSource = [] { return std::vector<std::string>{"en_US.UTF-8"}; };
    config.firstStartOffers = person;
    auto session = std::make_unique<app::Session>(config);
    // The scene is loaded before the session is handed out, so the preferences and the menu can be
    // checked without a single frame, as the damaged-value test does.
    session->LoadFirstScene();
    return session;
}

// Plays up to a moment of the run, not for a length of time: 1.2 is 24 frames of 0.05. Without the
// margin a sum a hair below 1.2 could cost a 25th.
void RunUntil(app::Session& session, double runTime) {
    while (session.RunTime() < runTime - 1e-9) {
        session.Frame(kDt);
    }
}

// A node counts as shown only if its parents are active too. A path that leads nowhere counts as
// not shown.
bool Shown(app::Session& session, std::string_view path) {
    const engine::Node* node = session.GetWorld().FindPath(path);
    return node != nullptr && node->IsActiveInHierarchy();
}

// A missing node or text gives a string that names the path, so a failed comparison tells where it
// looked instead of crashing on a null.
std::string TextAt(app::Session& session, std::string_view path) {
    const engine::Node* node = session.GetWorld().FindPath(path);
    const engine::Text* text = node != nullptr ? node->GetComponent<engine::Text>() : nullptr;
    return text != nullptr ? text->GetText() : std::string("<none at ") + std::string(path) + ">";
}

// Reads the file itself rather than the game's copy of the values. A missing file makes the parse
// throw, which fails the test.
nlohmann::json StoredPrefs(const TempDir& prefs) {
    return nlohmann::json::parse(std::ifstream(prefs.Path() / "prefs.json"));
}

TEST(DisplayRun, TheQuestionComesUpOnceForAPersonAndNeverForAPlayedRun) {
    TempDir prefs("nightshift-prefs");
    {
        // A run the program plays (tests, --start, --autoplay, --input): the menu is free at once and
        // the question stays unanswered for the person's first start.
        auto played = MakeSession(prefs.Path(), false);
        RunUntil(*played, 1.0);
        EXPECT_FALSE(Shown(*played, "UI/FlashingOffer"));
        // Done shows that nothing covers the menu; under the question the same kind of press is
        // Refused.
        EXPECT_EQ(played->GetUi().PressControl(played->GetWorld(), "menu.settings").kind, Kind::Done);
        EXPECT_FALSE(Data::GetInstance()->IsFlashingAsked());
    }
    {
        // The folder is the one the played run used, so the question appearing here also shows
        // that the earlier run did not use it up.
        auto first = MakeSession(prefs.Path(), true);
        RunUntil(*first, 1.0);
        ASSERT_TRUE(Shown(*first, "UI/FlashingOffer"));
        EXPECT_EQ(TextAt(*first, "UI/FlashingOffer/Box/Question"), "Reduce flashing?");
        EXPECT_EQ(TextAt(*first, "UI/FlashingOffer/Box/On/Label"), "On");
        EXPECT_EQ(first->GetUi().PressControl(first->GetWorld(), "menu.new").kind, Kind::Refused)
            << "the menu waits under the question";
        // Both answers lie under a finger; the gamepad starts on On, with Off to its right.
        engine::UiSystem& ui = first->GetUi();
        for (const char* name : {"display.offer.on", "display.offer.off"}) {
            const engine::Selectable* control = engine::UiSystem::FindControl(first->GetWorld(), name);
            ASSERT_NE(control, nullptr) << name;
            EXPECT_TRUE(ui.IsReachable(*control)) << name;
        }
        // Down selects On as the first control, Right goes to Off and Left comes back, so both
        // directions are tried before On is submitted.
        ui.Navigate(engine::NavigateDirection::Down);
        ui.Navigate(engine::NavigateDirection::Right);
        ASSERT_NE(ui.GetSelected(), nullptr);
        EXPECT_EQ(ui.GetSelected()->control, "display.offer.off");
        ui.Navigate(engine::NavigateDirection::Left);
        ASSERT_EQ(ui.GetSelected()->control, "display.offer.on");
        ui.Submit();
        EXPECT_FALSE(Shown(*first, "UI/FlashingOffer"));
        EXPECT_TRUE(game::FlashLimiter::GetInstance()->IsLimiting());
        // No frame is played between the answer and this press: the menu must be free at once.
        EXPECT_EQ(first->GetUi().PressControl(first->GetWorld(), "menu.settings").kind, Kind::Done);
    }
    const nlohmann::json saved = StoredPrefs(prefs);
    // The answer and the fact that it was given are stored under separate keys; the second is what
    // keeps the question away next time, whichever answer was chosen.
    EXPECT_EQ(saved["ints"][Display::REDUCE_FLASHING], 1);
    EXPECT_EQ(saved["ints"][Display::FLASHING_ASKED], 1);

    // Again a session for a person, so only the stored answer can hold the question back.
    auto again = MakeSession(prefs.Path(), true);
    RunUntil(*again, 1.0);
    EXPECT_FALSE(Shown(*again, "UI/FlashingOffer")) << "answered once, never asked again";
    EXPECT_TRUE(Data::GetInstance()->IsFlashingReduced());
}

TEST(DisplayRun, ThePagesValuesApplyAtOnceAndComeBackInTheNextRun) {
    TempDir prefs("nightshift-prefs");
    {
        auto session = MakeSession(prefs.Path(), false);
        // The folder starts empty and flashing is not reduced by default, so a single press turns
        // it On. Each step opens the page that the next one needs.
        session->SetInputScript(
            Script("0.9 ui menu.settings\n1.0 ui settings.options\n1.05 ui options.display\n"
                   "1.1 ui display.flashing\n1.15 ui display.brightness 1.3\n"));
        RunUntil(*session, 1.2);
        // Checked first, because a step the script could not carry out would make the values below
        // meaningless.
        ASSERT_FALSE(session->GetScriptError().has_value()) << session->GetScriptError().value_or("");
        EXPECT_TRUE(game::FlashLimiter::GetInstance()->IsLimiting());
        EXPECT_FLOAT_EQ(game::Postprocessing::GetInstance()->GetBrightness(), 1.3F);
        EXPECT_EQ(TextAt(*session, "UI/Display/Flashing/Value"), "On");
        // The mark is drawn through the view's own curve.
        const auto& mark =
            *session->GetWorld().FindPath("UI/Display/Calibration/Mark")->GetComponent<engine::UiImage>();
        EXPECT_FLOAT_EQ(mark.GetColor().r,
                        game::Postprocessing::ApplyBrightness(game::DisplayOptionsUI::kMarkLevel, 1.3F));
        // Needed beside the equality above, which would also hold if the curve left the level
        // unchanged.
        EXPECT_GT(mark.GetColor().r, game::DisplayOptionsUI::kMarkLevel);
    }
    const nlohmann::json saved = StoredPrefs(prefs);
    EXPECT_FLOAT_EQ(saved["floats"][Display::BRIGHTNESS].get<float>(), 1.3F);
    EXPECT_EQ(saved["ints"][Display::REDUCE_FLASHING], 1);

    auto session = MakeSession(prefs.Path(), false);
    // This script only opens the page and changes nothing, so the values found must come from the
    // file.
    session->SetInputScript(
        Script("0.9 ui menu.settings\n1.0 ui settings.options\n1.05 ui options.display\n"));
    RunUntil(*session, 1.1);
    EXPECT_TRUE(Data::GetInstance()->IsFlashingReduced());
    EXPECT_FLOAT_EQ(game::Postprocessing::GetInstance()->GetBrightness(), 1.3F) << "the view at start";
    // The cast gives null both for a missing control and for one that is not a slider, and the
    // assertion below catches either.
    const auto* slider = dynamic_cast<engine::Slider*>(
        engine::UiSystem::FindControl(session->GetWorld(), "display.brightness"));
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.3F);
    EXPECT_EQ(TextAt(*session, "UI/Display/Flashing/Value"), "On");
}

// prefs.json with one damaged display value among the others: that value alone takes its default.
struct DamagedCase {
    const char* name;
    const char* section;  // "floats" or "ints"
    const char* key;
    // Kept as JSON so that a case can store the wrong type, such as a word where a number belongs.
    nlohmann::json stored;
    // The three expected results: the damaged value shows its default, the other two what the file
    // holds, which is reduced, 1.25 and asked.
    bool reduced;
    float brightness;
    bool asked;
};

// GoogleTest finds this by its name and argument type and prints the case's name in its messages
// instead of the raw bytes.
void PrintTo(const DamagedCase& c, std::ostream* out) {
    *out << c.name;
}

class DamagedDisplayValue : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedDisplayValue, FallsBackToItsDefaultAlone) {
    const DamagedCase c = GetParam();
    TempDir prefs("nightshift-prefs");
    // The three display values all differ from their defaults of not reduced, 1.0 and not asked,
    // so a fall back to a default can be told from a value that was read.
    nlohmann::json file = {
        {"strings", {{Data::Constants::Settings::LANGUAGE, "en"}}},
        {"ints",
         {{Display::REDUCE_FLASHING, 1},
          {Display::FLASHING_ASKED, 1},
          {Data::Constants::Settings::DIFFICULTY, 2}}},
        {"floats", {{Display::BRIGHTNESS, 1.25}, {Data::Constants::Options::FIELD_OF_VIEW, 90.0}}}};
    // Replaces one value of the sound file, the only difference between the cases.
    file[c.section][c.key] = c.stored;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // session reads it.
    std::ofstream(prefs.Path() / "prefs.json") << file.dump();

    auto session = MakeSession(prefs.Path(), true);
    const Data& data = *Data::GetInstance();
    EXPECT_EQ(data.IsFlashingReduced(), c.reduced);
    EXPECT_FLOAT_EQ(data.GetBrightness(), c.brightness);
    EXPECT_EQ(data.IsFlashingAsked(), c.asked);
    // The session is one for a person, so the question follows the asked value alone: it is up
    // straight after loading only where that value was lost.
    EXPECT_EQ(Shown(*session, "UI/FlashingOffer"), !c.asked);
    // Settings outside the display page must survive the damage, in the same section as the
    // damaged value and in the other.
    EXPECT_EQ(data.GetDifficulty(), 2);
    EXPECT_FLOAT_EQ(data.GetFieldOfView(), 90.0F);
}

// A value out of range is not pulled to the nearest limit: a brightness of 4.0 gives 1.0. Nor does
// any nonzero number count as on: 5 gives not reduced. The names become part of the test names, so
// they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Display, DamagedDisplayValue,
    ::testing::Values(
        DamagedCase{"BrightnessNotANumber", "floats", Display::BRIGHTNESS, "bright", true, 1.0F, true},
        DamagedCase{"BrightnessTooHigh", "floats", Display::BRIGHTNESS, 4.0, true, 1.0F, true},
        DamagedCase{"ReduceFlashingNeitherOnNorOff", "ints", Display::REDUCE_FLASHING, 5, false, 1.25F, true},
        DamagedCase{"AskedAWordAsksAgain", "ints", Display::FLASHING_ASKED, "yes", true, 1.25F, false}),
    [](const ::testing::TestParamInfo<DamagedCase>& row) { return std::string(row.param.name); });

TEST(DisplayRun, TheGamepadReachesEveryControlInOrder) {
    TempDir prefs("nightshift-prefs");
    auto session = MakeSession(prefs.Path(), false);
    session->SetInputScript(Script("0.9 ui menu.settings\n1.0 ui settings.options\n"));
    RunUntil(*session, 1.1);
    engine::UiSystem& ui = session->GetUi();
    // On the options, the page's button lies to the right along Back's row.
    ui.Navigate(engine::NavigateDirection::Down);
    // The step limits here and in the next loop make broken navigation end in the assertions below
    // instead of looping for ever.
    for (int step = 0; step < 8 && ui.GetSelected() != nullptr && ui.GetSelected()->control != "options.back";
         ++step) {
        ui.Navigate(engine::NavigateDirection::Down);
    }
    for (int step = 0;
         step < 3 && ui.GetSelected() != nullptr && ui.GetSelected()->control != "options.display"; ++step) {
        ui.Navigate(engine::NavigateDirection::Right);
    }
    ASSERT_NE(ui.GetSelected(), nullptr);
    ASSERT_EQ(ui.GetSelected()->control, "options.display");
    ui.Submit();
    ASSERT_TRUE(Shown(*session, "UI/Display"));

    std::vector<std::string> visited;
    ui.Navigate(engine::NavigateDirection::Down);
    // Records the selection before moving on, so the list holds the controls in the order Down
    // meets them.
    for (int step = 0; step < 3 && ui.GetSelected() != nullptr; ++step) {
        visited.push_back(ui.GetSelected()->control);
        ui.Navigate(engine::NavigateDirection::Down);
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"display.flashing", "display.brightness", "display.back"}));
    for (const char* name : {"display.flashing", "display.brightness", "display.back"}) {
        const engine::Selectable* control = engine::UiSystem::FindControl(session->GetWorld(), name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_TRUE(ui.IsReachable(*control)) << name;
    }
    // The loop pressed Down once more after recording Back, so this also shows that Down on the
    // last control stays there.
    ASSERT_EQ(ui.GetSelected()->control, "display.back");
    // Back must uncover the options page it was opened from, not close the whole menu.
    ui.Submit();
    EXPECT_FALSE(Shown(*session, "UI/Display"));
    EXPECT_TRUE(Shown(*session, "UI/Options"));
}

}  // namespace
