// One frame of play with Cross the road on a store monitor: the view at the screen, the runner on the
// pavement and the cars driving their lanes. Headless (with the heap allocations a frame makes, counted
// with the allocation hook), and drawn at 1280x720 under a display:
//   build/release/bench/nightshift_bench --benchmark_filter=CrossTheRoad
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/nightshift_bench
//   --benchmark_filter=CrossTheRoad
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>

#include "app/lib/Session.h"
#include "bench/BenchSession.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Game.h"
#include "game/minigames/CrossTheRoad.h"
#include "game/player/Player.h"
#include "game/world/ScreenWithMinigame.h"
#include "tests/support/AllocationCounter.h"

namespace {

using engine::test::AllocationCounter;

// The game taken by the store's first monitor and played past its title and countdown, then `frames`
// frames on (a minute headless, so that the pool has its spare cars; drawn, until the road is busy).
void EnterCrossTheRoad(app::Session& session, int frames) {
    session.LoadFirstScene();
    session.StartAtFirstFrame(false);
    for (int i = 0; i < 60; ++i) {
        session.Frame(0.02);
    }
    engine::World& world = session.GetWorld();
    auto& road = *world.FindPath("Minigames/CrossTheRoad")->GetComponent<game::CrossTheRoad>();
    auto& monitor =
        *world.FindPath("World/TaskObjects/Monitors/Monitor1")->GetComponent<game::ScreenWithMinigame>();
    road.Revoke();
    road.Enable();
    road.BeginTransitionIn(*game::Game::GetInstance()->GetPlayer(), monitor);
    for (int i = 0; i < frames; ++i) {
        session.Frame(0.02);
    }
}

void BM_CrossTheRoadFrameHeadless(benchmark::State& state) {
    bench::QuietLog();
    app::Session session(bench::SessionConfig());
    EnterCrossTheRoad(session, 3300);
    AllocationCounter counter;
    std::size_t allocations = 0;
    for (auto _ : state) {
        if (AllocationCounter::IsAvailable()) {
            counter.Start();
        }
        session.Frame(0.02);
        if (AllocationCounter::IsAvailable()) {
            allocations += counter.Stop();
        }
    }
    auto& road = *session.GetWorld().FindPath("Minigames/CrossTheRoad")->GetComponent<game::CrossTheRoad>();
    state.counters["cars"] = static_cast<double>(road.GetCarsOnRoad());
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.SetLabel(AllocationCounter::Method());
}
BENCHMARK(BM_CrossTheRoadFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_CrossTheRoadFrameDrawn(benchmark::State& state) {
    app::SessionConfig config = bench::SessionConfig();
    auto window = bench::OpenWindow(state, "minigame bench", config);
    if (!window) {
        return;
    }
    {
        app::Session session(config);
        EnterCrossTheRoad(session, 0);
        // Past the title, the start delay and the countdown, and 8 s of cars, drawn.
        bench::TimeWindowFrames(state, session, *window, 650);
        const engine::RenderStats& stats = session.GetRenderer().GetStats();
        state.counters["draw_calls"] = stats.drawCalls;
    }
    window.reset();
}
BENCHMARK(BM_CrossTheRoadFrameDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
