// --profile on a real headless run: the table at exit names the frame's scopes with their figures.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "tests/support/GameProcess.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::test::TempDir;
using testing_support::RunGame;
using testing_support::RunResult;

struct ScopeLine {
    long calls = 0;
    double meanUs = -1.0;
    double worstUs = -1.0;
};

// The rows of the table after the "profile:" line and its heading, by scope name.
std::map<std::string, ScopeLine> ReadReport(const std::string& out) {
    std::map<std::string, ScopeLine> rows;
    std::istringstream lines(out.substr(std::min(out.find("profile:\n"), out.size())));
    std::string line;
    std::getline(lines, line);  // profile:
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name;
        ScopeLine row;
        if (fields >> name >> row.calls >> row.meanUs >> row.worstUs) {
            rows[name] = row;
        }
    }
    return rows;
}

std::string Arguments(const TempDir& dir, bool profile) {
    return std::string("--headless ") + (profile ? "--profile " : "") +
           "--frames 30 --dt 0.02 --start new --seed 7 --prefs-dir " + dir.Path().string();
}

TEST(ProfileRun, ReportsEveryPhaseOfThePlayingFrame) {
    TempDir dir;
    const RunResult run = RunGame(Arguments(dir, true));
    ASSERT_EQ(run.status, 0) << run.out;
    const std::map<std::string, ScopeLine> rows = ReadReport(run.out);
    // One fixed step a frame at 0.02 s; each frame is drawn (on the null device) and its input read.
    const std::map<std::string, long> everyFrame = {{"frame", 30},          {"platform", 30},
                                                    {"input", 30},          {"world.fixed_step", 30},
                                                    {"world.on_frame", 30}, {"world.on_late_frame", 30},
                                                    {"world.destroy", 30},  {"render", 30},
                                                    {"physics", 30},        {"navigation", 30},
                                                    {"ui.draw_list", 30}};
    for (const auto& [name, calls] : everyFrame) {
        const auto row = rows.find(name);
        ASSERT_NE(row, rows.end()) << name << " missing from\n" << run.out;
        EXPECT_EQ(row->second.calls, calls) << name;
        EXPECT_GE(row->second.meanUs, 0.0) << name;
        EXPECT_GE(row->second.worstUs, row->second.meanUs) << name;
    }
    // The frame holds the phases it calls, so no phase's total is above the frame's.
    const double frameTotal = rows.at("frame").meanUs * 30;
    for (const char* inner : {"world.fixed_step", "render", "input"}) {
        EXPECT_LE(rows.at(inner).meanUs * static_cast<double>(rows.at(inner).calls), frameTotal + 1.0)
            << inner;
    }
}

TEST(ProfileRun, PrintsNothingWithoutTheOption) {
    TempDir dir;
    const RunResult run = RunGame(Arguments(dir, false));
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("profile:"), std::string::npos) << run.out;
}

}  // namespace
