#include "app/lib/App.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/lib/Session.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlLogRoute.h"

namespace app {
namespace {

namespace fs = std::filesystem;

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

fs::path ExecutableDir() {
    char* base = SDL_GetBasePath();
    fs::path dir = base != nullptr ? fs::path(base) : fs::current_path();
    SDL_free(base);
    return dir;
}

fs::path FindContentDir(const AppOptions& options) {
    if (!options.contentDir.empty()) {
        return options.contentDir;
    }
    const fs::path beside = ExecutableDir() / "content";
    if (fs::exists(beside / "scenes")) {
        return beside;
    }
    return fs::path(NS_SOURCE_DIR) / "content";
}

fs::path FindPrefsDir(const AppOptions& options) {
    if (!options.prefsDir.empty()) {
        return options.prefsDir;
    }
    char* path = SDL_GetPrefPath("NightShift", "NightShift");
    fs::path dir = path != nullptr ? fs::path(path) : fs::current_path() / "prefs";
    SDL_free(path);
    return dir;
}

// The program around a session: SDL, the window, the trace file, the input script and the pacing.
class Program {
public:
    explicit Program(const AppOptions& options) : options_(options) {}
    ~Program() {
        session_.reset();
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        engine::Log::SetSink(nullptr);
        SDL_Quit();
    }

    int Run() {
        if (!SetUpPlatform()) {
            return 1;
        }
        SessionConfig config;
        config.contentDir = FindContentDir(options_);
        config.prefsDir = FindPrefsDir(options_);
        config.soundsDir = ExecutableDir() / "assets" / "sounds";
        config.audio = headless_ ? engine::AudioSystem::Backend::Null : engine::AudioSystem::Backend::Auto;
        config.seed = options_.seedGiven ? options_.seed : static_cast<std::uint64_t>(SDL_GetTicks64());
        session_ = std::make_unique<Session>(config);
        if (!SetUpTrace() || !LoadInputScript()) {
            return exitCode_;
        }
        if (!options_.screenshotPath.empty()) {
            NS_LOG_WARN("--screenshot needs the renderer, which this build does not have yet; no picture is written");
        }
        try {
            session_->LoadFirstScene();
        } catch (const engine::ContentError& error) {
            NS_LOG_ERROR("bad content: ", error.what());
            return 1;
        }
        if (options_.startLoad) {
            session_->StartAtFirstFrame(*options_.startLoad);
        }
        return Loop();
    }

private:
    bool SetUpPlatform() {
        engine::RouteSdlLogToEngineLog();
        bool windowed = !options_.headless;
        if (windowed && !HasDisplay()) {
            NS_LOG_INFO("no display found: running headless");
            windowed = false;
        }
        if (SDL_Init(SDL_INIT_EVENTS | (windowed ? SDL_INIT_VIDEO : 0)) != 0) {
            NS_LOG_ERROR("SDL could not start: ", SDL_GetError());
            return false;
        }
        if (windowed) {
            window_ = SDL_CreateWindow("Night Shift", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            if (window_ == nullptr) {
                NS_LOG_WARN("no window (", SDL_GetError(), "): running headless");
            }
        }
        headless_ = window_ == nullptr;
        return true;
    }

    bool SetUpTrace() {
        engine::Trace& trace = session_->GetTrace();
        if (!options_.tracePath.empty() && !trace.OpenFile(options_.tracePath)) {
            NS_LOG_ERROR("cannot write the trace to '", options_.tracePath, "'");
            exitCode_ = 1;
            return false;
        }
        // Errors also go to the trace, so a scripted run shows what went wrong where it happened.
        engine::Log::SetSink([&trace](engine::LogLevel level, std::string_view message) {
            std::cerr << "[" << engine::Log::LevelName(level) << "] " << message << "\n";
            if (level == engine::LogLevel::Error) {
                trace.Emit("error", {{"message", std::string(message)}});
            }
        });
        return true;
    }

    bool LoadInputScript() {
        if (options_.inputScriptPath.empty()) {
            return true;
        }
        auto loaded = engine::InputScript::Load(options_.inputScriptPath);
        if (auto* error = std::get_if<engine::ParseError>(&loaded)) {
            NS_LOG_ERROR(error->message);
            exitCode_ = 2;
            return false;
        }
        session_->SetInputScript(std::move(std::get<engine::InputScript>(loaded)));
        return true;
    }

    // One frame's platform events; false when the program is to end.
    bool PumpEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_QUIT) {
                return false;
            }
            if (event.type == SDL_WINDOWEVENT) {
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    session_->GetWorld().DispatchFocusChange(true);
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    session_->GetWorld().DispatchFocusChange(false);
                }
            }
        }
        return true;
    }

    int Loop() {
        using Clock = std::chrono::steady_clock;
        Clock::time_point last = Clock::now();
        for (long frames = 0; !options_.frames || frames < *options_.frames; ++frames) {
            const Clock::time_point now = Clock::now();
            const double measured = frames == 0 ? 0.0 : std::chrono::duration<double>(now - last).count();
            last = now;
            if (!PumpEvents()) {
                break;
            }
            try {
                session_->Frame(options_.fixedFrameTime.value_or(measured));
            } catch (const engine::ContentError& error) {
                NS_LOG_ERROR("bad content: ", error.what());
                return 1;
            } catch (const std::exception& error) {
                NS_LOG_ERROR("failure: ", error.what());
                return 1;
            }
            Pace(now);
        }
        return 0;
    }

    // Holds the frame to the target frame rate; fixed-step runs go as fast as they can.
    void Pace(std::chrono::steady_clock::time_point frameStart) {
        const int target = session_->GetAppServices().TargetFrameRate();
        if (options_.fixedFrameTime || target <= 0 || target >= 999) {
            return;
        }
        const auto frameTime = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / target));
        std::this_thread::sleep_until(frameStart + frameTime);
    }

    const AppOptions& options_;
    int exitCode_ = 0;
    bool headless_ = true;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Session> session_;
};

}  // namespace

int RunApp(const AppOptions& options) {
    Program program(options);
    return program.Run();
}

}  // namespace app
