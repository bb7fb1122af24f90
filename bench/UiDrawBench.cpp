// Drawing the interface: a whole main-menu frame at 1280x720 through the GLES renderer with the menu
// over the flying camera and without it, and the batching of the menu's draw list on its own. The frame
// needs a display:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/nightshift_bench --benchmark_filter=Ui
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "app/lib/Session.h"
#include "bench/WindowFrames.h"
#include "engine/core/Log.h"
#include "engine/render/GlWindow.h"
#include "engine/render/GlesRenderDevice.h"
#include "engine/render/UiBatcher.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"

namespace {

app::SessionConfig MenuConfig() {
    app::SessionConfig config;
    config.contentDir = std::filesystem::path(NS_SOURCE_DIR) / "content";
    config.prefsDir = std::filesystem::temp_directory_path() / "nightshift-bench-prefs";
    config.soundsDir = std::filesystem::temp_directory_path() / "nightshift-bench-no-sounds";
    config.localeSource = [] { return std::vector<std::string>{"en_US"}; };
    config.seed = 1;
    return config;
}

void BM_UiMainMenuFrame(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    std::string error;
    auto window = engine::GlWindow::Create("interface bench", 1280, 720, error, false);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    app::SessionConfig config = MenuConfig();
    config.renderDevice = [&window] { return std::make_unique<engine::GlesRenderDevice>(*window); };
    {
        app::Session session(config);
        session.GetUi().SetScreenSize({1280.0F, 720.0F});
        session.LoadFirstScene();
        if (state.range(0) == 0) {
            session.GetRenderer().SetUiListSource({});
        }
        bench::TimeWindowFrames(state, session, *window, 120);  // 120: the opening fade is over
        const engine::RenderStats& stats = session.GetRenderer().GetStats();
        state.counters["ui_draw_calls"] = stats.uiDrawCalls;
        state.counters["draw_calls"] = stats.drawCalls;
    }
    window.reset();
}
BENCHMARK(BM_UiMainMenuFrame)->ArgName("ui")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The menu's draw list into vertices and batches, no device: what the interface adds on the CPU.
void BM_UiBatchMainMenu(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    app::Session session(MenuConfig());
    session.GetUi().SetScreenSize({1280.0F, 720.0F});
    session.LoadFirstScene();
    for (int i = 0; i < 120; ++i) {
        session.Frame(0.02);
    }
    engine::UiDrawList list;
    session.GetUi().BuildDrawList(list);
    engine::UiBatcher batcher(session.GetRenderer().GetResources());
    for (auto _ : state) {
        batcher.Build(list, {1280, 720});
        benchmark::DoNotOptimize(batcher.GetMesh().GetVertices().data());
    }
    state.counters["glyphs"] = static_cast<double>(list.glyphs.size());
    state.counters["batches"] = static_cast<double>(batcher.GetBatches().size());
    state.counters["vertices"] = static_cast<double>(batcher.GetMesh().GetVertices().size());
}
BENCHMARK(BM_UiBatchMainMenu)->Unit(benchmark::kMicrosecond);

}  // namespace
