// Continuing a save that lists many items lying in the world: the time from the first frame until the
// run plays and the items have had a second of game time to fall onto the floor and come to rest.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "app/lib/Session.h"
#include "bench/BenchSession.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Node.h"
#include "game/core/Data.h"
#include "game/core/Game.h"

namespace {

constexpr double kFrame = 0.02;
constexpr int kSettlingFrames = 50;  // one second

// `count` items of every kind in a square over the building's floor, each turned about its
// upright axis, dropped from a little above the floor, as a save string of task 0.
std::string SaveWithItems(int count) {
    constexpr int kRow = 100;
    constexpr float kSpacing = 0.28F;
    std::string save = ">>><<0<<";
    for (int i = 0; i < count; ++i) {
        const int column = i % kRow - kRow / 2;
        const int row = i / kRow - kRow / 2;
        const float x = static_cast<float>(column) * kSpacing;
        const float z = static_cast<float>(row) * kSpacing;
        save += std::to_string(i % 10) + "_" + std::to_string(x) + "_0.8_" + std::to_string(z) + "_0_" +
                std::to_string((i * 37) % 360) + "_0>";
    }
    return save;
}

// How many of the world's items are still moving.
int Moving(const engine::Node& droppedItems) {
    int moving = 0;
    for (std::size_t i = 0; i < droppedItems.GetChildCount(); ++i) {
        const auto* body = droppedItems.GetChild(i).GetComponent<engine::RigidBody>();
        if (body != nullptr && body->IsInPhysics() && !body->IsSleeping()) {
            ++moving;
        }
    }
    return moving;
}

// One iteration: a loaded session continues the save; timed until the run plays and a second more.
// Making and ending the session are not timed. Counts the items and those still moving at the end.
void BM_ContinueWithWorldItems(benchmark::State& state) {
    bench::QuietLog();
    const std::string save = SaveWithItems(static_cast<int>(state.range(0)));
    std::size_t items = 0;
    int moving = 0;
    double loadMs = 0.0;
    double settleFrameMs = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<app::Session>(bench::SessionConfig());
        session->LoadFirstScene();
        game::Data::GetInstance()->UpdateSave(save);
        game::Game& game = *game::Game::GetInstance();
        session->StartAtFirstFrame(true);
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        while (game.GetState() != game::Game::kPlaying) {
            session->Frame(kFrame);
        }
        const auto loaded = std::chrono::steady_clock::now();
        for (int i = 0; i < kSettlingFrames; ++i) {
            session->Frame(kFrame);
        }
        const auto settled = std::chrono::steady_clock::now();
        loadMs = std::chrono::duration<double, std::milli>(loaded - start).count();
        settleFrameMs = std::chrono::duration<double, std::milli>(settled - loaded).count() / kSettlingFrames;

        state.PauseTiming();
        moving = Moving(*game.GetDroppedItemsNode());
        items = game.GetDroppedItemsNode()->GetChildCount();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(items);
    state.counters["moving"] = moving;
    state.counters["load_ms"] = loadMs;
    state.counters["settle_frame_ms"] = settleFrameMs;
}
BENCHMARK(BM_ContinueWithWorldItems)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Ending a session with that many items at rest in the world.
void BM_EndSessionWithWorldItems(benchmark::State& state) {
    bench::QuietLog();
    const std::string save = SaveWithItems(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<app::Session>(bench::SessionConfig());
        session->LoadFirstScene();
        game::Data::GetInstance()->UpdateSave(save);
        session->StartAtFirstFrame(true);
        for (int i = 0; i < 100; ++i) {
            session->Frame(kFrame);
        }
        state.ResumeTiming();
        session.reset();
    }
}
BENCHMARK(BM_EndSessionWithWorldItems)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
