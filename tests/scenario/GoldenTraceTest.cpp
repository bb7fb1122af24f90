// The golden run: one scripted play through the real binary with a fixed seed and frame time, whose
// trace must stay byte for byte what it was. Any change of behaviour shows here; a deliberate one is
// recorded with UPDATE_GOLDEN=1 (see the README) and committed with the change.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/GameProcess.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::test::ReadText;
using engine::test::TempDir;
using engine::test::WriteText;

constexpr const char* kRun = "walk-pickup-drop-pause";
constexpr int kFrames = 600;  // 12 s at 0.02 s a frame
constexpr int kSeed = 7;

fs::path GoldenDir() {
    return fs::path(NS_SOURCE_DIR) / "tests" / "scenario" / "golden";
}

// 64-bit FNV-1a: small, and the same on every machine.
std::uint64_t Fnv1a(const std::string& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string HashText(const std::string& bytes) {
    std::ostringstream out;
    out << std::hex;
    out.width(16);
    out.fill('0');
    out << Fnv1a(bytes);
    return out.str();
}

// The trace without what differs between two runs of the same build: the run's own folder, which
// error lines may name.
std::string Normalised(std::string trace, const std::string& folder) {
    for (std::size_t at = trace.find(folder); at != std::string::npos; at = trace.find(folder, at)) {
        trace.replace(at, folder.size(), "<run>");
    }
    return trace;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Where the two traces first part, as a message.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    const std::vector<std::string> want = Lines(expected);
    const std::vector<std::string> got = Lines(actual);
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string a = i < want.size() ? want[i] : "(the golden trace ends here)";
        const std::string b = i < got.size() ? got[i] : "(this run's trace ends here)";
        if (a != b) {
            std::ostringstream message;
            message << "first difference at line " << i + 1 << ":\n  golden: " << a << "\n  now:    " << b;
            return message.str();
        }
    }
    return "the lines are the same (the difference is in line endings)";
}

// A build whose floating point gives another trace (another compiler or optimisation) keeps a golden
// pair of its own, named after the build kind; every other build uses the shared pair.
struct GoldenFiles {
    fs::path trace;
    fs::path hash;
};

GoldenFiles FilesFor(const std::string& kind) {
    const std::string stem = kind.empty() ? std::string(kRun) : std::string(kRun) + "." + kind;
    return {GoldenDir() / (stem + ".trace"), GoldenDir() / (stem + ".hash")};
}

GoldenFiles GoldenInUse() {
    const GoldenFiles own = FilesFor(NS_BUILD_KIND);
    return fs::exists(own.hash) ? own : FilesFor("");
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

TEST(GoldenTrace, TheScriptedRunLeavesTheRecordedTrace) {
    TempDir dir("golden");
    const fs::path trace = dir.Path() / "trace.jsonl";
    const testing_support::RunResult run = testing_support::RunGame(
        "--headless --dt 0.02 --seed " + std::to_string(kSeed) + " --frames " + std::to_string(kFrames) +
        " --prefs-dir " + (dir.Path() / "prefs").string() + " --trace " + trace.string() +
        " --input-script " + (GoldenDir() / (std::string(kRun) + ".script")).string());
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string now = Normalised(ReadText(trace), dir.Path().string());
    ASSERT_FALSE(now.empty()) << run.out;
    const std::string hash = HashText(now);

    const char* update = std::getenv("UPDATE_GOLDEN");
    if (update != nullptr && *update != '\0' && std::string(update) != "0") {
        // UPDATE_GOLDEN=1 rewrites the pair this build uses; UPDATE_GOLDEN=own gives this build a pair
        // of its own.
        const GoldenFiles files = std::string(update) == "own" ? FilesFor(NS_BUILD_KIND) : GoldenInUse();
        WriteText(files.trace, now);
        WriteText(files.hash, hash + "\n");
        std::cout << "golden trace of " << NS_BUILD_KIND << " written: " << files.hash.string() << " ("
                  << hash << ")\n";
        return;
    }

    const GoldenFiles golden = GoldenInUse();
    ASSERT_TRUE(fs::exists(golden.hash)) << golden.hash << " is missing; record it with UPDATE_GOLDEN=1";
    const std::string stored = Trimmed(ReadText(golden.hash));
    const std::string goldenTrace = ReadText(golden.trace);
    ASSERT_EQ(HashText(goldenTrace), stored)
        << golden.trace << " and " << golden.hash << " disagree: record both with UPDATE_GOLDEN=1";
    if (hash != stored) {
        const fs::path kept = fs::path(NS_BINARY_DIR) / "tests" / (std::string(kRun) + ".trace");
        WriteText(kept, now);
        ADD_FAILURE()
            << "the golden run's trace changed (build " << NS_BUILD_KIND << ")\n  stored hash " << stored
            << "\n  new hash    " << hash << "\n"
            << FirstDifference(goldenTrace, now) << "\nthis run's trace: " << kept.string()
            << "\nif the change is meant, record it: UPDATE_GOLDEN=1 ctest --preset dev -R GoldenTrace";
    }
}

}  // namespace
