#include "app/lib/App.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/autoplay/Autoplay.h"
#include "app/lib/Session.h"
#include "app/lib/ViewSpot.h"
#include "engine/core/Log.h"
#include "engine/core/Profile.h"
#include "engine/input/SdlInput.h"
#include "engine/platform/AppServices.h"
#include "engine/platform/SdlLogRoute.h"
#include "engine/render/FramePacing.h"
#include "engine/render/GlWindow.h"
#include "engine/render/GlesRenderDevice.h"
#include "engine/scene/CallInError.h"

namespace app {
namespace {

namespace fs = std::filesystem;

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
    fs::path beside = ExecutableDir() / "content";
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

// The app events the game answers; SDL's other two (did enter the background, will enter the
// foreground) follow or precede these and add nothing.
std::optional<engine::AppEvent> AppEventOf(const SDL_Event& event) {
    switch (event.type) {
        case SDL_APP_WILLENTERBACKGROUND:
            return engine::AppEvent::Background;
        case SDL_APP_DIDENTERFOREGROUND:
            return engine::AppEvent::Foreground;
        case SDL_APP_LOWMEMORY:
            return engine::AppEvent::LowMemory;
        case SDL_APP_TERMINATING:
            return engine::AppEvent::Terminating;
        default:
            return std::nullopt;
    }
}

// The program around a session: SDL, the window, the trace file, the input script and the pacing.
class Program {
public:
    Program(const AppOptions& options, std::int64_t started) : options_(options), started_(started) {}
    ~Program() {
        // The built-in player's minigame hands ride the game's tick list: they leave before the game.
        autoplay_.reset();
        sdlInput_.reset();
        // The session's renderer still holds GL objects of the window's context.
        session_.reset();
        window_.reset();
        engine::Log::SetSink(nullptr);
        SDL_Quit();
    }

    int Run() {
        if (!SetUpPlatform()) {
            return 1;
        }
        SessionConfig config;
        config.contentDir = FindContentDir(options_);
        std::error_code notThere;
        if (!fs::is_directory(config.contentDir, notThere)) {
            NS_LOG_ERROR("no content folder at '", config.contentDir.string(), "'",
                         options_.contentDir.empty() ? "" : " (given by --content)");
            return 1;
        }
        config.prefsDir = FindPrefsDir(options_);
        config.soundsDir = ExecutableDir() / "assets" / "sounds";
        config.texturesDir = ExecutableDir() / "assets" / "textures";
        config.audio = headless_ ? engine::AudioSystem::Backend::Null : engine::AudioSystem::Backend::Auto;
        if (window_) {
            engine::GlWindow& window = *window_;
            // Compiled programs are kept beside the preferences for the next start.
            config.renderDevice = [&window, programs = config.prefsDir / "programs"] {
                return std::make_unique<engine::GlesRenderDevice>(window, programs);
            };
        }
        config.seed = options_.seedGiven ? options_.seed : static_cast<std::uint64_t>(SDL_GetTicks64());
        // The built-in player on touch plays with the touch panel, which shows only on a touch device.
        config.touch = options_.touch || (options_.autoplay && options_.autoplayDevice == "touch");
        config.offline = options_.offline;
        config.surfaceQuality = options_.surfaceQuality;
        config.postQuality = options_.postQuality;
        // Asked only of a person at a window: a run that plays, stops or records itself is left alone.
        config.firstStartOffers = !headless_ && !options_.startLoad && !options_.autoplay &&
                                  !options_.frames && options_.inputScriptPath.empty() &&
                                  options_.recordPath.empty();
        config.shadowQuality = options_.shadowQuality;
        session_ = std::make_unique<Session>(config);
        SetUpInput();
        if (!SetUpTrace() || !LoadInputScript() || !SetUpRecording(config.seed)) {
            return exitCode_;
        }
        if (!options_.screenshotPath.empty() && headless_) {
            NS_LOG_WARN("--screenshot: a headless run draws nothing, so no picture is written");
        }
        try {
            session_->LoadFirstScene();
        } catch (const engine::ContentError& error) {
            NS_LOG_ERROR("bad content: ", error.what());
            return 1;
        }
        if (auto scriptError = session_->CheckInputScript()) {
            NS_LOG_ERROR(*scriptError);
            return 2;
        }
        if (options_.startLoad) {
            session_->StartAtFirstFrame(*options_.startLoad);
        }
        SetUpAutoplay();
        if (!options_.view.empty()) {
            view_ = std::make_unique<ViewSpot>(options_.view);
        }
        return Loop();
    }

private:
    bool SetUpPlatform() {
        engine::RouteSdlLogToEngineLog();
        bool windowed = !options_.headless;
        if (windowed && !engine::HasDisplay()) {
            NS_LOG_INFO("no display found: running headless");
            windowed = false;
        }
        if (SDL_Init(SDL_INIT_EVENTS | (windowed ? SDL_INIT_GAMECONTROLLER : 0)) != 0) {
            NS_LOG_ERROR("SDL could not start: ", SDL_GetError());
            return false;
        }
        if (windowed) {
            std::string error;
            window_ =
                engine::GlWindow::Create("Night Shift", options_.windowWidth, options_.windowHeight, error);
            if (!window_) {
                // A display that cannot give us a window and a GL ES 3.0 context is a broken set-up, not a
                // reason to run without a picture: say so and stop.
                NS_LOG_ERROR("cannot draw: ", error, " (run with --headless to play without a window)");
                return false;
            }
        }
        headless_ = !window_;
        return true;
    }

    // Devices feed the session's input; the interface learns the window's size.
    void SetUpInput() {
        sdlInput_ = std::make_unique<engine::SdlInput>(session_->GetInput());
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
            sdlInput_->OpenConnected();
        }
        session_->GetInput().SetTouchScreen(window_ && SDL_GetNumTouchDevices() > 0);
        UpdateScreenSize();
    }

    void UpdateScreenSize() {
        int width = options_.windowWidth;
        int height = options_.windowHeight;
        if (window_) {
            // Window coordinates, as the mouse and the fingers report them.
            SDL_GetWindowSize(window_->GetHandle(), &width, &height);
        }
        const glm::vec2 size(static_cast<float>(width), static_cast<float>(height));
        session_->GetUi().SetScreenSize(size);
        sdlInput_->SetScreenSize(size);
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

    // With --record: the run's input goes to the file as a replayable input script, headed by how to
    // play it back.
    bool SetUpRecording(std::uint64_t seed) {
        if (options_.recordPath.empty()) {
            return true;
        }
        recordFile_.open(options_.recordPath, std::ios::binary | std::ios::trunc);
        if (!recordFile_) {
            NS_LOG_ERROR("cannot write the recording to '", options_.recordPath, "'");
            exitCode_ = 1;
            return false;
        }
        Session& session = *session_;
        recorder_ =
            std::make_unique<engine::InputRecorder>(recordFile_, [&session] { return session.RecordTime(); });
        recorder_->Comment("Night Shift input, recorded frame by frame. Play it back with the same start,");
        recorder_->Comment("preferences and window size:");
        recorder_->Comment("  nightshift --seed " + std::to_string(seed) +
                           (options_.startLoad ? (*options_.startLoad ? " --start continue" : " --start new")
                                               : std::string()) +
                           " --input-script THIS_FILE");
        session.SetRecorder(recorder_.get());
        return true;
    }

    // With --autoplay: the built-in player presses as a device would, before each frame.
    void SetUpAutoplay() {
        if (!options_.autoplay) {
            return;
        }
        Autoplay::Settings settings;
        settings.ending = options_.autoplayBad ? Autoplay::Ending::Bad : Autoplay::Ending::Good;
        settings.device =
            AutoplayDevice::FromName(options_.autoplayDevice).value_or(AutoplayDevice::Kind::Keyboard);
        Session& session = *session_;
        autoplay_ = std::make_unique<Autoplay>(
            session.GetWorld(),
            [&session](const engine::InputAction& action) { return session.ApplyInput(action); }, settings);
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
        NS_PROFILE_SCOPE("platform");
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_QUIT) {
                return false;
            }
            if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && window_) {
                const bool altEnter =
                    event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0;
                if (event.key.keysym.sym == SDLK_F11 || altEnter) {
                    window_->ToggleFullscreen();
                }
            }
            if (event.type == SDL_WINDOWEVENT) {
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    session_->FocusChanged(true);
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    session_->FocusChanged(false);
                } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    UpdateScreenSize();
                }
            } else if (const std::optional<engine::AppEvent> app = AppEventOf(event)) {
                session_->HandleAppEvent(*app);
            } else {
                HandleInput(event);
            }
        }
        return true;
    }

    // A click reaches the interface's buttons here, outside the world's call-ins: the game's own error
    // from the button it pressed ends only that press, as it would inside a frame.
    void HandleInput(const SDL_Event& event) {
        try {
            sdlInput_->Handle(event);
        } catch (const engine::CallInError& error) {
            NS_LOG_ERROR(error.what());
        }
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
            double seconds = options_.fixedFrameTime.value_or(measured);
            if (session_->ReplaysFrames()) {
                const std::optional<double> recorded = session_->TakeReplayFrame();
                if (!recorded) {
                    break;  // the recording ends here
                }
                seconds = *recorded;
            }
            if (view_) {
                if (auto missing = view_->BeforeFrame(session_->GetWorld())) {
                    NS_LOG_ERROR(*missing);
                    return 1;
                }
            }
            if (autoplay_) {
                autoplay_->BeforeFrame();
                if (autoplay_->GetFailure()) {
                    NS_LOG_ERROR(*autoplay_->GetFailure());
                    return 3;
                }
                if (autoplay_->IsFinished()) {
                    break;
                }
            }
            try {
                session_->Frame(seconds);
            } catch (const engine::ContentError& error) {
                NS_LOG_ERROR("bad content: ", error.what());
                return 1;
            } catch (const std::exception& error) {
                NS_LOG_ERROR("failure: ", error.what());
                return 1;
            }
            if (session_->GetScriptError()) {
                return 2;  // the session has logged the line
            }
            if (session_->GetAppServices().QuitRequested()) {
                break;
            }
            if (window_) {
                NS_PROFILE_SCOPE("swap");
                window_->SwapBuffers();
            }
            if (frames == 0) {
                RecordStart();
            }
            Pace(now);
        }
        return WriteScreenshot() ? 0 : 1;
    }

    // How long the program took to show its first frame (the swap waits for the rasteriser to finish it).
    void RecordStart() const {
        if (engine::Profile::IsEnabled()) {
            engine::Profile::Add(engine::Profile::Register("start to first frame"),
                                 engine::Profile::Now() - started_);
        }
    }

    // The last frame's picture, when asked for; false when it was asked for and cannot be written.
    bool WriteScreenshot() {
        if (options_.screenshotPath.empty() || headless_) {
            return true;
        }
        auto image = session_->GetRenderer().ReadScreen();
        if (!image) {
            NS_LOG_ERROR("--screenshot: no frame was drawn, so no picture is written");
            return false;
        }
        if (!image->WritePng(options_.screenshotPath)) {
            return false;
        }
        NS_LOG_INFO("wrote the last frame to '", options_.screenshotPath, "'");
        return true;
    }

    // Holds the frame to the target frame rate (ChoosePacing says how).
    void Pace(std::chrono::steady_clock::time_point frameStart) {
        const int target = session_->GetAppServices().TargetFrameRate();
        const int refresh = window_ ? window_->GetRefreshRate() : 60;
        const bool fixed = options_.fixedFrameTime.has_value();
        const bool wantVsync = window_ && engine::ChoosePacing(target, refresh, fixed, true).vsync;
        if (window_ && wantVsync != vsyncAsked_) {
            vsyncAsked_ = wantVsync;
            if (!window_->SetVsync(wantVsync)) {
                NS_LOG_INFO("the display does not take vsync ", wantVsync ? "on" : "off",
                            "; frames are paced by sleeping");
            }
        }
        const engine::FramePacing pacing =
            engine::ChoosePacing(target, refresh, fixed, window_ != nullptr && window_->IsVsync());
        if (pacing.frameSeconds > 0.0) {
            std::this_thread::sleep_until(frameStart +
                                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              std::chrono::duration<double>(pacing.frameSeconds)));
        }
    }

    const AppOptions& options_;
    std::int64_t started_;
    int exitCode_ = 0;
    bool headless_ = true;
    bool vsyncAsked_ = false;
    std::unique_ptr<engine::GlWindow> window_;
    // Before the session, which writes to the recorder until it goes.
    std::ofstream recordFile_;
    std::unique_ptr<engine::InputRecorder> recorder_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<engine::SdlInput> sdlInput_;
    std::unique_ptr<Autoplay> autoplay_;
    std::unique_ptr<ViewSpot> view_;
};

}  // namespace

int RunApp(const AppOptions& options) {
    const std::int64_t started = engine::Profile::Now();
    engine::Profile::SetEnabled(options.profile);
    int exitCode = 0;
    {
        Program program(options, started);
        exitCode = program.Run();
    }
    // Whatever the run measured, also when it ended on an error.
    if (options.profile) {
        engine::Profile::WriteReport(std::cout);
    }
    return exitCode;
}

}  // namespace app
