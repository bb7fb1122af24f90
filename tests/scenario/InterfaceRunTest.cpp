// Whole runs of the real game driven through input scripts: the menus, the settings that survive a
// restart, the pause that stops the game and the touch stick.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/lib/Session.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Slider.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/ui/SettingsUI.h"
#include "tests/support/GameProcess.h"
#include "tests/support/SessionFixture.h"

namespace {

using testing_support::RunGame;
using testing_support::RunResult;

using game::Game;
using testing_support::SessionFixture;
using testing_support::TempDir;

// On a parse error the test is marked as failed and goes on with an empty script, so the first
// message is the one to read.
engine::InputScript Script(const std::string& text) {
    auto parsed = engine::InputScript::Parse(text, "scenario.txt");
    if (const auto* error = std::get_if<engine::ParseError>(&parsed)) {
        ADD_FAILURE() << error->message;
        return {};
    }
    return std::get<engine::InputScript>(std::move(parsed));
}

Game& TheGame() {
    return *Game::GetInstance();
}

// Reads only the node's own switch: a panel that is on below a parent that is off still counts as
// shown.
bool Shown(SessionFixture& session, std::string_view path) {
    const engine::Node* node = session.World().FindPath(path);
    return node != nullptr && node->IsActiveSelf();
}

// Runs the frames that begin before the run time, at 0.02 s a frame.
void RunUntil(SessionFixture& session, double runTime) {
    // Real time runs on through a pause, where game time would leave this loop without an end.
    while (session.Session().GetClock().RealTime() < runTime - 1e-9) {
        session.Frames(1);
    }
}

TEST(InterfaceRun, SettingsChangedInTheMenuAreStoredAndReadByTheNextRun) {
    TempDir prefs("nightshift-prefs");
    // Each call builds a session of its own and drops it on return. Only the preferences folder
    // outlives it, so whatever the second run knows of the first must have come from there. The
    // check runs while the session is still alive.
    auto run = [&prefs](const std::string& script, double seconds, auto&& check) {
        app::SessionConfig config;
        config.contentDir = std::filesystem::path(NS_SOURCE_DIR) / "content";
        config.prefsDir = prefs.Path();
        config.texturesDir = std::filesystem::path(NS_BINARY_DIR) / "assets" / "textures";
        // A fixed locale keeps the machine's own language settings out of the run.
        config.localeSource = [] { return std::vector<std::string>{"en_US.UTF-8"}; };
        app::Session session(config);
        session.SetInputScript(Script(script));
        session.LoadFirstScene();
        while (session.RunTime() < seconds) {
            session.Frame(0.02);
        }
        // Without this, a script line that failed could pass for a setting that was not stored.
        EXPECT_FALSE(session.GetScriptError().has_value());
        check(session);
    };
    run("0.9 ui menu.settings\n1.0 ui settings.music 0.25\n1.1 ui settings.difficulty2\n1.2 ui "
        "settings.back\n",
        1.5, [](app::Session&) {});
    // Read after the first session is gone, so the file holds whatever that session left behind.
    std::ifstream file(prefs.Path() / "prefs.json");
    const nlohmann::json saved = nlohmann::json::parse(file);
    EXPECT_FLOAT_EQ(saved["floats"][game::Data::Constants::Settings::MUSIC_VOLUME_VALUE].get<float>(), 0.25F);
    EXPECT_EQ(saved["ints"][game::Data::Constants::Settings::DIFFICULTY], 2);

    // Opens the settings without touching them, so the values on show can only be the stored ones.
    run("0.9 ui menu.settings\n", 1.0, [](app::Session& session) {
        EXPECT_EQ(game::Data::GetInstance()->GetDifficulty(), 2);
        // The cast gives null both when no such control is found and when it is not a slider.
        const auto* music = dynamic_cast<engine::Slider*>(
            engine::UiSystem::FindControl(session.GetWorld(), "settings.music"));
        ASSERT_NE(music, nullptr);
        EXPECT_FLOAT_EQ(music->GetValue(), 0.25F);
        auto* settings = session.GetWorld().FindPath("UI/Settings")->GetComponent<game::SettingsUI>();
        EXPECT_EQ(settings->GetCurrentDifficulty(), 2);
    });
}

TEST(InterfaceRun, NewGameStartsBehindTheTransitionAndThePauseLeadsBackToTheMenu) {
    SessionFixture session;
    // The first press comes while the opening fade still covers the menu, and is refused.
    session.Session().SetInputScript(
        Script("0.4 ui menu.new\n1.0 ui menu.new\n3.0 escape\n3.5 ui pause.menu\n"));
    session.Load();
    // The two times close in on 1.8, which is the accepted press at 1.0 plus 0.8 s. Had the press
    // at 0.4 counted, the game would be playing from 1.2 and this check would fail.
    RunUntil(session, 1.79);
    EXPECT_EQ(TheGame().GetState(), Game::kMainMenu);
    RunUntil(session, 1.81);
    EXPECT_EQ(TheGame().GetState(), Game::kPlaying);  // 0.8 s after the press
    RunUntil(session, 3.1);
    EXPECT_TRUE(Shown(session, "UI/Pause"));
    EXPECT_FLOAT_EQ(session.World().GetTimeScale(), 0.0F);
    RunUntil(session, 3.6);
    EXPECT_EQ(TheGame().GetState(), Game::kMainMenu);
    EXPECT_TRUE(Shown(session, "UI/MainMenu"));
    EXPECT_FALSE(Shown(session, "UI/Pause"));
    // Leaving by way of the pause must set time going again, or the menu would inherit a stopped
    // world.
    EXPECT_FLOAT_EQ(session.World().GetTimeScale(), 1.0F);

    // Just two changes: into play once the transition has run, and back to the menu at the very
    // time of the press, with no wait.
    const auto states = session.TraceEvents("state");
    ASSERT_EQ(states.size(), 2U);
    EXPECT_NEAR(states[0]["t"].get<double>(), 1.8, 1e-6);
    EXPECT_NEAR(states[1]["t"].get<double>(), 3.5, 1e-6);
}

TEST(InterfaceRun, WhilePausedGameTimeStandsStillAndGoesOnWhereItStopped) {
    SessionFixture session;
    session.Session().SetInputScript(
        Script("0.9 ui menu.new\n2.0 move 0 1\n3.0 escape\n3.5 move 1 0\n5.0 ui pause.resume\n"));
    session.Load();
    RunUntil(session, 3.1);
    game::PlayerInput& input = *TheGame().GetPlayer()->GetNode().GetComponent<game::PlayerInput>();
    // Taken inside the pause, which lasts from 3.0 to 5.0; the values are compared again at 4.9,
    // just before the resume. The new stick position at 3.5 falls in between.
    const double pausedAt = session.World().GetTimes().gameTime;
    const glm::vec3 where = TheGame().GetPlayer()->GetNode().GetWorldPosition();
    const std::size_t traced = session.TraceEvents("player").size();
    RunUntil(session, 4.9);
    EXPECT_DOUBLE_EQ(session.World().GetTimes().gameTime, pausedAt);
    // No new player events may be traced during the pause.
    EXPECT_EQ(session.TraceEvents("player").size(), traced);
    EXPECT_EQ(TheGame().GetPlayer()->GetNode().GetWorldPosition(), where);
    EXPECT_EQ(input.moveAmount, glm::vec2(0.0F));  // what was pressed in the pause waits

    RunUntil(session, 5.5);
    // The last frame run begins at 5.48, 0.48 s after the resume at 5.0. The tolerance allows one
    // frame of 0.02 s either way.
    EXPECT_NEAR(session.World().GetTimes().gameTime - pausedAt, 0.48, 0.021);
    EXPECT_EQ(input.moveAmount, glm::vec2(1.0F, 0.0F));  // the stick as it is now
}

TEST(InterfaceRun, TheTouchStickMovesAndSprintsByHowFarItIsPulled) {
    SessionFixture session;
    // Lets the scripted run use the touch stick without a touch screen.
    session.Session().GetInput().SetMouseAsTouch(true);
    // A fixed size keeps the pulls at the lengths noted in the script. They are measured from
    // where the finger came down: 600 - 400 = 200.
    session.Session().GetUi().SetScreenSize({1920.0F, 1080.0F});
    session.Session().SetInputScript(
        Script("0.9 ui menu.new\n"                                   // playing, uncovered from 3.3 s on
               "4.00 touch down 400 700\n4.02 touch move 600 700\n"  // 200 units
               "4.10 touch move 560 700\n"                           // 160
               "4.20 touch move 445 700\n"                           // 45
               "4.30 touch up\n"));
    session.Load();
    struct Expect {
        double at;
        float move;
        bool sprint;
    };
    // Each time falls between two touch lines. Full speed is reached at a pull of 160 already, but
    // sprinting is on only at 200; 45 gives half speed, and lifting the finger gives none.
    for (const Expect& e : {Expect{4.05, 1.0F, true}, Expect{4.15, 1.0F, false}, Expect{4.25, 0.5F, false},
                            Expect{4.35, 0.0F, false}}) {
        RunUntil(session, e.at);
        // Names the time in a failure message, as the same checks run for every row.
        SCOPED_TRACE(e.at);
        const game::PlayerInput& input = *TheGame().GetPlayer()->GetNode().GetComponent<game::PlayerInput>();
        EXPECT_NEAR(input.moveAmount.x, e.move, 1e-4F);
        // Exactly zero, because the finger stays at height 700 throughout.
        EXPECT_EQ(input.moveAmount.y, 0.0F);
        EXPECT_EQ(input.IsSprintingButtonPressed(), e.sprint);
    }
}

TEST(InterfaceRun, AScriptNamingAControlThatDoesNotExistStopsTheRunWithItsLine) {
    TempDir dir;
    std::ofstream(dir.Path() / "script.txt") << "0.9 ui menu.settings\n1.0 ui settings.volume 0.5\n";
    // Runs the game as its own process, since the exit status is part of what is checked. 200
    // frames of 0.02 s make 4 s, well past the bad line at 1.0.
    const RunResult run = RunGame("--headless --frames 200 --dt 0.02 --prefs-dir " + dir.Path().string() +
                                  " --input-script " + (dir.Path() / "script.txt").string());
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find("script.txt:2: no button or slider is named 'settings.volume'"), std::string::npos)
        << run.out;
}

}  // namespace
