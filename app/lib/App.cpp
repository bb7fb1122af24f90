#include "app/lib/App.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/input/InputScript.h"
#include "engine/platform/AppServices.h"
#include "engine/platform/DataFiles.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/SdlLogRoute.h"
#include "engine/platform/TextResources.h"
#include "engine/platform/Vibration.h"
#include "engine/scene/World.h"
#include "game/core/ComponentTypes.h"
#include "game/core/Game.h"
#include "game/core/GameError.h"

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

// Everything a run owns, in the order it is built (and the reverse of teardown).
class Program {
public:
    explicit Program(const AppOptions& options) : options_(options) {}
    ~Program() {
        world_.reset();
        audio_.reset();
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        engine::Log::SetSink(nullptr);
        SDL_Quit();
    }

    int Run() {
        if (!SetUpPlatform() || !SetUpTrace() || !LoadInputScript()) {
            return exitCode_;
        }
        SetUpServices();
        if (!LoadFirstScene()) {
            return 1;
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
            exitCode_ = 1;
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
        if (!options_.tracePath.empty() && !trace_.OpenFile(options_.tracePath)) {
            NS_LOG_ERROR("cannot write the trace to '", options_.tracePath, "'");
            exitCode_ = 1;
            return false;
        }
        // Errors also go to the trace, so a scripted run shows what went wrong where it happened.
        engine::Log::SetSink([this](engine::LogLevel level, std::string_view message) {
            std::cerr << "[" << engine::Log::LevelName(level) << "] " << message << "\n";
            if (level == engine::LogLevel::Error) {
                trace_.Emit("error", {{"message", std::string(message)}});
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
        script_ = std::make_unique<engine::InputScript>(std::move(std::get<engine::InputScript>(loaded)));
        return true;
    }

    void SetUpServices() {
        const fs::path content = FindContentDir(options_);
        const fs::path prefsDir = FindPrefsDir(options_);
        preferences_.Load(prefsDir);
        resources_ = std::make_unique<engine::TextResources>(content / "Resources");
        files_ = std::make_unique<engine::DataFiles>(prefsDir, *resources_);
        random_.Seed(options_.seedGiven ? options_.seed : static_cast<std::uint64_t>(SDL_GetTicks64()));
        audio_ = engine::AudioSystem::Create(headless_ ? engine::AudioSystem::Backend::Null
                                                       : engine::AudioSystem::Backend::Auto,
                                             ExecutableDir() / "assets" / "sounds");
        world_ = std::make_unique<engine::World>();
        engine::Services& services = world_->GetServices();
        services.preferences = &preferences_;
        services.resources = resources_.get();
        services.files = files_.get();
        services.app = &appServices_;
        services.vibration = &vibration_;
        services.audio = audio_.get();
        services.trace = &trace_;
        services.random = &random_;
        game::RegisterGameComponents(registry_);
        loader_ = std::make_unique<engine::ContentLoader>(content, registry_);
        world_->SetSceneSource(loader_.get());
    }

    bool LoadFirstScene() {
        try {
            world_->LoadSceneAdditive("Main");
            loader_->VerifyResolved();
        } catch (const engine::ContentError& error) {
            NS_LOG_ERROR("bad content: ", error.what());
            return false;
        }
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
                    world_->DispatchFocusChange(true);
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    world_->DispatchFocusChange(false);
                }
            }
        }
        return true;
    }

    void FeedInput(double runTime) {
        if (!script_) {
            return;
        }
        for (const engine::InputAction& action : script_->TakeDue(runTime)) {
            // Receivers for the actions come with the input system; until then they go nowhere.
            NS_LOG_DEBUG("input script line ", action.line, ": ", action.name, " has no receiver yet");
        }
    }

    int Loop() {
        using Clock = std::chrono::steady_clock;
        Clock::time_point last = Clock::now();
        long frames = 0;
        while (!options_.frames || frames < *options_.frames) {
            const Clock::time_point now = Clock::now();
            const double measured = std::chrono::duration<double>(now - last).count();
            last = now;
            clock_.BeginFrame(options_.fixedFrameTime.value_or(frames == 0 ? 0.0 : measured));
            const double runTime = clock_.RealTime() - clock_.RealDeltaTime();
            trace_.SetTime(runTime);
            world_->SetFrameTimes({clock_.DeltaTime(), clock_.RealDeltaTime(), clock_.FixedDeltaTime(),
                                   clock_.GameTime(), runTime, frames});
            if (!PumpEvents()) {
                break;
            }
            FeedInput(runTime);
            if (!RunFrame(frames == 0)) {
                return 1;
            }
            audio_->Update(clock_.RealDeltaTime());
            ++frames;
            Pace(last);
        }
        return 0;
    }

    // Runs one frame; false on a failure that ends the program.
    bool RunFrame(bool first) {
        try {
            game::Game* game = game::Game::GetInstance();
            if (first && options_.startLoad && game != nullptr) {
                game->BeginGame(*options_.startLoad);
            }
            world_->RunFrame(clock_.FixedStepsDue());
        } catch (const game::GameError& error) {
            // The game's own errors end the operation that raised them, not the program.
            NS_LOG_ERROR(error.what());
        } catch (const engine::ContentError& error) {
            NS_LOG_ERROR("bad content: ", error.what());
            return false;
        } catch (const std::exception& error) {
            NS_LOG_ERROR("failure: ", error.what());
            return false;
        }
        return true;
    }

    // Holds the frame to the target frame rate; fixed-step runs go as fast as they can.
    void Pace(std::chrono::steady_clock::time_point frameStart) const {
        const int target = appServices_.TargetFrameRate();
        if (options_.fixedFrameTime || target <= 0 || target >= 999) {
            return;
        }
        const auto frameTime = std::chrono::duration<double>(1.0 / target);
        std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(frameTime));
    }

    const AppOptions& options_;
    int exitCode_ = 0;
    bool headless_ = true;
    SDL_Window* window_ = nullptr;
    engine::Trace trace_;
    std::unique_ptr<engine::InputScript> script_;
    engine::Preferences preferences_;
    std::unique_ptr<engine::TextResources> resources_;
    std::unique_ptr<engine::DataFiles> files_;
    engine::AppServices appServices_;
    engine::Vibration vibration_;
    engine::Random random_;
    std::unique_ptr<engine::AudioSystem> audio_;
    engine::FrameClock clock_;
    engine::ComponentRegistry registry_;
    std::unique_ptr<engine::ContentLoader> loader_;
    std::unique_ptr<engine::World> world_;
};

}  // namespace

int RunApp(const AppOptions& options) {
    Program program(options);
    return program.Run();
}

}  // namespace app
