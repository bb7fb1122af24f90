// The player's costs in the real building: one physics step with the player walking in it (the
// simulation and the player's own step: aiming, probes, move state, head bob), the player's frame work
// (input, HUD, stamina, inventory and hands, the controller's move and look, the camera), and a whole
// frame of walking play.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/lib/Session.h"
#include "bench/BenchSession.h"
#include "engine/render/CameraRig.h"
#include "game/core/Game.h"
#include "game/player/Player.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerInput.h"

namespace {

void BM_PhysicsStepWithThePlayerInTheBuilding(benchmark::State& state) {
    auto session = bench::WalkingSession(20);
    game::Player& player = *game::Game::GetInstance()->GetPlayer();
    game::PlayerController& controller = *player.GetController();
    engine::PhysicsWorld& physics = session->GetPhysics();
    for (auto _ : state) {
        player.OnPhysicsStep(0.02F);
        controller.OnPhysicsStep(0.02F);
        physics.Step(0.02F);
        physics.DispatchReports();
    }
}
BENCHMARK(BM_PhysicsStepWithThePlayerInTheBuilding)->Unit(benchmark::kMicrosecond);

void BM_PlayerTick(benchmark::State& state) {
    auto session = bench::WalkingSession(20);
    game::Player& player = *game::Game::GetInstance()->GetPlayer();
    game::PlayerController& controller = *player.GetController();
    engine::CameraRig& camera = *controller.GetCamera();
    for (auto _ : state) {
        player.Tick(0.02F);
        controller.OnFrame(0.02F);
        controller.OnLateFrame(0.02F);
        camera.Follow(0.02F);
    }
}
BENCHMARK(BM_PlayerTick)->Unit(benchmark::kMicrosecond);

void BM_WalkingFrame(benchmark::State& state) {
    auto session = bench::WalkingSession(20);
    for (auto _ : state) {
        session->Frame(0.02);
    }
}
BENCHMARK(BM_WalkingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
