// One frame of play with each minigame on a store monitor: the view at the screen and the game running.
// Headless (with the heap allocations a frame makes, counted with the allocation hook), and drawn at
// 1280x720 under a display:
//   build/release/bench/nightshift_bench --benchmark_filter=Minigame
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/nightshift_bench
//   --benchmark_filter=Minigame
// A game joins with a row of kGames.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <string>

#include "app/lib/Session.h"
#include "bench/BenchSession.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Game.h"
#include "game/minigames/MinigameBase.h"
#include "game/minigames/ScriptedMinigamePlayer.h"
#include "game/player/Player.h"
#include "game/world/ScreenWithMinigame.h"
#include "tests/support/AllocationCounter.h"

namespace {

using engine::test::AllocationCounter;

struct BenchedGame {
    const char* name;  // the benchmark's name: BM_Minigame<name>FrameHeadless and ...Drawn
    const char* path;  // the minigame's node
    int warmFrames;    // headless frames played before timing (until pools and the level are busy)
    int drawnFrames;   // frames drawn and timed, counted from the visit's start
    // Played by the scripted player while timed: a game that ends by itself when nobody plays it (the
    // sinking column) is timed in play, not over; it is then timed for at most `timedFrames` frames.
    bool played = false;
    int timedFrames = 0;
};

constexpr BenchedGame kGames[] = {
    // A minute headless, so that the pool has its spare cars; drawn, 8 s of cars after the countdown.
    {"CrossTheRoad", "Minigames/CrossTheRoad", 3300, 650},
    // The column sinks from the end of the countdown (5 s); a level at difficulty 1 lasts 37 s.
    {"FallingFloors", "Minigames/FallingFloors", 400, 650, true, 1200},
    // The runner falls off when nobody flips: played; past the title and the countdown (5 s) and 1 s into
    // the run, then 20 s of it timed, before the win at 30 s.
    {"Antigravity", "Minigames/Antigravity", 300, 650, true, 1000},
    // Past the title and the flight in; drawn, the title and 4 s of play.
    {"Collector", "Minigames/Collector", 300, 300},
    // Past the title and the flight in, the ball on the claw with its trail; drawn, 6 s of it.
    {"LuckyClaw", "Minigames/LuckyClaw", 200, 300},
    // Headless 10 s: past the countdown with a storey on the hook; drawn, 4 s of swing after it.
    {"DrunkBuilder", "Minigames/DrunkBuilder", 500, 450},
    // Past the title and on into the hunt; drawn, the title and 6 s of the field.
    {"Survivorslike", "Minigames/Survivorslike", 300, 400},
};

// The game taken by the store's first monitor and played past its title and countdown, then `frames`
// frames on.
game::MinigameBase& EnterMinigame(app::Session& session, const BenchedGame& benched, int frames,
                                  game::ScriptedMinigamePlayer& scripted) {
    session.LoadFirstScene();
    session.StartAtFirstFrame(false);
    for (int i = 0; i < 60; ++i) {
        session.Frame(0.02);
    }
    if (benched.played) {
        scripted.Start();
    }
    engine::World& world = session.GetWorld();
    auto& minigame = *world.FindPath(benched.path)->GetComponent<game::MinigameBase>();
    auto& monitor =
        *world.FindPath("World/TaskObjects/Monitors/Monitor1")->GetComponent<game::ScreenWithMinigame>();
    minigame.Revoke();
    minigame.Enable();
    minigame.BeginTransitionIn(*game::Game::GetInstance()->GetPlayer(), monitor);
    for (int i = 0; i < frames; ++i) {
        session.Frame(0.02);
    }
    return minigame;
}

void FrameHeadless(benchmark::State& state, const BenchedGame& benched) {
    bench::QuietLog();
    app::Session session(bench::SessionConfig());
    game::ScriptedMinigamePlayer scripted;
    EnterMinigame(session, benched, benched.warmFrames, scripted);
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
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.SetLabel(AllocationCounter::Method());
}

void FrameDrawn(benchmark::State& state, const BenchedGame& benched) {
    app::SessionConfig config = bench::SessionConfig();
    auto window = bench::OpenWindow(state, "minigame bench", config);
    if (!window) {
        return;
    }
    {
        app::Session session(config);
        game::ScriptedMinigamePlayer scripted;
        EnterMinigame(session, benched, 0, scripted);
        bench::TimeWindowFrames(state, session, *window, benched.drawnFrames);
        const engine::RenderStats& stats = session.GetRenderer().GetStats();
        state.counters["draw_calls"] = stats.drawCalls;
    }
    window.reset();
}

const bool kRegistered = [] {
    for (const BenchedGame& benched : kGames) {
        const std::string name = std::string("BM_Minigame") + benched.name;
        benchmark::internal::Benchmark* headless =
            benchmark::RegisterBenchmark((name + "FrameHeadless").c_str(), FrameHeadless, benched)
                ->Unit(benchmark::kMicrosecond);
        if (benched.timedFrames > 0) {
            headless->Iterations(benched.timedFrames);
        }
        benchmark::RegisterBenchmark((name + "FrameDrawn").c_str(), FrameDrawn, benched)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return true;
}();

}  // namespace
