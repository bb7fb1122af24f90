/*
 * Gives tests a scratch folder, a capture of the log, and whole-file text reads and writes.
 * TempDir and LogCapture each do their work in the constructor and undo it in the destructor, so a
 * test holds one for as long as it needs the effect. The file helpers keep no state and work on
 * any path, including one under a TempDir.
 */
#ifndef TESTS_SUPPORT_TESTSUPPORT_H
#define TESTS_SUPPORT_TESTSUPPORT_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine::test {

// A fresh folder, named after the test that makes it, removed afterwards.
class TempDir {
public:
    explicit TempDir(const std::string& stem = "ns") {
        static int made = 0;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = stem + "-" + std::to_string(made++);
        if (info != nullptr) {
            name += std::string("-") + info->test_suite_name() + "." + info->name();
        }
        // Parameterised tests have slashes in their names, which would otherwise nest folders.
        // With stem "ns", the first folder made in test Suite.Case goes from "ns-0-Suite.Case" to
        // "ns_0_Suite_Case" before the process id is added.
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
            '_');
        path_ = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
        // A process id can come round again, so a folder left by an earlier run is emptied first.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Collects log lines while alive.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture() {
        // The sink holds this object's address, hence no copying. Nested captures must end in
        // reverse order, or a dead one's sink is put back.
        previous_ = Log::SetSink([this](LogLevel level, std::string_view text) {
            lines_.push_back({level, std::string(text)});
        });
    }
    ~LogCapture() { Log::SetSink(std::move(previous_)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> AtLeast(LogLevel level) const {
        std::vector<Line> found;
        std::copy_if(lines_.begin(), lines_.end(), std::back_inserter(found),
                     [level](const Line& line) { return line.level >= level; });
        return found;
    }
    // Counts levels above Warning too, whereas Count matches one level exactly.
    std::size_t Warnings() const { return AtLeast(LogLevel::Warning).size(); }
    int Count(LogLevel level) const {
        return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                              [level](const Line& line) { return line.level == level; }));
    }
    bool Contains(std::string_view text) const {
        return std::any_of(lines_.begin(), lines_.end(),
                           [text](const Line& line) { return line.text.find(text) != std::string::npos; });
    }

private:
    Log::Sink previous_;
    std::vector<Line> lines_;
};

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string.
inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace engine::test

#endif
