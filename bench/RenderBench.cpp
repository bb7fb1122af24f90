// Drawing the building's shell at 1280x720 through the GLES renderer (Mesa's software rasteriser under
// Xvfb on machines without a GPU): a whole frame of the menu, with and without the two full-screen
// passes, and the draw calls it takes; and a frame of play at the spawn point (the player's first view of
// the building), with the HUD and both passes as the game starts. Run under a display:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/nightshift_bench --benchmark_filter=Shell
#include <benchmark/benchmark.h>

#include "app/lib/Session.h"
#include "bench/BenchSession.h"
#include "game/rendering/Postprocessing.h"

namespace {

void BM_ShellFrame(benchmark::State& state) {
    app::SessionConfig config = bench::SessionConfig();
    auto window = bench::OpenWindow(state, "render bench", config);
    if (!window) {
        return;
    }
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

void BM_SpawnViewFrame(benchmark::State& state) {
    app::SessionConfig config = bench::SessionConfig();
    auto window = bench::OpenWindow(state, "render bench", config);
    if (!window) {
        return;
    }
    {
        app::Session session(config);
        session.LoadFirstScene();
        session.StartAtFirstFrame(false);
        // Past the 0.8 s transition into play: the player stands at the spawn point.
        bench::TimeWindowFrames(state, session, *window, 60);
        const engine::RenderStats& stats = session.GetRenderer().GetStats();
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["blits"] = stats.blits;
    }
    window.reset();
}
BENCHMARK(BM_SpawnViewFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
