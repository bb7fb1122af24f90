// Whole runs of the real game on the real content.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/Game.h"
#include "tests/support/GameProcess.h"
#include "tests/support/SessionFixture.h"

namespace {

using testing_support::RunGame;
using testing_support::RunResult;

using testing_support::SessionFixture;
using testing_support::TempDir;

// Makes the parent folders first, so a file can go into a subfolder that does not exist yet. The
// stream is a temporary that closes at the end of its statement, so the text is on disk before a
// game process is started to read it.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Binary mode keeps line endings as they are, so the result can be compared byte for byte.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts lines, not occurrences: a line holding the piece twice adds one.
std::size_t LinesWith(const std::string& out, const std::string& piece) {
    std::size_t count = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        count += line.find(piece) != std::string::npos ? 1 : 0;
    }
    return count;
}

// A start that must stop at once with one clear line, before the first frame.
struct BadStart {
    std::string name;
    std::string script;       // the input script; empty: none
    std::string sceneChange;  // replaces scenes/Graybox2.json of a copy of the content; empty: none
    bool missingContent = false;
    // The exit status expected: in the table below, 1 for faults in the content and 2 for faults
    // in the input script.
    int status = 0;
    std::string line;  // the piece of the one line that says what is wrong
};

void PrintTo(const BadStart& row, std::ostream* out) {
    *out << row.name;
}

class BadStarts : public ::testing::TestWithParam<BadStart> {};

// Turns the row into files in a temporary folder and command line options, runs the game as a
// separate process, and judges it by its exit status and output alone.
TEST_P(BadStarts, StopWithOneLineNamingTheFaultAndItsPlace) {
    const BadStart& row = GetParam();
    TempDir dir;
    // The trace goes to the same output as the log, which lets the last check look for a frame's
    // events there. Ten frames of 0.02 s cover just 0.2 s of play.
    std::string arguments = "--headless --frames 10 --dt 0.02 --trace - --prefs-dir " + dir.Path().string();
    if (!row.script.empty()) {
        WriteFile(dir.Path() / "script.txt", row.script);
        arguments += " --input-script " + (dir.Path() / "script.txt").string();
    }
    if (!row.sceneChange.empty()) {
        // The whole content is copied so that the one replaced scene is the sole difference, and
        // the source tree stays untouched.
        std::filesystem::copy(std::filesystem::path(NS_SOURCE_DIR) / "content", dir.Path() / "content",
                              std::filesystem::copy_options::recursive);
        WriteFile(dir.Path() / "content" / "scenes" / "Graybox2.json", row.sceneChange);
        arguments += " --content " + (dir.Path() / "content").string();
    }
    if (row.missingContent) {
        // The folder is not created, so the path is sure to be missing inside the fresh temporary
        // folder.
        arguments += " --content " + (dir.Path() / "no-such-folder").string();
    }
    const RunResult run = RunGame(arguments);
    EXPECT_EQ(run.status, row.status) << run.out;
    std::vector<std::string> errors;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        // Trace lines and other log lines share this output; just those that begin with "[error]"
        // are counted.
        if (line.rfind("[error]", 0) == 0) {
            errors.push_back(line);
        }
    }
    // Exactly one, so a fault reported again by a second layer fails too. The output is cut to
    // 4000 characters because a row with a huge name could otherwise flood the test log.
    ASSERT_EQ(errors.size(), 1U) << run.out.substr(0, 4000);
    EXPECT_NE(errors[0].find(row.line), std::string::npos) << errors[0];
    // A line's worth of quoting, however long the offending text.
    EXPECT_LT(run.out.size(), 4000U) << run.out.substr(0, 4000);
    // Player events are traced by running frames, so finding none shows that the fault was caught
    // while loading.
    EXPECT_EQ(run.out.find(R"("ev":"player")"), std::string::npos) << "a frame ran";
}

// The script faults at 20.0 s lie far beyond the 0.2 s the run would last, so they can be found
// only by checking the whole script up front. 1e400 is valid JSON but above the largest double,
// about 1.8e308. The huge names are 1 << 20 = 1048576 characters long; the expected piece quotes
// four of them, and the size limit in the test shows that the rest was cut.
INSTANTIATE_TEST_SUITE_P(
    Startup, BadStarts,
    ::testing::Values(BadStart{"MissingContentFolder", "", "", true, 1, "no content folder at '"},
                      BadStart{"NumberTooLargeInAScene", "",
                               R"({"nodes": [{"name": "World", "position": [1e400, 0, 0]}]})", false, 1,
                               "scenes/Graybox2.json: /nodes/0/position/0: the number 1e400 is too large"},
                      BadStart{"MisspelledControlLateInTheScript", "0.5 move 0 1\n20.0 ui menu.nwe\n", "",
                               false, 2, "script.txt:2: no button or slider is named 'menu.nwe'"},
                      BadStart{"MisspelledKeyLateInTheScript", "20.0 key Flux down\n", "", false, 2,
                               "script.txt:1: no key is named 'Flux'"},
                      BadStart{"HugeControlName", "20.0 ui " + std::string(1 << 20, 'a') + "\n", "", false, 2,
                               "script.txt:1: no button or slider is named 'aaaa"},
                      BadStart{"HugeUnknownAction", "1.0 " + std::string(1 << 20, 'j') + "\n", "", false, 2,
                               "script.txt:1: unknown action 'jjjj"}),
    [](const ::testing::TestParamInfo<BadStart>& row) { return row.param.name; });

// Covers a whole comment line, comments after spaces and after a tab, and a bare # with no text.
// Fifty frames of 0.02 s make 1 s, so the last action, at 0.7 s, is played as well as parsed.
TEST(Startup, ScriptLinesMayEndInAComment) {
    TempDir dir;
    WriteFile(
        dir.Path() / "script.txt",
        "# the menu\n0.5 ui menu.settings   # open it\n0.6 ui settings.music 0.25\t# half\n0.7 jump #\n");
    const RunResult run = RunGame("--headless --frames 50 --dt 0.02 --prefs-dir " + dir.Path().string() +
                                  " --input-script " + (dir.Path() / "script.txt").string());
    EXPECT_EQ(run.status, 0) << run.out;
}

TEST(Startup, NewGameReachesPlayingAtTheMiddleOfTheTransition) {
    SessionFixture game;
    game.Load();
    game.Session().StartAtFirstFrame(false);
    ASSERT_TRUE(
        game.FramesUntil([] { return game::Game::GetInstance()->GetState() == game::Game::kPlaying; }));

    // The loop above stops on the frame that reaches play, so the trace must hold that one change
    // of state and nothing after it.
    const auto states = game.TraceEvents("state");
    ASSERT_EQ(states.size(), 1U);
    EXPECT_EQ(states[0]["from"], 0);
    EXPECT_EQ(states[0]["to"], 1);
    EXPECT_DOUBLE_EQ(states[0]["t"].get<double>(), 0.8);
    const auto registered = game.TraceEvents("task_registered");
    ASSERT_EQ(registered.size(), 1U);
    EXPECT_EQ(registered[0]["id"], 0);
}

TEST(Startup, HeadlessRunPrintsJsonLinesAndExitsCleanly) {
    TempDir prefs;
    const RunResult run = RunGame("--headless --frames 300 --dt 0.02 --start new --trace - --prefs-dir " +
                                  prefs.Path().string());
    ASSERT_EQ(run.status, 0) << run.out;
    std::istringstream lines(run.out);
    int events = 0;
    for (std::string line; std::getline(lines, line);) {
        // Log lines are mixed in with the trace; the opening brace tells them apart. A broken
        // trace line makes parse throw, which fails the test.
        if (!line.empty() && line[0] == '{') {
            const auto event = nlohmann::json::parse(line);
            EXPECT_TRUE(event.contains("t") && event.contains("ev")) << line;
            ++events;
        }
    }
    // Guards the loop above, which would pass on a run that printed no events.
    EXPECT_GE(events, 3);
}

TEST(Startup, BadContentStopsWithOneMessageNamingFileAndPlace) {
    TempDir content;
    std::filesystem::copy(std::filesystem::path(NS_SOURCE_DIR) / "content", content.Path(),
                          std::filesystem::copy_options::recursive);
    // The scene is well formed JSON with a component type the game knows, and the fault is just
    // the number 3 given for storeLight. The place expected below is a JSON pointer: first node,
    // first component, that field.
    WriteFile(content.Path() / "scenes" / "Graybox2.json",
              R"({"nodes": [{"name": "World", "components": [{"type": "Lights", "storeLight": 3}]}]})");
    TempDir prefs;
    const RunResult run = RunGame("--headless --frames 10 --content " + content.Path().string() +
                                  " --prefs-dir " + prefs.Path().string());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("scenes/Graybox2.json: /nodes/0/components/0/storeLight"), std::string::npos)
        << run.out;
}

TEST(Startup, MalformedInputScriptNamesTheLine) {
    TempDir dir;
    WriteFile(dir.Path() / "script.txt", "0.5 move 0 1\n1.0 jmup\n");
    const RunResult run = RunGame("--headless --frames 10 --prefs-dir " + dir.Path().string() +
                                  " --input-script " + (dir.Path() / "script.txt").string());
    // The exact status belongs to the BadStarts table; here it is enough that the run fails and
    // names the second line, where "jmup" stands.
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.out.find(":2:"), std::string::npos) << run.out;
}

// A save listing ten thousand items lying in the world used to hang the first frames of a continued
// run and grow past 3 GB; now the run plays through a few frames with them and exits cleanly.
TEST(Startup, ContinuingASaveWithTenThousandWorldItemsRunsAndExitsCleanly) {
    // The same opening as a save with no items, with task 0 between the marks. Each item then adds
    // its number, position and angles, joined by underscores and closed by ">".
    std::string save = ">>><<0<<";
    for (int i = 0; i < 10000; ++i) {
        // Lays the items out on a grid of 100 by 100 around the origin, 0.28 apart, from -14 to
        // 13.72 on both axes. Item 0 has column and row -50 and becomes
        // "0_-14.000000_0.8_-14.000000_0_0_0>".
        const int column = i % 100 - 50;
        const int row = i / 100 - 50;
        save += std::to_string(i % 10) + "_" + std::to_string(static_cast<float>(column) * 0.28F) + "_0.8_" +
                std::to_string(static_cast<float>(row) * 0.28F) + "_0_" + std::to_string(i * 37 % 360) +
                "_0>";
    }
    TempDir prefs;
    // The empty sections are written as object() because a bare {} would become null in
    // nlohmann::json, not an empty object.
    WriteFile(prefs.Path() / "prefs.json", nlohmann::json{{"strings", {{"gnxmk8u6dj4h", save}}},
                                                          {"ints", nlohmann::json::object()},
                                                          {"floats", nlohmann::json::object()}}
                                               .dump());
    // Forty-five frames of 0.02 s end at 0.9 s, so play has to begin within that time for the
    // state check below to hold.
    const RunResult run = RunGame("--headless --frames 45 --dt 0.02 --start continue --trace - --prefs-dir " +
                                  prefs.Path().string());
    ASSERT_EQ(run.status, 0) << run.out.substr(0, 2000);
    // Shows that the continued game did reach play; a clean exit from the menu would say nothing
    // about the items.
    EXPECT_NE(run.out.find(R"("ev":"state","from":0,"to":1)"), std::string::npos) << run.out.substr(0, 2000);
    EXPECT_EQ(run.out.find("warn"), std::string::npos) << run.out.substr(0, 2000);
}

TEST(Startup, UnreadablePreferencesAreReportedOnceAndTheGameRuns) {
    TempDir prefs;
    // The text breaks off inside "ints", so it cannot be parsed, although the part before it reads
    // well.
    WriteFile(prefs.Path() / "prefs.json", R"({"strings": {"a68873ff7816": "en"}, "ints": {)");
    const RunResult run = RunGame("--headless --frames 100 --dt 0.02 --start new --trace - --prefs-dir " +
                                  prefs.Path().string());
    ASSERT_EQ(run.status, 0) << run.out;
    // One line, which says where the damaged file went; the file itself is kept there.
    EXPECT_EQ(LinesWith(run.out, "prefs.json"), 1U) << run.out;
    // This name contains "prefs.json" too, so with the count of one above it must stand in that
    // same single line.
    EXPECT_NE(run.out.find("prefs.json.bad-1"), std::string::npos) << run.out;
    EXPECT_EQ(ReadText(prefs.Path() / "prefs.json.bad-1"),
              R"({"strings": {"a68873ff7816": "en"}, "ints": {)");
    // A change of state in the trace shows that the new game started in spite of the lost
    // preferences.
    EXPECT_NE(run.out.find(R"("ev":"state")"), std::string::npos) << run.out;
}

// The game's own error in the middle of a frame (a task table without the first task) is one error
// line naming the component and node, in the log and in the trace, and the run goes on to its last
// frame.
TEST(Startup, AGameErrorInAFrameIsReportedOnceWithItsPlaceAndTheRunGoesOn) {
    TempDir content;
    std::filesystem::copy(std::filesystem::path(NS_SOURCE_DIR) / "content", content.Path(),
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path sceneFile = content.Path() / "scenes" / "Interactive.json";
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(sceneFile));
    // The edit below goes by position, so this stops the test if the scene's nodes are ever
    // reordered, before it empties a field of some other node.
    ASSERT_EQ(scene["nodes"][0]["name"], "Tasks");
    // An empty table still loads as content; the error comes later, when the game asks for its
    // first task.
    scene["nodes"][0]["components"][0]["tasks"] = nlohmann::json::array();
    WriteFile(sceneFile, scene.dump());
    TempDir prefs;
    const RunResult run = RunGame("--headless --frames 120 --dt 0.02 --start new --trace - --content " +
                                  content.Path().string() + " --prefs-dir " + prefs.Path().string());
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<nlohmann::json> errors;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        // Only the trace is read here, since the log's own error line does not start with a brace.
        if (!line.empty() && line[0] == '{') {
            const nlohmann::json event = nlohmann::json::parse(line);
            if (event["ev"] == "error") {
                errors.push_back(event);
            }
        }
    }
    // The 120 frames last 2.4 s and the error falls at 0.8 s, so about 80 more frames follow in
    // which it must not be repeated.
    ASSERT_EQ(errors.size(), 1U) << run.out;
    EXPECT_EQ(errors[0]["message"], "Task is null (Game.OnFrame on 'Game')");
    EXPECT_DOUBLE_EQ(errors[0]["t"].get<double>(), 0.8);  // where the start's transition turns black
}

TEST(Startup, AViewStandsThePlayerAtItsSpotAndAnUnknownOneNamesTheViewsThereAre) {
    TempDir dir;
    // Traced to a file instead of the output, so each line read back is JSON and needs no
    // filtering.
    const std::filesystem::path trace = dir.Path() / "trace.jsonl";
    const RunResult run = RunGame("--headless --dt 0.05 --frames 60 --start new --view Office --prefs-dir " +
                                  dir.Path().string() + " --trace " + trace.string());
    ASSERT_EQ(run.status, 0) << run.out;
    nlohmann::json last;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json event = nlohmann::json::parse(line);
        if (event["ev"] == "player") {
            // Overwritten by each later player event, so what remains is where the player stood at
            // the end of the 3 s run, once the start's transition is long over.
            last = event;
        }
    }
    // Stays null if no player event was traced; the checks below need its fields.
    ASSERT_FALSE(last.is_null()) << run.out;
    // Views/Office in the level: at (-9.6, 0, 5.6), turned 310 degrees.
    EXPECT_NEAR(last["pos"][0].get<double>(), -9.6, 0.05);
    // Index 2 is z; the height at index 1 is left unchecked.
    EXPECT_NEAR(last["pos"][2].get<double>(), 5.6, 0.05);
    EXPECT_NEAR(last["yaw"].get<double>(), 310.0, 0.5);

    const RunResult unknown = RunGame(
        "--headless --dt 0.05 --frames 60 --start new --view Roof --prefs-dir " + dir.Path().string());
    EXPECT_EQ(unknown.status, 1) << unknown.out;
    EXPECT_EQ(LinesWith(unknown.out, "[error]"), 1U) << unknown.out;
    // The expected piece ends at the comma after the second view, so views may be added after
    // Office without touching this test, but not before it.
    EXPECT_NE(unknown.out.find("no view 'Roof' (its views: Store, Office,"), std::string::npos)
        << unknown.out;
}

}  // namespace
