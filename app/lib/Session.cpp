#include "app/lib/Session.h"

#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/components/EngineComponents.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/Profile.h"
#include "engine/core/ReadFile.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/scene/CallInError.h"
#include "engine/ui/UiDrawList.h"
#include "game/base/GameError.h"
#include "game/core/ComponentTypes.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/cutscenes/Storyboard.h"
#include "game/ui/UI.h"

namespace app {
namespace {

// Game code run from outside the world's call-ins (a script's button press, the start, the input
// handlers): its own error is logged and ends only that step of the frame.
template <typename Step>
void RunStep(Step&& step) {
    try {
        step();
    } catch (const engine::CallInError& error) {
        NS_LOG_ERROR(error.what());
    }
}

// The names of the interface controls that templates bring with them (a control is a component with a
// "control" name). A file that does not read is left to the loader, which reports it when it is used.
std::set<std::string, std::less<>> ControlsOfTemplates(const std::filesystem::path& contentRoot) {
    std::set<std::string, std::less<>> names;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator entry(contentRoot / "templates", error), end;
         !error && entry != end; entry.increment(error)) {
        if (entry->path().extension() != ".json") {
            continue;
        }
        const std::optional<std::string> text = engine::ReadFile(entry->path());
        if (!text) {
            continue;
        }
        const engine::JsonReader::Result read = engine::JsonReader::Read(*text);
        std::vector<const nlohmann::json*> pending{&read.value};
        while (!pending.empty()) {
            const nlohmann::json& value = *pending.back();
            pending.pop_back();
            if (value.is_object()) {
                const auto type = value.find("type");
                const auto control = value.find("control");
                if (type != value.end() && type->is_string() && control != value.end() &&
                    control->is_string()) {
                    names.insert(control->get<std::string>());
                }
            }
            if (value.is_structured()) {
                for (const auto& inner : value) {
                    pending.push_back(&inner);
                }
            }
        }
    }
    return names;
}

}  // namespace

void Session::KeepQuality(const char* key, std::optional<int> given) {
    if (given) {
        preferences_.SetInt(key, *given);
        preferences_.Save();
    }
}

int Session::StoredQuality(const char* key, int fallback) const {
    const int quality = preferences_.GetInt(key, fallback);
    if (quality < 0 || quality > 2) {
        NS_LOG_WARN(preferences_.FilePath().string(), ": ", key, " is 0, 1 or 2, not ", quality, "; using ",
                    fallback);
        return fallback;
    }
    return quality;
}

void Session::ApplySurfaceQuality(std::optional<int> given) {
    KeepQuality(kSurfaceQualityKey, given);
    renderer_->SetSurfaceDetail(StoredQuality(kSurfaceQualityKey, kDefaultSurfaceQuality));
}

void Session::KeepPostQuality(std::optional<int> given) {
    // The game reads and checks it when it starts (Data).
    KeepQuality(game::Data::Constants::Look::POST_QUALITY, given);
}

void Session::ApplyShadowQuality(std::optional<int> given) {
    KeepQuality(kShadowQualityKey, given);
    renderer_->SetShadowQuality(StoredQuality(kShadowQualityKey, kDefaultShadowQuality));
}

engine::NavMeshSettings Session::NavigationSettings() {
    engine::NavMeshSettings settings;
    settings.agentRadius = 0.35F;
    settings.agentHeight = 2.3F;
    return settings;
}

Session::Session(const SessionConfig& config) : firstStartOffers_(config.firstStartOffers) {
    preferences_.Load(config.prefsDir);
    resources_ = std::make_unique<engine::TextResources>(config.contentDir / "Resources");
    files_ = std::make_unique<engine::DataFiles>(config.prefsDir, *resources_);
    appServices_ = std::make_unique<engine::AppServices>(config.localeSource, config.urlOpener);
    appServices_->SetOffline(config.offline);
    adverts_ = std::make_unique<engine::HouseAdvertService>(config.advertSeconds);
    random_.Seed(config.seed);
    audio_ = engine::AudioSystem::Create(config.audio, config.soundsDir);
    engine::RendererConfig renderConfig;
    renderConfig.contentRoot = config.contentDir;
    if (!config.texturesDir.empty()) {
        renderConfig.textureFolders.push_back(config.texturesDir);
    }
    renderer_ = std::make_unique<engine::Renderer>(
        config.renderDevice ? config.renderDevice() : std::make_unique<engine::NullRenderDevice>(),
        renderConfig);
    ApplySurfaceQuality(config.surfaceQuality);
    KeepPostQuality(config.postQuality);
    ApplyShadowQuality(config.shadowQuality);
    ui_ = std::make_unique<engine::UiSystem>();
    ui_->LoadFont(config.fontDir.empty() ? std::filesystem::path("/usr/share/fonts/truetype/dejavu")
                                         : config.fontDir);
    ui_->Listen(input_);
    renderer_->SetUiListSource([](engine::World& world) -> const engine::UiDrawList* {
        engine::UiSystem* ui = world.GetServices().ui;
        return ui != nullptr ? &ui->GetDrawList() : nullptr;
    });
    input_.SetMouseAsTouch(config.touch);
    world_ = std::make_unique<engine::World>();
    engine::Services& services = world_->GetServices();
    services.preferences = &preferences_;
    services.resources = resources_.get();
    services.files = files_.get();
    services.app = appServices_.get();
    services.adverts = adverts_.get();
    services.vibration = &vibration_;
    services.audio = audio_.get();
    services.trace = &trace_;
    services.random = &random_;
    services.input = &input_;
    services.ui = ui_.get();
    services.renderer = renderer_.get();
    services.physics = &physics_;
    services.navigation = &navigation_;
    animations_ = std::make_unique<engine::AnimationLibrary>(config.contentDir / "animations");
    services.animations = animations_.get();
    world_->AddSimulation(physics_);
    world_->AddSimulation(navigation_);  // after the physics: agents move on the level as it stands
    navigation_.SetWorld(*world_);
    engine::RegisterEngineComponents(registry_);
    game::RegisterGameComponents(registry_);
    loader_ = MakeContentLoader(config.contentDir);
    world_->SetSceneSource(loader_.get());
    scriptInput_ = std::make_unique<engine::ScriptInput>(*world_, input_, *ui_);
    // A dialogue shown from a script, as a task would show it, to see and test it without the story.
    scriptInput_->SetCommand("dialogue", [](const engine::InputAction& action) -> std::optional<std::string> {
        game::Storyboard* storyboard = game::Storyboard::GetInstance();
        if (storyboard == nullptr) {
            return "there is no storyboard to show the dialogue '" + action.words.at(0) + "'";
        }
        storyboard->Show(action.words.at(0), {});
        return std::nullopt;
    });
    scriptInput_->SetCommand("app", [this](const engine::InputAction& action) -> std::optional<std::string> {
        if (const std::optional<engine::AppEvent> event = engine::AppEventFromName(action.words.at(0))) {
            HandleAppEvent(*event);
        }
        return std::nullopt;
    });
}

std::unique_ptr<engine::ContentLoader> Session::MakeContentLoader(const std::filesystem::path& contentDir) {
    auto loader = std::make_unique<engine::ContentLoader>(contentDir, registry_);
    // What content names for drawing is found as it loads, so that bad content stops the load, not a frame.
    loader->SetComponentCheck(
        [this](const engine::Component& component, const std::string& file, const std::string& place) {
            renderer_->ResolveNamesOf(component, file, place);
        });
    return loader;
}

Session::~Session() {
    // The world goes first: its components hold sound sources of the audio device.
    world_.reset();
}

void Session::LoadFirstScene() {
    world_->LoadSceneAdditive("Main");
    loader_->VerifyResolved();
    if (firstStartOffers_) {
        if (game::UI* ui = game::UI::GetInstance()) {
            ui->OfferReduceFlashing();
        }
    }
}

void Session::SetInputScript(engine::InputScript script) {
    scriptInput_->SetScriptName(script.FileName());
    replaysFrames_ = script.HasFrames();
    replayActions_ = {};
    script_ = std::move(script);
}

std::optional<double> Session::TakeReplayFrame() {
    if (!replaysFrames_ || !script_) {
        return std::nullopt;
    }
    const std::optional<engine::InputScript::Frame> frame = script_->TakeFrame();
    if (!frame) {
        return std::nullopt;
    }
    replayActions_ = frame->actions;
    return static_cast<double>(frame->seconds);
}

void Session::SetRecorder(engine::InputRecorder* recorder) {
    recorder_ = recorder;
    input_.SetRecorder(recorder);
}

double Session::RecordTime() const {
    return frameStart_;
}

std::optional<std::string> Session::CheckInputScript() const {
    if (!script_) {
        return std::nullopt;
    }
    return scriptInput_->CheckControls(*script_, ControlsOfTemplates(loader_->GetRoot()));
}

void Session::Frame(double rawSeconds) {
    NS_PROFILE_SCOPE("frame");
    if (recorder_ != nullptr) {
        rawSeconds = engine::InputRecorder::FrameLength(rawSeconds);
    }
    clock_.SetTimeScale(world_->GetTimeScale());
    clock_.BeginFrame(rawSeconds);
    runTime_ = clock_.RealTime() - clock_.RealDeltaTime();
    trace_.SetTime(runTime_);
    world_->SetFrameTimes({clock_.DeltaTime(), clock_.RealDeltaTime(), clock_.FixedDeltaTime(),
                           clock_.GameTime(), runTime_, clock_.FrameCount() - 1});
    RunStep([this] { FeedInput(); });
    if (recorder_ != nullptr) {
        // The devices' events before the frame and the script's in it are written: its length closes them.
        recorder_->Frame(rawSeconds);
    }
    if (pendingStart_) {
        const bool load = *pendingStart_;
        pendingStart_.reset();
        RunStep([load] {
            if (game::Game* game = game::Game::GetInstance()) {
                game->BeginGame(load);
            }
        });
    }
    RunStep([this] { input_.Update(); });
    // The advert service's notifications arrive here, on the game's thread, before the world's frame.
    RunStep([this] { adverts_->Update(clock_.RealDeltaTime()); });
    // Each call-in guards itself: an error in one leaves the rest of the frame to run.
    world_->RunFrame(clock_.FixedStepsDue());
    audio_->Update(clock_.RealDeltaTime());
    renderer_->Render(*world_);
    frameStart_ = clock_.RealTime();
}

void Session::FocusChanged(bool focused) {
    if (!focused) {
        input_.ReleaseAll();
    }
    world_->DispatchFocusChange(focused);
}

void Session::HandleAppEvent(engine::AppEvent event) {
    const bool leaving = event != engine::AppEvent::Foreground;
    // Written first: a phone may end the app without another word once it is out of sight.
    const bool written = leaving && preferences_.Save();
    FocusChanged(!leaving);
    trace_.Emit("app", {{"event", std::string(engine::AppEventName(event))}, {"written", written}});
}

std::optional<std::string> Session::ApplyInput(const engine::InputAction& action) {
    std::optional<std::string> fault;
    RunStep([&] { fault = scriptInput_->Apply(action); });
    return fault;
}

void Session::FeedInput() {
    if (!script_) {
        return;
    }
    if (scriptError_) {
        return;  // a faulty script plays no further
    }
    const std::span<const engine::InputAction> due =
        replaysFrames_ ? std::exchange(replayActions_, {}) : script_->TakeDue(runTime_);
    for (const engine::InputAction& action : due) {
        if (auto error = scriptInput_->Apply(action)) {
            NS_LOG_ERROR(*error);
            scriptError_ = std::move(error);
            return;
        }
    }
}

}  // namespace app
