// A run recorded with --record and played back from the recording: the same frames with the same
// input give the same trace, line for line, so a player's recording shows their bug as it happened.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/GameProcess.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::test::TempDir;

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t CountLines(const std::string& text, const std::string& action) {
    std::istringstream in(text);
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string time;
        std::string name;
        words >> time >> name;
        count += time != "#" && name == action ? 1 : 0;
    }
    return count;
}

TEST(RecordReplay, PlayingARecordingBackGivesTheSameTraceLineForLine) {
    TempDir dir;
    const auto script = dir.Path() / "walk.txt";
    // Device events only (keys, the mouse, a finger): what a recording holds.
    std::ofstream(script) << "2.0 key W down\n2.5 mouse move 700 300 40 -10\n3.0 key LeftShift down\n"
                             "3.6 key Space down\n3.62 key Space up\n4.2 key LeftShift up\n4.4 key W up\n"
                             "4.5 key D down\n5.0 key D up\n5.2 key E down\n5.22 key E up\n";
    const auto first = dir.Path() / "first";
    const auto second = dir.Path() / "second";
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    const auto recording = dir.Path() / "run.rec";

    const testing_support::RunResult recorded =
        testing_support::RunGame("--headless --start new --seed 11 --dt 0.02 --frames 330 --prefs-dir " +
                                 first.string() + " --input-script " + script.string() + " --record " +
                                 recording.string() + " --trace " + (first / "trace.txt").string());
    ASSERT_EQ(recorded.status, 0) << recorded.out;
    const std::string lines = ReadAll(recording);
    EXPECT_EQ(CountLines(lines, "frame"), 330U);
    EXPECT_EQ(CountLines(lines, "key"), 10U);
    EXPECT_EQ(CountLines(lines, "mouse"), 1U);

    // No --dt and no --frames: the recording sets every frame and ends the run.
    const testing_support::RunResult replayed = testing_support::RunGame(
        "--headless --start new --seed 11 --prefs-dir " + second.string() + " --input-script " +
        recording.string() + " --trace " + (second / "trace.txt").string());
    ASSERT_EQ(replayed.status, 0) << replayed.out;

    const std::string original = ReadAll(first / "trace.txt");
    ASSERT_NE(original.find("\"state\":\"Sprint"), std::string::npos) << "the run sprinted: " << original;
    EXPECT_EQ(ReadAll(second / "trace.txt"), original);
}

}  // namespace
