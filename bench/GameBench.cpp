// The headless game's costs: loading the three scenes and one idle frame.
#include <benchmark/benchmark.h>

#include "app/lib/Session.h"
#include "bench/BenchSession.h"

namespace {

// Main, then Interactive and Graybox2 through the game, with every component created.
void BM_LoadScenes(benchmark::State& state) {
    bench::QuietLog();
    for (auto _ : state) {
        app::Session session(bench::SessionConfig());
        session.LoadFirstScene();
        benchmark::DoNotOptimize(session.GetWorld().GetRoots().size());
    }
}
BENCHMARK(BM_LoadScenes)->Unit(benchmark::kMillisecond);

// A frame of the main menu with nothing going on: the cost the loop pays every frame.
void BM_IdleMenuFrame(benchmark::State& state) {
    bench::QuietLog();
    app::Session session(bench::SessionConfig());
    session.LoadFirstScene();
    for (auto _ : state) {
        session.Frame(0.02);
    }
}
BENCHMARK(BM_IdleMenuFrame)->Unit(benchmark::kMicrosecond);

// A frame of play at task 0.
void BM_IdlePlayingFrame(benchmark::State& state) {
    auto session = bench::PlayingSession(200);
    for (auto _ : state) {
        session->Frame(0.02);
    }
}
BENCHMARK(BM_IdlePlayingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
