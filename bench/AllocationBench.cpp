// Heap allocations in a steady frame of walking play, counted with the allocation hook, and where they
// come from: the renderer (with nothing to draw), the physics step, and the rest of the frame (the
// game's logic, the interface, audio). Allocations are counted in the release build; under the address
// sanitizer they include malloc (see tests/support/AllocationCounter.h). Beside it, the time the renderer
// alone takes on the null device in the same frame of play.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>

#include "app/lib/Session.h"
#include "bench/BenchSession.h"
#include "game/core/Game.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "tests/support/AllocationCounter.h"

namespace {

using engine::test::AllocationCounter;

double PerFrame(std::size_t count, benchmark::IterationCount frames) {
    return static_cast<double>(count) / static_cast<double>(frames);
}

// The whole frame, timed and counted; then, outside the timing, the renderer alone and the physics
// step alone on the same frames, so the counters split the frame's allocations.
void BM_AllocationsPerWalkingFrame(benchmark::State& state) {
    if (!AllocationCounter::IsAvailable()) {
        state.SkipWithError("no allocation hook in this build");
        return;
    }
    auto session = bench::WalkingSession(100);
    AllocationCounter counter;
    std::size_t frame = 0;
    std::size_t bytes = 0;
    std::size_t renderer = 0;
    std::size_t physics = 0;
    for (auto _ : state) {
        counter.Start();
        session->Frame(0.02);
        frame += counter.Stop();
        bytes += counter.Bytes();
        state.PauseTiming();
        counter.Start();
        session->GetRenderer().Render(session->GetWorld());
        renderer += counter.Stop();
        counter.Start();
        session->GetPhysics().Step(0.02F);
        session->GetPhysics().DispatchReports();
        physics += counter.Stop();
        state.ResumeTiming();
    }
    const benchmark::IterationCount frames = state.iterations();
    state.counters["allocs"] = PerFrame(frame, frames);
    state.counters["bytes"] = PerFrame(bytes, frames);
    state.counters["render_allocs"] = PerFrame(renderer, frames);
    state.counters["physics_allocs"] = PerFrame(physics, frames);
    state.SetLabel(AllocationCounter::Method());
}
BENCHMARK(BM_AllocationsPerWalkingFrame)->Unit(benchmark::kMicrosecond);

// The renderer on the null device with the world of a walking frame: what a headless frame pays for
// drawing nothing.
void BM_NullRendererInWalkingFrame(benchmark::State& state) {
    auto session = bench::WalkingSession(100);
    for (auto _ : state) {
        state.PauseTiming();
        session->Frame(0.02);
        state.ResumeTiming();
        session->GetRenderer().Render(session->GetWorld());
    }
}
BENCHMARK(BM_NullRendererInWalkingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
