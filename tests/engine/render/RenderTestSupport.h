/*
 * Gives render tests a throwaway content folder and a list of the errors logged during a test.
 * Both work by scope: construction sets up, destruction undoes it. Tests write files, pass the
 * root to the code under test and then count messages.
 */
#ifndef TESTS_ENGINE_RENDER_RENDERTESTSUPPORT_H
#define TESTS_ENGINE_RENDER_RENDERTESTSUPPORT_H

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace render_test {

// A content folder of its own, removed with the object.
class TempContent {
public:
    TempContent() {
        static int counter = 0;
        // The process id separates test programs running side by side; the counter separates
        // folders within one.
        root_ = std::filesystem::temp_directory_path() /
                ("nightshift-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "shaders");
        std::filesystem::create_directories(root_ / "materials");
        std::filesystem::create_directories(root_ / "textures");
    }
    ~TempContent() {
        // Taking an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    void Write(const std::string& relative, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return; an existing one is overwritten.
        std::ofstream(root_ / relative) << text;
    }

private:
    std::filesystem::path root_;
};

// Collects log lines while it lives.
class Messages {
public:
    Messages() {
        // The sink captures this, so the object must not be copied and must restore the previous
        // sink before it goes.
        previous_ = engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error) {
                errors.emplace_back(line);
            }
        });
    }
    ~Messages() { engine::Log::SetSink(previous_); }
    Messages(const Messages&) = delete;
    Messages& operator=(const Messages&) = delete;

    int CountContaining(const std::string& text) const {
        int count = 0;
        for (const std::string& line : errors) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    std::vector<std::string> errors;

private:
    engine::Log::Sink previous_;
};

}  // namespace render_test

#endif
