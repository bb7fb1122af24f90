// Drawing the building's shell at 1280x720 through the GLES renderer (Mesa's software rasteriser under
// Xvfb on machines without a GPU): a whole frame of the menu, with and without the two full-screen
// passes, and the draw calls it takes. Run under a display:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/nightshift_bench --benchmark_filter=Shell
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "app/lib/Session.h"
#include "bench/WindowFrames.h"
#include "engine/core/Log.h"
#include "engine/render/GlWindow.h"
#include "engine/render/GlesRenderDevice.h"
#include "game/rendering/Postprocessing.h"

namespace {

void BM_ShellFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    std::string error;
    auto window = engine::GlWindow::Create("render bench", 1280, 720, error, false);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    app::SessionConfig config;
    config.contentDir = std::filesystem::path(NS_SOURCE_DIR) / "content";
    config.prefsDir = std::filesystem::temp_directory_path() / "nightshift-bench-prefs";
    config.soundsDir = std::filesystem::temp_directory_path() / "nightshift-bench-no-sounds";
    config.localeSource = [] { return std::vector<std::string>{"en_US"}; };
    config.renderDevice = [&window] { return std::make_unique<engine::GlesRenderDevice>(*window); };
    {
        app::Session session(config);
        session.LoadFirstScene();
        const bool passes = state.range(0) != 0;
        if (game::Postprocessing* post = game::Postprocessing::GetInstance()) {
            post->EnableStaticNoise(passes);
            post->EnableChromaticAberration(passes);
            post->SetStaticNoiseAmount(0.05F);
        }
        bench::TimeWindowFrames(state, session, *window, 5);
        const engine::RenderStats& stats = session.GetRenderer().GetStats();
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["blits"] = stats.blits;
    }
    window.reset();
}
BENCHMARK(BM_ShellFrame)->ArgName("passes")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
