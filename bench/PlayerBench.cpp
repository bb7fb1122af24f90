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

// A run at task 0 with the player walking forward and turning slowly, so that it keeps meeting the
// store's shelves and walls.
std::unique_ptr<app::Session> WalkingSession() {
    auto session = bench::PlayingSession();
    game::PlayerInput& input = *game::Game::GetInstance()->GetPlayer()->GetInput();
    input.OnMove({0.0F, 1.0F});
    input.OnLook({0.5F, 0.0F});
    for (int i = 0; i < 20; ++i) {
        session->Frame(0.02);
    }
    return session;
}

void BM_PhysicsStepWithThePlayerInTheBuilding(benchmark::State& state) {
    auto session = WalkingSession();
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
    auto session = WalkingSession();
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
    auto session = WalkingSession();
    for (auto _ : state) {
        session->Frame(0.02);
    }
}
BENCHMARK(BM_WalkingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
