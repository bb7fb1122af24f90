// The phone's side of the game in runs of the real game: the touch layout's mirror, size and opacity as
// set in the options, the frame cap, and going to the background (the preferences written, the game
// paused) and coming back to the same run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/lib/Session.h"
#include "engine/input/InputScript.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/core/PhoneSettings.h"
#include "game/player/Player.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerInput.h"
#include "game/player/TouchInput.h"
#include "game/player/TouchLayout.h"
#include "tests/support/SessionFixture.h"

namespace {

using game::Game;
using game::PhoneSettings;
using testing_support::TempDir;

constexpr double kDt = 0.05;

engine::InputScript Script(const std::string& text) {
    auto parsed = engine::InputScript::Parse(text, "phone.txt");
    if (const auto* error = std::get_if<engine::ParseError>(&parsed)) {
        ADD_FAILURE() << error->message;
        return {};
    }
    return std::get<engine::InputScript>(std::move(parsed));
}

// The real game on the real content, its preferences in `prefs`, the mouse as a finger on a 1920 by
// 1080 screen when `touch`.
std::unique_ptr<app::Session> MakeSession(const std::filesystem::path& prefs, bool touch) {
    app::SessionConfig config;
    config.contentDir = std::filesystem::path(NS_SOURCE_DIR) / "content";
    config.prefsDir = prefs;
    config.texturesDir = std::filesystem::path(NS_BINARY_DIR) / "assets" / "textures";
    config.localeSource = [] { return std::vector<std::string>{"en_US.UTF-8"}; };
    config.touch = touch;
    auto session = std::make_unique<app::Session>(config);
    session->GetUi().SetScreenSize({1920.0F, 1080.0F});
    return session;
}

void RunUntil(app::Session& session, double runTime) {
    while (session.RunTime() < runTime - 1e-9) {
        session.Frame(kDt);
    }
}

nlohmann::json StoredFile(const std::filesystem::path& prefs) {
    std::ifstream in(prefs / "prefs.json");
    return in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
}

game::Player& ThePlayer() {
    return *Game::GetInstance()->GetPlayer();
}

engine::Node& TouchPanel() {
    return *ThePlayer().GetNode().Find("Touch");
}

// The on-screen rectangle of a touch control, in pixels.
engine::Rect OnScreen(const engine::Node& control) {
    const engine::Canvas& canvas = *TouchPanel().GetComponent<engine::Canvas>();
    const engine::Rect rect = engine::RectTransform::RectOf(control);
    const float scale = canvas.GetScaleFactor();
    return {rect.min * scale, rect.max * scale};
}

// Either hand: a drag on one half moves the player, on the other it turns the view.
struct HandCase {
    const char* name;
    bool leftHanded;
    float stickX;  // screen x of the half that holds the stick
    float lookX;
};

void PrintTo(const HandCase& c, std::ostream* out) {
    *out << c.name;
}

class TouchHands : public ::testing::TestWithParam<HandCase> {};

TEST_P(TouchHands, TheStickIsOnTheChosenHalfAndTheThumbsButtonsOnTheOther) {
    const HandCase c = GetParam();
    TempDir prefs("nightshift-prefs");
    std::ofstream(prefs.Path() / "prefs.json")
        << nlohmann::json{{"ints", {{PhoneSettings::TOUCH_LEFT_HANDED, c.leftHanded ? 1 : 0}}}}.dump();
    auto session = MakeSession(prefs.Path(), true);
    const auto x = [](float value) { return std::to_string(value); };
    session->SetInputScript(
        Script("0.9 ui menu.new\n"  // playing, uncovered from 3.3 s on
               "4.00 touch down " +
               x(c.stickX) + " 500\n4.02 touch move " + x(c.stickX + 200.0F) +
               " 500\n4.10 touch up\n"
               "4.30 touch down " +
               x(c.lookX) + " 500\n4.32 touch move " + x(c.lookX + 200.0F) + " 500\n4.40 touch up\n"));
    session->LoadFirstScene();
    RunUntil(*session, 4.05);
    const game::PlayerInput& input = *ThePlayer().GetNode().GetComponent<game::PlayerInput>();
    const game::PlayerController& controller = *ThePlayer().GetNode().GetComponent<game::PlayerController>();
    EXPECT_NEAR(input.moveAmount.x, 1.0F, 1e-4F);  // the stick, pulled to the right
    const float yaw = controller.GetNode().GetWorldRotation().y;
    RunUntil(*session, 4.35);
    EXPECT_EQ(input.moveAmount, glm::vec2(0.0F));               // the look pad moves nobody
    EXPECT_NE(controller.GetNode().GetWorldRotation().y, yaw);  // it turns the view
    // Every thumb's button on the side away from the stick; the pause stays in its top corner, clear of
    // the task text at the top left.
    std::vector<engine::Button*> buttons;
    TouchPanel().GetComponentsInChildren<engine::Button>(buttons, true);
    ASSERT_FALSE(buttons.empty());
    for (const engine::Button* button : buttons) {
        const float centre = OnScreen(button->GetNode()).Center().x;
        SCOPED_TRACE(button->control);
        EXPECT_EQ(centre < 960.0F, c.leftHanded && button->control != "touch.pause");
    }
}

INSTANTIATE_TEST_SUITE_P(Phone, TouchHands,
                         ::testing::Values(HandCase{"RightHanded", false, 400.0F, 1300.0F},
                                           HandCase{"LeftHanded", true, 1300.0F, 400.0F}),
                         [](const ::testing::TestParamInfo<HandCase>& row) {
                             return std::string(row.param.name);
                         });

// The touch panel as laid out in play: no button under 0.96 cm at the display's density, the opacity
// and the margin as set.
TEST(PhoneRun, TheTouchButtonsAreAtLeastTheLeastTargetAtEveryDensity) {
    TempDir prefs("nightshift-prefs");
    std::ofstream(prefs.Path() / "prefs.json") << nlohmann::json{
        {"ints", {{PhoneSettings::TOUCH_SIZE, 0}}},
        {"floats",
         {{PhoneSettings::TOUCH_OPACITY, 0.4}}}}.dump();
    auto session = MakeSession(prefs.Path(), true);
    session->SetInputScript(Script("0.9 ui menu.new\n"));
    session->LoadFirstScene();
    RunUntil(*session, 3.5);
    game::TouchLayout& layout = *TouchPanel().GetComponent<game::TouchLayout>();
    const game::TouchInput& touch = *TouchPanel().GetComponent<game::TouchInput>();
    EXPECT_FLOAT_EQ(touch.GetOpacity(), 0.4F);
    EXPECT_FLOAT_EQ(TouchPanel().GetComponent<engine::CanvasGroup>()->GetAlpha(), 0.4F);
    std::vector<engine::Button*> buttons;
    TouchPanel().GetComponentsInChildren<engine::Button>(buttons, true);
    ASSERT_GE(buttons.size(), 6U);
    for (const float density : {96.0F, 160.0F, 320.0F, 480.0F, 640.0F}) {
        SCOPED_TRACE(density);
        session->GetAppServices().SetDisplayDensity(density);
        layout.Apply();
        const float least = game::TouchLayout::MinTargetPixels(density);
        for (const engine::Button* button : buttons) {
            SCOPED_TRACE(button->control);
            const engine::Rect rect = OnScreen(button->GetNode());
            EXPECT_GE(rect.Size().x, least - 0.01F);
            EXPECT_GE(rect.Size().y, least - 0.01F);
            EXPECT_GE(rect.min.x, 0.0F);  // still on the screen
            EXPECT_GE(rect.min.y, 0.0F);
            EXPECT_LE(rect.max.x, 1920.0F);
            EXPECT_LE(rect.max.y, 1080.0F);
        }
    }
    // The small step where the density needs no more.
    session->GetAppServices().SetDisplayDensity(96.0F);
    layout.Apply();
    EXPECT_FLOAT_EQ(layout.GetScale(), PhoneSettings::kSizeScales[0]);
    // A margin keeps every button that far from the screen's edges; the platform's margin wins.
    const engine::Node& pause = *TouchPanel().Find("Pause");
    const engine::Rect before = OnScreen(pause);
    PhoneSettings settings = PhoneSettings::Load(session->GetPreferences());
    settings.safeAreaCm = 1.0F;
    layout.Apply(settings);
    const engine::Rect margined = OnScreen(pause);
    const float centimetre = 96.0F / 2.54F;
    EXPECT_NEAR(margined.max.x, before.max.x - centimetre, 0.01F);
    EXPECT_NEAR(margined.max.y, before.max.y - centimetre, 0.01F);  // the top edge, in the canvas's y
    session->GetAppServices().SetSafeArea(engine::SafeAreaInsets{0.0F, 90.0F, 40.0F, 0.0F});
    layout.Apply(settings);
    const engine::Rect platform = OnScreen(pause);
    EXPECT_NEAR(platform.max.x, before.max.x - 40.0F, 0.01F);
    EXPECT_NEAR(platform.max.y, before.max.y - 90.0F, 0.01F);
}

// The page from the Options panel: each control by its name, the frame cap's target rate, every
// control reachable by the gamepad in order, and the values back in the next run.
TEST(PhoneRun, ThePageSetsTheFrameCapAndTheValuesComeBackInTheNextRun) {
    TempDir prefs("nightshift-prefs");
    {
        auto session = MakeSession(prefs.Path(), false);
        session->SetInputScript(
            Script("0.9 ui menu.settings\n1.0 ui settings.options\n1.1 ui options.phone\n"
                   "1.2 ui battery.frameCap\n1.3 ui battery.frameCap\n"
                   "1.4 ui battery.frameCap\n1.5 ui battery.frameCap\n"
                   "1.55 ui touch.size 2\n1.6 ui touch.opacity 0.6\n"
                   "1.65 ui touch.leftHanded\n1.7 ui touch.safeArea 0.5\n"));
        session->LoadFirstScene();
        EXPECT_EQ(session->GetAppServices().TargetFrameRate(), 1000);  // no cap stored: as it always was
        RunUntil(*session, 1.02);
        {
            // The page's one button on the Options panel, the last of the row right of back (past
            // the captions' and the display's): by the gamepad and a press.
            engine::UiSystem& ui = session->GetUi();
            ui.Navigate(engine::NavigateDirection::Up);
            for (int step = 0;
                 step < 8 && ui.GetSelected() != nullptr && ui.GetSelected()->control != "options.back";
                 ++step) {
                ui.Navigate(engine::NavigateDirection::Down);
            }
            for (int step = 0; step < 3; ++step) {
                ui.Navigate(engine::NavigateDirection::Right);
            }
            ASSERT_NE(ui.GetSelected(), nullptr);
            EXPECT_EQ(ui.GetSelected()->control, "options.phone");
            EXPECT_TRUE(ui.IsReachable(*ui.GetSelected()));
        }
        for (const auto& [at, rate] :
             std::vector<std::pair<double, int>>{{1.25, 30}, {1.35, 60}, {1.45, 1000}, {1.52, 30}}) {
            RunUntil(*session, at);
            EXPECT_EQ(session->GetAppServices().TargetFrameRate(), rate) << at;
        }
        engine::UiSystem& ui = session->GetUi();
        ui.Navigate(engine::NavigateDirection::Down);
        std::vector<std::string> visited;
        for (int step = 0; step < 6; ++step) {
            ASSERT_NE(ui.GetSelected(), nullptr);
            visited.push_back(ui.GetSelected()->control);
            ui.Navigate(engine::NavigateDirection::Down);
        }
        EXPECT_EQ(visited, (std::vector<std::string>{"touch.size", "touch.opacity", "touch.leftHanded",
                                                     "touch.safeArea", "battery.frameCap", "phone.back"}));
        for (const char* name : {"touch.size", "touch.opacity", "touch.leftHanded", "touch.safeArea",
                                 "battery.frameCap", "phone.back"}) {
            const engine::Selectable* control = engine::UiSystem::FindControl(session->GetWorld(), name);
            ASSERT_NE(control, nullptr) << name;
            EXPECT_TRUE(ui.IsReachable(*control)) << name;  // a press at its centre reaches it
        }
        RunUntil(*session, 1.8);
        ASSERT_FALSE(session->GetScriptError().has_value()) << session->GetScriptError().value_or("");
    }
    const nlohmann::json saved = StoredFile(prefs.Path());
    EXPECT_EQ(saved["ints"][PhoneSettings::BATTERY_FRAME_CAP], 30);
    EXPECT_EQ(saved["ints"][PhoneSettings::TOUCH_SIZE], 2);

    auto session = MakeSession(prefs.Path(), false);
    session->SetInputScript(
        Script("0.9 ui menu.settings\n1.0 ui settings.options\n1.05 ui options.phone\n"
               "1.2 ui phone.back\n"));
    session->LoadFirstScene();
    EXPECT_EQ(session->GetAppServices().TargetFrameRate(), 30);  // the cap holds from the start
    RunUntil(*session, 1.1);
    const auto slider = [&session](const char* name) {
        const auto* found =
            dynamic_cast<engine::Slider*>(engine::UiSystem::FindControl(session->GetWorld(), name));
        return found != nullptr ? found->GetValue() : -1.0F;
    };
    EXPECT_FLOAT_EQ(slider("touch.size"), 2.0F);
    EXPECT_FLOAT_EQ(slider("touch.opacity"), 0.6F);
    EXPECT_FLOAT_EQ(slider("touch.safeArea"), 0.5F);
    const PhoneSettings settings = PhoneSettings::Load(session->GetPreferences());
    EXPECT_TRUE(settings.leftHanded);
    EXPECT_EQ(settings.frameCap, 30);
    RunUntil(*session, 1.25);
    EXPECT_FALSE(session->GetWorld().FindPath("UI/Phone")->IsActiveSelf());  // back to the options
    EXPECT_TRUE(session->GetWorld().FindPath("UI/Options")->IsActiveSelf());
}

// A phone sends the game to the background, warns of low memory, or ends it: each time the preferences
// are written at once and the game pauses; coming back finds the same run, still paused, and the story's
// save as it was.
TEST(PhoneRun, TheBackgroundWritesThePreferencesAndPausesAndTheRunComesBack) {
    TempDir prefs("nightshift-prefs");
    auto session = MakeSession(prefs.Path(), false);
    std::ostringstream trace;
    session->GetTrace().SetOutput(&trace);
    session->SetInputScript(
        Script("0.9 ui menu.new\n3.5 move 0 1\n4.0 app background\n4.5 app foreground\n"
               "5.0 ui pause.resume\n5.05 move 0 1\n5.5 app lowmemory\n"
               "6.0 ui pause.resume\n6.5 app terminating\n"));
    session->LoadFirstScene();
    RunUntil(*session, 3.95);
    ASSERT_EQ(Game::GetInstance()->GetState(), Game::kPlaying);
    const std::string save = game::Data::GetInstance()->GetSave();
    engine::World& world = session->GetWorld();
    const auto paused = [&world] {
        const engine::Node* pause = world.FindPath("UI/Pause");
        return pause != nullptr && pause->IsActiveSelf() && world.GetTimeScale() == 0.0F;
    };
    const auto where = [] { return ThePlayer().GetNode().GetWorldPosition(); };
    int mark = 0;
    for (const double at : {4.0, 5.5, 6.5}) {
        SCOPED_TRACE(at);
        ++mark;
        session->GetPreferences().SetInt("phone.unwritten", mark);  // changed in memory only
        RunUntil(*session, at + 0.03);
        EXPECT_EQ(StoredFile(prefs.Path())["ints"]["phone.unwritten"], mark);  // written by the event
        EXPECT_TRUE(paused());
        if (at == 4.0) {
            // Back in the foreground: the same run, still paused, nothing moved.
            const glm::vec3 left = where();
            const double gameTime = world.GetTimes().gameTime;
            RunUntil(*session, 4.95);
            EXPECT_TRUE(paused());
            EXPECT_EQ(where(), left);
            EXPECT_DOUBLE_EQ(world.GetTimes().gameTime, gameTime);
            EXPECT_EQ(Game::GetInstance()->GetState(), Game::kPlaying);
            RunUntil(*session, 5.45);  // resumed: the player walks on from where they were
            EXPECT_FALSE(paused());
            EXPECT_GT(glm::length(where() - left), 0.3F);
        }
    }
    EXPECT_EQ(game::Data::GetInstance()->GetSave(), save);  // the story's save stays at its save point
    std::vector<std::string> events;
    std::istringstream lines(trace.str());
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json event = nlohmann::json::parse(line);
        if (event["ev"] == "app") {
            EXPECT_EQ(event["written"], event["event"] != "foreground") << line;
            events.push_back(event["event"].get<std::string>());
        }
        if (event["ev"] == "save") {
            EXPECT_LT(event["t"].get<double>(), 3.9) << line;  // none from the app's events
        }
    }
    EXPECT_EQ(events, (std::vector<std::string>{"background", "foreground", "lowmemory", "terminating"}));
}

}  // namespace
