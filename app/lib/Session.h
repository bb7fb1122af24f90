#ifndef APP_LIB_SESSION_H
#define APP_LIB_SESSION_H

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "engine/animation/AnimationLibrary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentLoader.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/AppEvent.h"
#include "engine/platform/AppServices.h"
#include "engine/platform/DataFiles.h"
#include "engine/platform/HouseAdvertService.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/TextResources.h"
#include "engine/platform/Vibration.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/ui/ScriptInput.h"
#include "engine/ui/UiSystem.h"

namespace app {

struct SessionConfig {
    std::filesystem::path contentDir;
    std::filesystem::path prefsDir;
    std::filesystem::path soundsDir;
    engine::AudioSystem::Backend audio = engine::AudioSystem::Backend::Null;
    // Makes the render device; empty: the null device (headless runs and most tests).
    std::function<std::unique_ptr<engine::RenderDevice>()> renderDevice;
    // Generated pictures, searched after content/textures; may be empty.
    std::filesystem::path texturesDir;
    std::uint64_t seed = 0;
    // Where the interface's font (DejaVu Sans) is; empty: the system's fonts-dejavu-core folder.
    std::filesystem::path fontDir;
    // Desktop with --touch: the mouse acts as one finger and the on-screen controls show.
    bool touch = false;
    // The device reports no internet reachability (--offline): adverts neither show nor grant.
    bool offline = false;
    // The surface quality to keep in the preferences (0 off, 1 low, 2 high), given on the command line;
    // empty: the one they hold, else kDefaultSurfaceQuality.
    std::optional<int> surfaceQuality;
    // The film look's quality to keep in the preferences (0 off, 1 low, 2 high), given on the command
    // line; empty: the one they hold (the game reads it when it starts).
    std::optional<int> postQuality;
    // The shadow quality to keep in the preferences (0 off, 1 low, 2 high), given on the command line;
    // empty: the one they hold, else kDefaultShadowQuality.
    std::optional<int> shadowQuality;
    // How long the house advert runs before it counts as watched.
    float advertSeconds = engine::HouseAdvertService::kDefaultAdvertSeconds;
    // A person is at the controls: the first start's questions ("Reduce flashing?") come up over the
    // menu. Off for tests, headless runs and runs that play, stop or record themselves (--start,
    // --autoplay, --input-script, --record, --frames), which the question would stop or change.
    bool firstStartOffers = false;
    // The device's services; tests pose as another device through them.
    engine::AppServices::LocaleSource localeSource;
    engine::AppServices::UrlOpener urlOpener;
};

// One running game without its window: the engine services, the world, the content and the frame
// loop. The program drives it from the platform's events; tests drive it frame by frame.
class Session {
public:
    explicit Session(const SessionConfig& config);

    // The preference (an int in prefs.json) of how much of the surface pictures the renderer draws:
    // 0 flat colours, 1 albedo pictures, 2 albedo, relief and gloss.
    static constexpr const char* kSurfaceQualityKey = "surfaceQuality";
    static constexpr int kDefaultSurfaceQuality = 2;
    // The preference (an int) of how the shadowed lamps cast shadows: 0 not at all, 1 low (coarser maps,
    // one lookup), 2 high (finer maps, softer edges).
    static constexpr const char* kShadowQualityKey = "shadowQuality";
    static constexpr int kDefaultShadowQuality = 1;

    // The building's navmesh is made for the TV man: 2.3 units tall and 0.35 across from his middle,
    // so every doorway he walks through must be that high and wider than his shoulders.
    static engine::NavMeshSettings NavigationSettings();
    ~Session();

    // Loads the first scene (and, through the game, the others). Throws engine::ContentError.
    void LoadFirstScene();

    // Feeds the script's actions as their time comes; a recorded script's frame by frame (see
    // TakeReplayFrame).
    void SetInputScript(engine::InputScript script);
    // Whether the script is a recording, whose frame lines set each frame's length.
    bool ReplaysFrames() const { return replaysFrames_; }
    // The next recorded frame's length; its actions are fed in the next Frame. Nullopt when the
    // recording has no frame left: the run it recorded ended there.
    std::optional<double> TakeReplayFrame();
    // While set, the devices' events and each frame's length are written to the recorder.
    void SetRecorder(engine::InputRecorder* recorder);
    // The run time the frame under way began at, or between frames the next one's (what the recorder
    // stamps events with).
    double RecordTime() const;
    // After LoadFirstScene: the first "ui" line of the script that names no control of the loaded world
    // or of any template, with its file and line; nothing when every name is known or there is no script.
    std::optional<std::string> CheckInputScript() const;
    // Feeds one action as an input script's line is fed, through the devices' paths (the built-in
    // player's presses); returns the fault of a bad action, as the script's would be.
    std::optional<std::string> ApplyInput(const engine::InputAction& action);
    // The window's focus: when it goes, every held input is let go and the world hears of it (a game in
    // play pauses).
    void FocusChanged(bool focused);
    // The system's word about the app's life. Going to the background, a low-memory warning and the end
    // each write the preferences (the same atomic write) and take the focus, which pauses a game in play;
    // coming back gives the focus back and leaves the pause to the player. The story's save stays at its
    // save points: an app the phone ends in the background goes on from the last one. Traced as `app`.
    void HandleAppEvent(engine::AppEvent event);
    // Runs BeginGame(load) at the start of the next frame.
    void StartAtFirstFrame(bool load) { pendingStart_ = load; }

    // One frame that took `rawSeconds`: the clock (clamped to 0.1 s), the trace's time stamp (the run time
    // when the frame began), due input, the world's frame, then drawing it. Throws what the frame throws,
    // except the game's own errors (engine::CallInError), which are logged and end only what raised
    // them: one component's call-in (the world names the component and node; the other components,
    // the late frame and the end-of-frame destruction still run), or one step of feeding input.
    void Frame(double rawSeconds);

    engine::World& GetWorld() { return *world_; }
    engine::PhysicsWorld& GetPhysics() { return physics_; }
    engine::NavMesh& GetNavigation() { return navigation_; }
    engine::Trace& GetTrace() { return trace_; }
    engine::FrameClock& GetClock() { return clock_; }
    engine::Preferences& GetPreferences() { return preferences_; }
    engine::AppServices& GetAppServices() { return *appServices_; }
    engine::HouseAdvertService& GetAdverts() { return *adverts_; }
    engine::AudioSystem& GetAudio() { return *audio_; }
    engine::InputSystem& GetInput() { return input_; }
    engine::UiSystem& GetUi() { return *ui_; }
    // The first fault of the input script (an unknown control or key), with its line; the program
    // ends with a non-zero status once it is set.
    const std::optional<std::string>& GetScriptError() const { return scriptError_; }
    engine::Renderer& GetRenderer() { return *renderer_; }
    // Every component type the content may name (tools load their own content through it).
    const engine::ComponentRegistry& GetRegistry() const { return registry_; }
    // A content loader over `contentDir` that checks what it reads as the session's own does (the
    // names content gives for drawing are found as it loads), for tools that load content of their own.
    std::unique_ptr<engine::ContentLoader> MakeContentLoader(const std::filesystem::path& contentDir);
    // The run time of the frame under way (or the last one).
    double RunTime() const { return runTime_; }

private:
    // Keeps a surface quality given on the command line, then hands the stored one (or the default, for
    // a value out of range, with a warning) to the renderer.
    // Writes a quality given on the command line into the preferences, for this run and the next.
    void KeepQuality(const char* key, std::optional<int> given);
    // The stored quality (0 to 2), or `fallback` with a warning when it is out of range.
    int StoredQuality(const char* key, int fallback) const;
    void ApplySurfaceQuality(std::optional<int> given);
    void KeepPostQuality(std::optional<int> given);
    void ApplyShadowQuality(std::optional<int> given);
    void FeedInput();

    engine::Trace trace_;
    engine::Preferences preferences_;
    std::unique_ptr<engine::TextResources> resources_;
    std::unique_ptr<engine::DataFiles> files_;
    std::unique_ptr<engine::AppServices> appServices_;
    std::unique_ptr<engine::HouseAdvertService> adverts_;
    engine::Vibration vibration_;
    engine::Random random_;
    std::unique_ptr<engine::AudioSystem> audio_;
    // Before the world, so that it outlives every component holding its materials and meshes.
    std::unique_ptr<engine::Renderer> renderer_;
    engine::FrameClock clock_;
    engine::InputSystem input_;
    std::unique_ptr<engine::UiSystem> ui_;
    engine::ComponentRegistry registry_;
    std::unique_ptr<engine::AnimationLibrary> animations_;
    std::unique_ptr<engine::ContentLoader> loader_;
    engine::PhysicsWorld physics_;  // outlives the world: colliders leave it as the world goes
    engine::NavMesh navigation_{NavigationSettings()};  // the same for agents and obstacles
    std::unique_ptr<engine::World> world_;
    std::optional<engine::InputScript> script_;
    std::unique_ptr<engine::ScriptInput> scriptInput_;
    std::optional<std::string> scriptError_;
    std::optional<bool> pendingStart_;
    double runTime_ = 0.0;
    double frameStart_ = 0.0;
    bool replaysFrames_ = false;
    bool firstStartOffers_ = false;
    std::span<const engine::InputAction> replayActions_;
    engine::InputRecorder* recorder_ = nullptr;
};

}  // namespace app

#endif
