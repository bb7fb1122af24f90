// The monster's ears: one sprinting step heard through the store's east wall (the reach, a line cast
// against the level and the awareness it adds), and one heard in the open, in the real building.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/lib/Session.h"
#include "bench/BenchSession.h"
#include "game/core/Game.h"
#include "game/monster/Hearing.h"
#include "game/monster/Monster.h"

namespace {

void HearSprints(benchmark::State& state, const glm::vec3& from) {
    auto session = bench::PlayingSession();
    game::Game& game = *game::Game::GetInstance();
    game::Monster& monster = *game.GetMonster();
    monster.Enable();
    monster.SetPosition({8.0F, 0.0F, -9.5F});
    game::Hearing& hearing = *game::Hearing::GetInstance();
    for (auto _ : state) {
        const game::Hearing::Heard heard = hearing.OnNoise(game::Hearing::Noise::Sprint, from, 0.02F);
        benchmark::DoNotOptimize(heard);
        game.UpdateAwareness(-heard.awareness);  // never enough for a chase
    }
}

void BM_SprintHeardThroughAWall(benchmark::State& state) {
    HearSprints(state, {11.0F, 0.0F, -9.5F});
}
BENCHMARK(BM_SprintHeardThroughAWall)->Unit(benchmark::kMicrosecond);

void BM_SprintHeardInTheOpen(benchmark::State& state) {
    HearSprints(state, {8.0F, 0.0F, -11.0F});
}
BENCHMARK(BM_SprintHeardInTheOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
