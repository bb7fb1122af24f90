// The built-in player (--autoplay) run as the program, headless on a fixed step: it plays the whole
// night from the menu's "New game", or from each save point, to the ending its branch asks for and back
// to the menu, as its trace lines say and the game's own task lines confirm; and it gives up with a
// non-zero status and one line naming the task when the content leaves a task that cannot be done.
#include <gtest/gtest.h>

#include <algorithm>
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

// The run, in preferences of its own that hold the story's save when one is given.
Played Autoplay(const std::string& arguments, int seed = 7, const std::string& save = {}) {
    TempDir dir("autoplay");
    const std::filesystem::path trace = dir.Path() / "trace.jsonl";
    if (!save.empty()) {
        nlohmann::json prefs;
        prefs["strings"]["gnxmk8u6dj4h"] = save;
        std::ofstream(dir.Path() / "prefs.json") << prefs.dump();
    }
    Played played;
    // The arguments follow --autoplay: a branch first, if any, is its own.
    played.run = RunGame("--headless --dt 0.05 --seed " + std::to_string(seed) + " --prefs-dir " +
                         dir.Path().string() + " --trace " + trace.string() + " --autoplay " + arguments);
    played.trace = ReadTrace(trace);
    return played;
}

// The tasks of a whole night in the order they are done: the bad night runs from the warehouse to the
// back door; the good one saves Mia (27) before the back door (26).
const std::vector<int> kBadNight = UpTo(26);
const std::vector<int> kGoodNight = [] {
    std::vector<int> ids = UpTo(22);
    ids.insert(ids.end(), {27, 26});
    return ids;
}();

// The input schemes the game switched to while the built-in player played, in order.
std::vector<std::string> Schemes(const std::vector<nlohmann::json>& trace) {
    std::vector<std::string> schemes;
    for (const auto& line : trace) {
        if (line["ev"] == "autoplay" && line["what"] == "scheme") {
            schemes.push_back(line["scheme"].get<std::string>());
        }
    }
    return schemes;
}

// What every finished night shows: each task the game completed in order, and each one started and
// finished by the player in the same order; the ending of its kind; the menu again; no stall; the
// whole night on the one device (the keys and the mouse unless another is asked for).
void ExpectTheNight(const Played& played, const std::vector<int>& tasks, const std::string& ending,
                    const std::string& scheme = "KeyboardMouse") {
    ASSERT_EQ(played.run.status, 0) << played.run.out;
    EXPECT_EQ(Ids(played.trace, "task_completed"), tasks) << played.run.out;
    EXPECT_EQ(Ids(played.trace, "autoplay", "task_finished"), tasks);
    // Saving Mia sets the run to the warehouse aside, begun and not finished.
    std::vector<int> started = tasks;
    std::vector<int> dropped;
    if (ending == "good") {
        started.insert(started.end() - 2, 23);
        dropped.push_back(23);
    }
    EXPECT_EQ(Ids(played.trace, "autoplay", "task_started"), started);
    EXPECT_EQ(Ids(played.trace, "autoplay", "task_dropped"), dropped);
    std::vector<std::string> endings;
    std::vector<int> states;
    for (const auto& line : played.trace) {
        if (line["ev"] == "ending") {
            endings.push_back(line["type"].get<std::string>());
        } else if (line["ev"] == "state") {
            states.push_back(line["to"].get<int>());
        }
    }
    EXPECT_EQ(endings, std::vector<std::string>{ending});
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), 0) << "back at the menu";
    EXPECT_TRUE(Ids(played.trace, "autoplay", "stuck").empty());
    EXPECT_EQ(Schemes(played.trace), std::vector<std::string>{scheme});
}

// A whole night is about 10,000 frames: a second or two in the optimised build, a minute under the
// sanitizers, so the nights carry the `release` label (tests/CMakeLists.txt) and run in the optimised
// (clang) phase of ./test; the built-in player's shorter runs here are heavy and run under the
// sanitizers.
struct NightCase {
    const char* name;
    const char* branch;  // the argument after --autoplay
    int seed;
    const std::vector<int>* tasks;
    const char* ending;
};

void PrintTo(const NightCase& night, std::ostream* out) {
    *out << night.name;
}

// From the menu's "New game" to the ending and back to the menu, both ways, each on two seeds so that
// no route passes on one seed's luck (the TV man's walk, the cars on the road, the lock's last digit).
class AutoplayNewGame : public ::testing::TestWithParam<NightCase> {};

TEST_P(AutoplayNewGame, PlaysTheWholeNightToItsEnding) {
    const NightCase& night = GetParam();
    const Played played = Autoplay(std::string(night.branch) + " --frames 40000", night.seed);
    ExpectTheNight(played, *night.tasks, night.ending);
}

INSTANTIATE_TEST_SUITE_P(Nights, AutoplayNewGame,
                         ::testing::Values(NightCase{"GoodSeed7", "good", 7, &kGoodNight, "good"},
                                           NightCase{"GoodSeed5", "good", 5, &kGoodNight, "good"},
                                           NightCase{"BadSeed7", "bad", 7, &kBadNight, "bad"},
                                           NightCase{"BadSeed5", "bad", 5, &kBadNight, "bad"}),
                         [](const auto& param) { return std::string(param.param.name); });

struct DeviceNightCase {
    const char* device;  // the argument after --autoplay-device
    const char* scheme;  // the input scheme the game shows in use
    const char* branch;
    int seed;
    const std::vector<int>* tasks;
    const char* ending;
};

void PrintTo(const DeviceNightCase& night, std::ostream* out) {
    *out << night.device << " " << night.branch;
}

// A whole night on each device alone, through its own events: the keys and the mouse (a click on the
// interface's buttons), a gamepad (the sticks, its buttons, the d-pad walked to a button and A), the
// touch panel (its stick, a drag on the look pad, taps).
class AutoplayOnDevice : public ::testing::TestWithParam<DeviceNightCase> {};

TEST_P(AutoplayOnDevice, PlaysTheWholeNightOnThatDeviceAlone) {
    const DeviceNightCase& night = GetParam();
    const Played played = Autoplay(
        std::string(night.branch) + " --autoplay-device " + night.device + " --frames 40000", night.seed);
    ExpectTheNight(played, *night.tasks, night.ending, night.scheme);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, AutoplayOnDevice,
    ::testing::Values(DeviceNightCase{"keyboard", "KeyboardMouse", "good", 11, &kGoodNight, "good"},
                      DeviceNightCase{"gamepad", "Gamepad", "good", 7, &kGoodNight, "good"},
                      DeviceNightCase{"touch", "Touch", "bad", 5, &kBadNight, "bad"}),
    [](const auto& param) { return std::string(param.param.device) + param.param.branch; });

// The first two tasks (the broom, the sweeping) on each device, short enough for the sanitizer phase,
// which so sees the devices' events too.
class AutoplayFirstTasks : public ::testing::TestWithParam<DeviceNightCase> {};

TEST_P(AutoplayFirstTasks, AreDoneOnThatDeviceAlone) {
    const DeviceNightCase& night = GetParam();
    const Played played =
        Autoplay(std::string("good --start new --frames 300 --autoplay-device ") + night.device, night.seed);
    ASSERT_EQ(played.run.status, 0) << played.run.out;
    const std::vector<int> completed = Ids(played.trace, "task_completed");
    ASSERT_GE(completed.size(), 2U) << played.run.out;
    EXPECT_EQ(std::vector<int>(completed.begin(), completed.begin() + 2), (std::vector<int>{0, 1}));
    EXPECT_EQ(Schemes(played.trace), std::vector<std::string>{night.scheme});
}

INSTANTIATE_TEST_SUITE_P(
    Devices, AutoplayFirstTasks,
    ::testing::Values(DeviceNightCase{"keyboard", "KeyboardMouse", "good", 7, &kGoodNight, "good"},
                      DeviceNightCase{"gamepad", "Gamepad", "good", 7, &kGoodNight, "good"},
                      DeviceNightCase{"touch", "Touch", "good", 7, &kGoodNight, "good"}),
    [](const auto& param) { return std::string(param.param.device); });

TEST(AutoplayRun, AnUnknownDeviceIsRefusedBeforeTheRun) {
    const RunResult run = RunGame("--headless --frames 10 --autoplay --autoplay-device joystick");
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find("--autoplay-device takes keyboard, gamepad or touch, not 'joystick'"),
              std::string::npos)
        << run.out;
}

// Items the night has moved by then, as the save keeps them: the note, the soda, a folder and papers
// (taken for the cabinet later).
constexpr const char* kMovedItems =
    "2_-7_0.02_-6_0_14.999999_0>3_2.8_1.065_-11_0_0_0>6_-2_0.02_8_0_340_0>7_0_0.025_12_0_10_0>";
constexpr const char* kMovedItemsLater = "2_-7_0.02_-6_0_14.999999_0>3_2.8_1.065_-11_0_0_0>";

struct SavePointCase {
    int task;
    const char* slots;  // the save's part before the task: the four slots
    const char* moved;
};

void PrintTo(const SavePointCase& point, std::ostream* out) {
    *out << "task " << point.task;
}

// Continued from each save point of a night the player played (its saves, as the game wrote them), to
// the good ending.
class AutoplaySavePoint : public ::testing::TestWithParam<SavePointCase> {};

TEST_P(AutoplaySavePoint, ContinuesToTheGoodEnding) {
    const SavePointCase& point = GetParam();
    const std::string save =
        std::string(point.slots) + "<<" + std::to_string(point.task) + "<<" + point.moved;
    const Played played = Autoplay("good --start continue --frames 40000", 7, save);
    std::vector<int> tasks;
    for (const int id : kGoodNight) {
        if (id >= point.task) {
            tasks.push_back(id);
        }
    }
    ExpectTheNight(played, tasks, "good");
}

INSTANTIATE_TEST_SUITE_P(SavePoints, AutoplaySavePoint,
                         ::testing::Values(SavePointCase{5, "0>>>", kMovedItems},
                                           SavePointCase{9, "0>5>>", kMovedItems},
                                           SavePointCase{14, "0>>>", kMovedItemsLater},
                                           SavePointCase{18, "0>>>", kMovedItemsLater},
                                           SavePointCase{22, "0>9>4>", kMovedItemsLater}),
                         [](const auto& param) { return "Task" + std::to_string(param.param.task); });

TEST(AutoplayRun, OfflineCaughtItStartsAgainFromTheSaveAndNeverSpinsForever) {
    // No advert comes offline, so no revive: caught, it refuses the offer, and continues from the last
    // save point. The run ends either at the ending or, caught again and again without getting further,
    // with one line naming the task; never by running out of frames.
    const Played played = Autoplay("good --offline --frames 60000", 7);
    std::vector<int> states;
    for (const auto& line : played.trace) {
        if (line["ev"] == "state") {
            states.push_back(line["to"].get<int>());
        }
    }
    const std::vector<int> restart = {-2, 0, 1};  // caught, the menu, play again
    EXPECT_NE(std::search(states.begin(), states.end(), restart.begin(), restart.end()), states.end());
    const std::vector<int> started = Ids(played.trace, "autoplay", "task_started");
    EXPECT_GT(std::count(started.begin(), started.end(), 9), 1) << "continued at the save point of task 9";
    const bool ended = !Ids(played.trace, "autoplay", "stuck").empty() || played.run.status == 0;
    EXPECT_TRUE(ended) << played.run.out;
    if (played.run.status != 0) {
        EXPECT_EQ(played.run.status, 3) << played.run.out;
        EXPECT_NE(played.run.out.find("started again 5 times without getting further"), std::string::npos)
            << played.run.out;
    } else {
        EXPECT_TRUE(std::any_of(played.trace.begin(), played.trace.end(), [](const auto& line) {
            return line["ev"] == "ending";
        })) << "a run that exits 0 has reached the ending";
    }
}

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
