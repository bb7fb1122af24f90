// What the profiling scopes cost: one scope off and on, and the idle playing frame with the profiler
// off and on (the run with --profile against the one without).
#include <benchmark/benchmark.h>

#include "app/lib/Session.h"
#include "bench/BenchSession.h"
#include "engine/core/Profile.h"

namespace {

// Switches the profiler for one benchmark and puts it back off, with its figures cleared, after.
class ProfilerSwitch {
public:
    explicit ProfilerSwitch(bool on) { engine::Profile::SetEnabled(on); }
    ~ProfilerSwitch() {
        engine::Profile::SetEnabled(false);
        engine::Profile::ResetFigures();
    }
    ProfilerSwitch(const ProfilerSwitch&) = delete;
    ProfilerSwitch& operator=(const ProfilerSwitch&) = delete;
};

// The argument is 1 with the profiler on.
void BM_ProfileScope(benchmark::State& state) {
    const ProfilerSwitch profiler(state.range(0) != 0);
    int work = 0;
    for (auto _ : state) {
        NS_PROFILE_SCOPE("bench.scope");
        benchmark::DoNotOptimize(++work);
    }
}
BENCHMARK(BM_ProfileScope)->Arg(0)->Arg(1)->ArgName("on");

// A frame of play at task 0, as in GameBench, with the profiler off (0) or on (1).
void BM_ProfiledPlayingFrame(benchmark::State& state) {
    const ProfilerSwitch profiler(state.range(0) != 0);
    auto session = bench::PlayingSession(200);
    for (auto _ : state) {
        session->Frame(0.02);
    }
}
BENCHMARK(BM_ProfiledPlayingFrame)->Arg(0)->Arg(1)->ArgName("on")->Unit(benchmark::kMicrosecond);

}  // namespace
