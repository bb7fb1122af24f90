// The settings file survives the game being killed while it writes it: the real binary moves the music
// slider every frame, each move saving prefs.json, and is killed with SIGKILL at seeded moments. After
// every kill the file must read whole and hold either what it held before or one of the saves.
//
// A kill moment is counted in changes the folder sees (the temporary file opened, written, closed,
// renamed, the folder synced), so it falls anywhere in a write without the test reading a clock.
// NS_PREFS_KILLS sets the number of kills (the long run: the prefs-kill-long target, 1,000 kills).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::test::TempDir;

constexpr const char* kSave = "3>>1><<14<<4_1.5_0_-2_0_0_0>";
constexpr const char* kSaveKey = "gnxmk8u6dj4h";
constexpr const char* kDifficultyKey = "xzeRFtHtaV2N";
constexpr const char* kMusicKey = "h4drrnoNMD3M";
constexpr int kSliderMoves = 3000;

std::string InitialPrefs() {
    nlohmann::json prefs = {{"strings", {{kSaveKey, kSave}, {"a68873ff7816", "en"}}},
                            {"ints", {{kDifficultyKey, 2}}},
                            {"floats", {{kMusicKey, 0.5}}}};
    return prefs.dump(2) + "\n";
}

// Opens the settings, then sets the music slider to a new value every frame.
std::string SliderScript() {
    std::ostringstream script;
    script << "0.9 ui menu.settings\n";
    for (int move = 0; move < kSliderMoves; ++move) {
        script << 1.0 + 0.02 * move << " ui settings.music " << 0.1 + 0.8 * (move % 97) / 96.0 << "\n";
    }
    return script.str();
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int KillCount() {
    const char* count = std::getenv("NS_PREFS_KILLS");
    return count != nullptr && std::atoi(count) > 0 ? std::atoi(count) : 30;
}

pid_t StartGame(const fs::path& folder) {
    const std::string binary = NS_GAME_BINARY;
    const std::string prefs = folder.string();
    const std::string script = (folder.parent_path() / "script.txt").string();
    const pid_t child = fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execl(binary.c_str(), binary.c_str(), "--headless", "--frames", "4000", "--dt", "0.02", "--prefs-dir",
              prefs.c_str(), "--input-script", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// Waits until the folder has seen `changes` changes or the game has ended; false when it ended first.
bool WaitForChanges(int watch, int processFd, int changes) {
    std::array<char, 8192> buffer{};
    int seen = 0;
    while (seen < changes) {
        std::array<pollfd, 2> fds{{{watch, POLLIN, 0}, {processFd, POLLIN, 0}}};
        if (poll(fds.data(), fds.size(), -1) < 0) {
            return false;
        }
        if ((fds[1].revents & POLLIN) != 0) {
            return false;
        }
        const ssize_t length = read(watch, buffer.data(), buffer.size());
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            ++seen;
        }
    }
    return true;
}

// What the file must be after a kill: the text from before, or a whole save that kept the save and the
// difficulty and holds a slider value.
::testing::AssertionResult OldOrNew(const std::string& text, const std::string& before) {
    if (text == before) {
        return ::testing::AssertionSuccess();
    }
    const nlohmann::json file = nlohmann::json::parse(text, nullptr, false);
    const auto section = [&file](const char* name) {
        return file.is_object() && file.contains(name) && file[name].is_object() ? file[name]
                                                                                 : nlohmann::json::object();
    };
    if (file.is_discarded() || !file.is_object()) {
        return ::testing::AssertionFailure() << "not whole: " << text;
    }
    const nlohmann::json strings = section("strings");
    const nlohmann::json ints = section("ints");
    const nlohmann::json floats = section("floats");
    const bool kept = strings.value(kSaveKey, nlohmann::json()) == kSave &&
                      ints.value(kDifficultyKey, nlohmann::json()) == 2;
    const nlohmann::json music = floats.value(kMusicKey, nlohmann::json());
    if (!kept || !music.is_number() || music.get<double>() < 0.099 || music.get<double>() > 0.901) {
        return ::testing::AssertionFailure() << "not a save of the run: " << text;
    }
    return ::testing::AssertionSuccess();
}

TEST(PrefsKill, TheFileHoldsTheOldOrTheNewSettingsAfterEveryKill) {
    TempDir dir;
    const fs::path folder = dir.Path() / "prefs";
    fs::create_directories(folder);
    std::ofstream(dir.Path() / "script.txt") << SliderScript();
    const std::string before = InitialPrefs();
    std::mt19937 random(20261225);
    // Start-up reads the file; each save then makes about six changes.
    std::uniform_int_distribution<int> moment(1, 300);
    const int kills = KillCount();
    int killedInTime = 0;  // the game never ended on its own first, so every kill fell in a run of saves
    for (int round = 0; round < kills; ++round) {
        std::ofstream(folder / "prefs.json", std::ios::binary | std::ios::trunc) << before;
        const int watch = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_ALL_EVENTS), 0);
        const pid_t game = StartGame(folder);
        ASSERT_GT(game, 0);
        const int processFd = static_cast<int>(syscall(SYS_pidfd_open, game, 0));
        ASSERT_GE(processFd, 0);
        const int changes = moment(random);
        const bool inTime = WaitForChanges(watch, processFd, changes);
        kill(game, SIGKILL);
        int status = 0;
        waitpid(game, &status, 0);
        if (inTime) {
            ++killedInTime;
        } else {
            ADD_FAILURE() << "round " << round << ": the game ended by itself (status " << status
                          << ") before " << changes << " changes";
        }
        close(processFd);
        close(watch);
        SCOPED_TRACE("kill " + std::to_string(round) + " after " + std::to_string(changes) + " changes");
        ASSERT_TRUE(OldOrNew(ReadText(folder / "prefs.json"), before));
    }
    EXPECT_EQ(killedInTime, kills);
}

}  // namespace
