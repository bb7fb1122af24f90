// Drawing the interface: a whole main-menu frame at 1280x720 through the GLES renderer with the menu
// over the flying camera and without it, and the batching of the menu's draw list on its own. The frame
// needs a display:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/nightshift_bench --benchmark_filter=Ui
#include <benchmark/benchmark.h>

#include "app/lib/Session.h"
#include "bench/BenchSession.h"
#include "engine/render/UiBatcher.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"

namespace {

void BM_UiMainMenuFrame(benchmark::State& state) {
    app::SessionConfig config = bench::SessionConfig();
    auto window = bench::OpenWindow(state, "interface bench", config);
    if (!window) {
        return;
    }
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

// The menu's draw list into vertices and batches, no device: what the interface adds on the CPU in a
// frame where it changed (a list made by hand is batched anew every time).
void BM_UiBatchMainMenu(benchmark::State& state) {
    bench::QuietLog();
    app::Session session(bench::SessionConfig());
    session.GetUi().SetScreenSize({1280.0F, 720.0F});
    session.LoadFirstScene();
    for (int i = 0; i < 120; ++i) {
        session.Frame(0.02);
    }
    engine::UiDrawList list = session.GetUi().GetDrawList();
    list.revision = 0;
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
