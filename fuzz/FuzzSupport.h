#ifndef FUZZ_FUZZSUPPORT_H
#define FUZZ_FUZZSUPPORT_H

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "app/lib/Session.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/Log.h"

namespace fuzz {

// The bytes of one fuzz input as text.
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data),
            size};  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
}

// Millions of inputs would each print their warnings; the fuzzer's own output is what counts.
// FUZZ_LOG=1 keeps the log, to see what one input does.
inline void QuietLog() {
    const char* keep = std::getenv("FUZZ_LOG");
    if (keep == nullptr || std::string_view(keep) != "1") {
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    }
}

// Where scratch files go: memory when the system has a memory file system, since the targets write a
// file for every input and a disk makes them a hundred times slower.
inline std::filesystem::path ScratchBase() {
    if (access("/dev/shm", W_OK) == 0) {
        return "/dev/shm";
    }
    const char* base = std::getenv("TMPDIR");
    return base != nullptr && *base != '\0' ? base : "/tmp";
}

// Scratch folders of fuzzer processes that are gone: a process killed at the end of a run (the
// fuzzer's fork mode does that) never removes its own, and memory is where they are.
inline void RemoveStaleScratch() {
    constexpr std::string_view kPrefix = "nightshift-fuzz-";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(ScratchBase(), error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kPrefix)) {
            continue;
        }
        const long pid = std::strtol(name.c_str() + kPrefix.size(), nullptr, 10);
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            std::filesystem::remove_all(entry.path(), error);
        }
    }
}

// A scratch folder for the process's lifetime, one per fuzzer process (the fuzzer may run several).
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        RemoveStaleScratch();
        std::filesystem::path made = ScratchBase() / ("nightshift-fuzz-" + std::to_string(getpid()));
        std::filesystem::remove_all(made);
        std::filesystem::create_directories(made);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchDir(), ignored);
        });
        return made;
    }();
    return dir;
}

inline void WriteFile(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::filesystem::path SourceContent() {
    return std::filesystem::path(NS_SOURCE_DIR) / "content";
}

// A content folder that is the tree's content with one more file: every entry of content/ and of its
// scenes/ and templates/ folders is linked, so a fuzzed scene or template can name the real ones.
inline std::filesystem::path MirrorContent() {
    namespace fs = std::filesystem;
    const fs::path root = ScratchDir() / "content";
    fs::create_directories(root);
    for (const auto& entry : fs::directory_iterator(SourceContent())) {
        const std::string name = entry.path().filename().string();
        if (name == "scenes" || name == "templates") {
            fs::create_directories(root / name);
            for (const auto& inner : fs::directory_iterator(entry.path())) {
                fs::create_symlink(inner.path(), root / name / inner.path().filename());
            }
        } else {
            fs::create_symlink(entry.path(), root / name);
        }
    }
    return root;
}

// A headless session on `content` with preferences in the scratch folder, as the program makes one.
inline std::unique_ptr<app::Session> MakeSession(const std::filesystem::path& content) {
    app::SessionConfig config;
    config.contentDir = content;
    config.prefsDir = ScratchDir() / "prefs";
    config.texturesDir = std::filesystem::path(NS_BINARY_DIR) / "assets" / "textures";
    config.seed = 1;
    config.localeSource = [] { return std::vector<std::string>{"en_US.UTF-8"}; };
    config.urlOpener = [](const std::string&) { return true; };
    return std::make_unique<app::Session>(config);
}

// A world of its own for one input, on the services of a session: the services outlive it, so its
// nodes are destroyed the way the game destroys them (call-ins and all) before it goes, leaving
// nothing of theirs registered with a service.
class ScratchWorld {
public:
    ScratchWorld(app::Session& session, engine::SceneSource& source) {
        world_.GetServices() = session.GetWorld().GetServices();
        world_.SetSceneSource(&source);
    }
    ~ScratchWorld() {
        while (!world_.GetRoots().empty()) {
            world_.DestroyImmediate(*world_.GetRoots().back());
        }
    }
    ScratchWorld(const ScratchWorld&) = delete;
    ScratchWorld& operator=(const ScratchWorld&) = delete;

    engine::World& Get() { return world_; }

private:
    engine::World world_;
};

// The content mirror and a session over it for the content targets, made once a process and never
// destroyed, as the continue target's session (see there).
struct ContentSetup {
    std::filesystem::path content;
    std::unique_ptr<app::Session> session;  // owns the services the fuzzed world points at
};

inline ContentSetup& SharedContentSetup() {
    static ContentSetup& setup = *[] {
        QuietLog();
        auto made = std::make_unique<ContentSetup>();
        made->content = MirrorContent();
        made->session = MakeSession(made->content);
        return made.release();
    }();
    return setup;
}

// Writes the input as content/<folder>/Fuzz.json and hands `load` a world and a loader of its own, so
// nothing of one input is left for the next. A ContentError is a refusal, and fine; anything else
// escaping, or a crash, is a fault.
template <typename Load>
int LoadFuzzedContent(const char* folder, const std::uint8_t* data, std::size_t size, Load&& load) {
    ContentSetup& setup = SharedContentSetup();
    WriteFile(setup.content / folder / "Fuzz.json", AsText(data, size));
    // Checked as the game's own loader checks, so the input is refused where the game would refuse it.
    const std::unique_ptr<engine::ContentLoader> loader = setup.session->MakeContentLoader(setup.content);
    ScratchWorld scratch(*setup.session, *loader);
    try {
        load(scratch.Get());
    } catch (const engine::ContentError& error) {
        if (std::getenv("FUZZ_LOG") != nullptr) {
            NS_LOG_INFO("refused: ", error.what());
        }
    }
    return 0;
}

}  // namespace fuzz

#endif
