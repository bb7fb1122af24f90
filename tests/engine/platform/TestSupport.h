/*
 * Gives a test its own folder, a recorder for log lines, and reading and writing of whole files.
 * Both classes work by lifetime: the constructor makes the folder or takes over the log's sink,
 * and the destructor undoes it. Captures that overlap must therefore end in the reverse order of
 * their start, as local variables do.
 */
#ifndef TESTS_ENGINE_PLATFORM_TESTSUPPORT_H
#define TESTS_ENGINE_PLATFORM_TESTSUPPORT_H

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

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    // Needs a running test, since current_test_info() is null outside one. The path depends only
    // on test and process, so a second TempDir in the same test would empty the first.
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        // Parameterised tests have slashes in their names, which would otherwise make nested
        // folders.
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
            '_');
        path_ =
            std::filesystem::temp_directory_path() / ("ns-platform-" + name + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // The overload with an error code does not throw on a failed removal, which a destructor
        // must not do.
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
        // The sink holds this object's address, hence no copying.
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
    std::size_t Warnings() const { return AtLeast(LogLevel::Warning).size(); }

private:
    Log::Sink previous_;
    std::vector<Line> lines_;
};

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadText(const std::filesystem::path& file) {
    // A file that cannot be opened reads as empty text.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace engine::test

#endif
