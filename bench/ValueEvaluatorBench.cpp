#include "game/base/ValueEvaluator.h"

#include <benchmark/benchmark.h>

namespace {

// A subtitle-like chain (fade in, hold, fade out) started again whenever it completes, so every
// iteration is an Update on a running evaluator with steps still queued most of the time.
void StartChain(game::ValueEvaluator& evaluator, int curve) {
    evaluator.Evaluate(0.0f, 1.0f, 0.2f, curve)
        .AddStep(1.0f, 1.0f, 1.0f, -1)
        .AddStep(1.0f, 0.5f, 0.3f, curve)
        .AddStep(0.5f, 0.0f, 0.2f, curve);
}

void BM_ValueEvaluatorUpdate(benchmark::State& state) {
    const int curve = static_cast<int>(state.range(0));
    game::ValueEvaluator evaluator;
    int completions = 0;
    evaluator.OnComplete([&completions] { ++completions; }, false);
    StartChain(evaluator, curve);
    for (auto _ : state) {
        if (evaluator.Update(1.0f / 60.0f)) {
            StartChain(evaluator, curve);
        }
        benchmark::DoNotOptimize(evaluator.GetValue());
    }
    state.counters["completions"] = completions;
}
BENCHMARK(BM_ValueEvaluatorUpdate)->Arg(-1)->Arg(0)->Arg(1)->Arg(4)->Arg(5)->Arg(6);

}  // namespace
