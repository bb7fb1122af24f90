// The built-in player (--autoplay) run as the program, headless on a fixed step: it plays a new
// night from the menu's "New game" through the tasks it carries, as its trace lines say and the game's
// own task lines confirm, and it gives up with a non-zero status and one line naming the task when the
// content leaves a task that cannot be done.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/GameProcess.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::test::TempDir;
using testing_support::RunGame;
using testing_support::RunResult;

std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.push_back(nlohmann::json::parse(line));
        }
    }
    return lines;
}

// The ids of the trace's lines of that event (and, for "autoplay", that step).
std::vector<int> Ids(const std::vector<nlohmann::json>& trace, const std::string& event,
                     const std::string& what = {}) {
    std::vector<int> ids;
    for (const auto& line : trace) {
        if (line["ev"] == event && (what.empty() || line["what"] == what)) {
            ids.push_back(line["id"].get<int>());
        }
    }
    return ids;
}

std::vector<int> UpTo(int last) {
    std::vector<int> ids;
    for (int id = 0; id <= last; ++id) {
        ids.push_back(id);
    }
    return ids;
}

struct Played {
    RunResult run;
    std::vector<nlohmann::json> trace;
};

Played Autoplay(const std::string& arguments, int seed = 7) {
    TempDir dir("autoplay");
    const std::filesystem::path trace = dir.Path() / "trace.jsonl";
    Played played;
    played.run = RunGame("--headless --dt 0.05 --seed " + std::to_string(seed) + " --autoplay --prefs-dir " +
                         dir.Path().string() + " --trace " + trace.string() + " " + arguments);
    played.trace = ReadTrace(trace);
    return played;
}

// Two seeds, so that no route passes on one seed's luck (the TV man's walk, the cars on the road).
class AutoplayNewGame : public ::testing::TestWithParam<int> {};

TEST_P(AutoplayNewGame, FromTheMenuThroughTheNightsFirstTasksInOrder) {
    // From the menu, as a person starts: the player presses "New game" itself and plays the tasks
    // before the TV man comes (the broom, the trash, the TVs, the gasoline, the generator, back to the
    // store) within the run's 40 s of play. The rest of the night, with the TV man hunting it, is not
    // yet reliable: it is run by hand (README) and not here.
    const Played played = Autoplay("--frames 800", GetParam());
    ASSERT_EQ(played.run.status, 0) << played.run.out;
    std::vector<int> finished = Ids(played.trace, "autoplay", "task_finished");
    ASSERT_GE(finished.size(), 6U) << played.run.out;
    finished.resize(6);
    EXPECT_EQ(finished, UpTo(5)) << played.run.out;
    std::vector<int> started = Ids(played.trace, "autoplay", "task_started");
    started.resize(6);
    EXPECT_EQ(started, UpTo(5));
    std::vector<int> completed = Ids(played.trace, "task_completed");
    completed.resize(6);
    EXPECT_EQ(completed, UpTo(5)) << "each finished task is one the game completed";
    EXPECT_TRUE(Ids(played.trace, "autoplay", "stuck").empty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutoplayNewGame, ::testing::Values(7, 2),
                         [](const auto& param) { return "Seed" + std::to_string(param.param); });

TEST(AutoplayRun, AnObjectOutOfReachStopsTheRunNamingItsTask) {
    // The broom hangs under the ceiling, out of reach: the first task cannot be done.
    TempDir content("autoplay-content");
    std::filesystem::copy(std::filesystem::path(NS_SOURCE_DIR) / "content", content.Path(),
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path scene = content.Path() / "scenes" / "Graybox2.json";
    std::stringstream text;
    text << std::ifstream(scene).rdbuf();
    std::string json = text.str();
    const std::string broom =
        R"("name": "Broom", "tag": "Interactable", "layer": "Items", "position": [2, 0.1, -4])";
    const std::size_t at = json.find(broom);
    ASSERT_NE(at, std::string::npos) << "the broom moved in the scene";
    json.replace(at, broom.size(),
                 R"("name": "Broom", "tag": "Interactable", "layer": "Items", "position": [2, 5.5, -4])");
    std::ofstream(scene, std::ios::trunc) << json;

    const Played played = Autoplay("--start new --frames 6000 --content " + content.Path().string());
    EXPECT_NE(played.run.status, 0) << played.run.out;
    EXPECT_NE(played.run.out.find("autoplay: stuck on task 0 (\"Take the broom\")"), std::string::npos)
        << played.run.out;
    EXPECT_EQ(Ids(played.trace, "autoplay", "stuck"), std::vector<int>{0});
    EXPECT_TRUE(Ids(played.trace, "task_completed").empty());
}

}  // namespace
