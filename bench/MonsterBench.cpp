// The TV man's costs: one physics step of his with the path search it asks for, and a whole headless
// frame of play while he chases the player across the building (beside BM_IdlePlayingFrame), with the
// heap allocations each makes.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>

#include "app/lib/Session.h"
#include "bench/BenchSession.h"
#include "engine/navigation/NavMesh.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/monster/Monster.h"
#include "game/player/Player.h"
#include "tests/support/AllocationCounter.h"

namespace {

using engine::test::AllocationCounter;

constexpr glm::vec3 kWarehouse{-14.0F, 0.0F, -9.0F};
constexpr glm::vec3 kGeneratorRoom{16.0F, 0.0F, 9.0F};
constexpr glm::vec3 kHall{2.0F, 0.0F, 12.0F};

// A run continued at task 13 with the TV man sent after the player for good, he in the warehouse and
// the player at the other end of the building.
std::unique_ptr<app::Session> ChaseSession() {
    bench::QuietLog();
    auto session = std::make_unique<app::Session>(bench::SessionConfig());
    session->LoadFirstScene();
    game::Data::GetInstance()->UpdateSave(">>><<13<<");
    session->StartAtFirstFrame(true);
    for (int i = 0; i < 150; ++i) {
        session->Frame(0.02);
    }
    game::Game& game = *game::Game::GetInstance();
    game.GetPlayer()->SetPosition(kGeneratorRoom);
    game.GetMonster()->SetPosition(kWarehouse);
    game.GetMonster()->BeginChase(*game.GetPlayer(), game::Monster::kEndlessChase);
    for (int i = 0; i < 10; ++i) {
        session->Frame(0.02);
    }
    return session;
}

void CountAllocations(benchmark::State& state, std::size_t count) {
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
    state.SetLabel(AllocationCounter::Method());
}

// His physics step and the navigation step after it, with the player moving between two far places
// every step so that every step asks for a new way across the building.
void BM_MonsterStepWithAPathQuery(benchmark::State& state) {
    auto session = ChaseSession();
    game::Game& game = *game::Game::GetInstance();
    game::Monster& monster = *game.GetMonster();
    game::Player& player = *game.GetPlayer();
    engine::NavMesh& navigation = session->GetNavigation();
    AllocationCounter counter;
    std::size_t allocations = 0;
    bool far = false;
    for (auto _ : state) {
        state.PauseTiming();
        far = !far;
        player.SetPosition(far ? kGeneratorRoom : kHall);
        monster.SetPosition(kWarehouse);
        counter.Start();
        state.ResumeTiming();
        monster.OnFixedUpdate();
        navigation.Step(0.02F);
        navigation.DispatchReports();
        state.PauseTiming();
        allocations += counter.Stop();
        state.ResumeTiming();
    }
    CountAllocations(state, allocations);
}
BENCHMARK(BM_MonsterStepWithAPathQuery)->Unit(benchmark::kMicrosecond);

// A whole headless frame while he chases: he is put back in the warehouse long before he gets there.
void BM_PlayingFrameWithTheMonsterChasing(benchmark::State& state) {
    auto session = ChaseSession();
    game::Monster& monster = *game::Game::GetInstance()->GetMonster();
    AllocationCounter counter;
    std::size_t allocations = 0;
    std::size_t physics = 0;
    std::size_t navigation = 0;
    int frames = 0;
    for (auto _ : state) {
        if (++frames % 150 == 0) {
            state.PauseTiming();
            monster.SetPosition(kWarehouse);
            state.ResumeTiming();
        }
        counter.Start();
        session->Frame(0.02);
        allocations += counter.Stop();
        // Outside the timing, the physics and the navigation steps alone, to see whose the frame's are.
        state.PauseTiming();
        counter.Start();
        session->GetPhysics().Step(0.02F);
        session->GetPhysics().DispatchReports();
        physics += counter.Stop();
        counter.Start();
        session->GetNavigation().Step(0.02F);
        session->GetNavigation().DispatchReports();
        navigation += counter.Stop();
        state.ResumeTiming();
    }
    CountAllocations(state, allocations);
    state.counters["physics_allocs"] =
        benchmark::Counter(static_cast<double>(physics), benchmark::Counter::kAvgIterations);
    state.counters["navigation_allocs"] =
        benchmark::Counter(static_cast<double>(navigation), benchmark::Counter::kAvgIterations);
    if (monster.GetState() != game::MonsterState::Chasing) {
        state.SkipWithError("he stopped chasing");
    }
}
BENCHMARK(BM_PlayingFrameWithTheMonsterChasing)->Unit(benchmark::kMicrosecond);

}  // namespace
