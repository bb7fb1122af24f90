// Heap allocations and time of a frame of play with a hint pointer out over the broom while the player
// turns (the pointer follows, pins to the edge and hides and shows again), and of a frame under the
// house advert while its countdown runs. Counted in the release build (see AllocationBench.cpp).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>

#include "app/lib/Session.h"
#include "bench/BenchSession.h"
#include "engine/platform/HouseAdvertService.h"
#include "game/core/Game.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "tests/support/AllocationCounter.h"

namespace {

using engine::test::AllocationCounter;

template <typename Session>
void CountFrames(benchmark::State& state, Session& session) {
    AllocationCounter counter;
    std::size_t allocations = 0;
    for (auto _ : state) {
        counter.Start();
        session.Frame(0.02);
        allocations += counter.Stop();
    }
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.SetLabel(AllocationCounter::Method());
}

void BM_FrameWithAHintPointerOut(benchmark::State& state) {
    if (!AllocationCounter::IsAvailable()) {
        state.SkipWithError("no allocation hook in this build");
        return;
    }
    auto session = bench::PlayingSession();
    game::Game& game = *game::Game::GetInstance();
    if (state.range(0) != 0) {
        game.OnHintsShow.Invoke();  // what a watched hint advert grants
    }
    // Standing still and turning: the broom's pointer sweeps over the screen, pins to its edge and
    // hides behind the player's back, again and again.
    game.GetPlayer()->GetInput()->OnLook({2.0F, 0.0F});
    for (int i = 0; i < 50; ++i) {
        session->Frame(0.02);
    }
    CountFrames(state, *session);
}
// 0: the same turning frame without a hint, 1: with the broom's pointer out.
BENCHMARK(BM_FrameWithAHintPointerOut)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FrameUnderTheHouseAdvert(benchmark::State& state) {
    if (!AllocationCounter::IsAvailable()) {
        state.SkipWithError("no allocation hook in this build");
        return;
    }
    bench::QuietLog();
    app::SessionConfig config = bench::SessionConfig();
    config.advertSeconds = 1.0e6F;  // a countdown that outlasts the benchmark
    auto session = std::make_unique<app::Session>(config);
    session->LoadFirstScene();
    session->StartAtFirstFrame(false);
    for (int i = 0; i < 60; ++i) {
        session->Frame(0.02);
    }
    game::Game::GetAds().ShowRewarded([] {});
    for (int i = 0; i < 5 && !session->GetAdverts().IsShowing(); ++i) {
        session->Frame(0.02);
    }
    if (!session->GetAdverts().IsShowing()) {
        state.SkipWithError("the house advert did not show");
        return;
    }
    CountFrames(state, *session);
}
BENCHMARK(BM_FrameUnderTheHouseAdvert)->Unit(benchmark::kMicrosecond);

}  // namespace
