#ifndef BENCH_WINDOWFRAMES_H
#define BENCH_WINDOWFRAMES_H

#include <benchmark/benchmark.h>

#include "app/lib/Session.h"
#include "engine/render/GlWindow.h"

namespace bench {

// Runs `warmUp` frames, then times one frame a benchmark iteration. The swap makes the rasteriser
// finish the frame, as the game's loop does. Counts frames a second.
inline void TimeWindowFrames(benchmark::State& state, app::Session& session, engine::GlWindow& window,
                             int warmUp) {
    for (int i = 0; i < warmUp; ++i) {
        session.Frame(0.02);
        window.SwapBuffers();
    }
    for (auto _ : state) {
        session.Frame(0.02);
        window.SwapBuffers();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace bench

#endif
