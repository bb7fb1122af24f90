#ifndef BENCH_BENCHSESSION_H
#define BENCH_BENCHSESSION_H

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/lib/Session.h"
#include "engine/core/Log.h"
#include "engine/render/GlWindow.h"
#include "engine/render/GlesRenderDevice.h"
#include "game/core/Game.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"

namespace bench {

// A session on the source tree's content, in English, with its preferences in a temporary folder and
// no sounds, so that nothing but the measured work runs.
inline app::SessionConfig SessionConfig() {
    app::SessionConfig config;
    config.contentDir = std::filesystem::path(NS_SOURCE_DIR) / "content";
    config.prefsDir = std::filesystem::temp_directory_path() / "nightshift-bench-prefs";
    config.soundsDir = std::filesystem::temp_directory_path() / "nightshift-bench-no-sounds";
    config.texturesDir = std::filesystem::path(NS_BINARY_DIR) / "assets" / "textures";
    config.localeSource = [] { return std::vector<std::string>{"en_US"}; };
    config.seed = 1;
    return config;
}

inline void QuietLog() {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
}

// A headless session playing a new run, `frames` frames of 0.02 s in (after the default second the
// transition is over and the player stands at the first task's spawn point).
inline std::unique_ptr<app::Session> PlayingSession(int frames = 60) {
    QuietLog();
    auto session = std::make_unique<app::Session>(SessionConfig());
    session->LoadFirstScene();
    session->StartAtFirstFrame(false);
    for (int i = 0; i < frames; ++i) {
        session->Frame(0.02);
    }
    return session;
}

// A run at task 0 with the player walking forward and turning slowly through the player's input, so
// that it keeps meeting the store's shelves and walls; `frames` frames after it set off.
inline std::unique_ptr<app::Session> WalkingSession(int frames) {
    auto session = PlayingSession();
    game::PlayerInput& input = *game::Game::GetInstance()->GetPlayer()->GetInput();
    input.OnMove({0.0F, 1.0F});
    input.OnLook({0.5F, 0.0F});
    for (int i = 0; i < frames; ++i) {
        session->Frame(0.02);
    }
    return session;
}

// A 1280x720 window for the drawing benchmarks, with `config` set to draw into it; null, with the
// benchmark skipped, when there is no display.
inline std::unique_ptr<engine::GlWindow> OpenWindow(benchmark::State& state, const char* title,
                                                    app::SessionConfig& config) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        state.SkipWithError("needs a display: run under xvfb-run");
        return nullptr;
    }
    QuietLog();
    std::string error;
    auto window = engine::GlWindow::Create(title, 1280, 720, error, false);
    if (!window) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    engine::GlWindow* target = window.get();
    config.renderDevice = [target] { return std::make_unique<engine::GlesRenderDevice>(*target); };
    return window;
}

// Processor time of every thread of the process so far, user and system.
inline double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs `warmUp` frames, then times one frame a benchmark iteration. The swap makes the rasteriser
// finish the frame, as the game's loop does. Counts frames a second and the processor time a frame.
inline void TimeWindowFrames(benchmark::State& state, app::Session& session, engine::GlWindow& window,
                             int warmUp) {
    for (int i = 0; i < warmUp; ++i) {
        session.Frame(0.02);
        window.SwapBuffers();
    }
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        session.Frame(0.02);
        window.SwapBuffers();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The rasteriser's threads' time too: steadier than the wall clock on a machine shared with other work.
    state.counters["process_cpu_ms"] = (ProcessCpuSeconds() - cpuBefore) * 1000.0 /
                                       static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}

}  // namespace bench

#endif
