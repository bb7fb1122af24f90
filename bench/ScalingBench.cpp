// How the headless frame grows with what the level holds: rigid bodies, point lights (the renderer's
// per-frame work on the null device), and how the navmesh build grows with the floor area.
#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "app/lib/Session.h"
#include "bench/BenchSession.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Light.h"
#include "engine/scene/World.h"
#include "game/core/Game.h"

namespace {

glm::vec3 SpawnPoint() {
    return game::Game::GetInstance()->GetPlayerSceneObject()->GetWorldPosition();
}

// `count` boxes of 0.3 units in layers of 10 × 10, 0.5 apart, from 1 unit above the floor, a little
// ahead of the player.
void DropBoxes(app::Session& session, int count) {
    engine::World& world = session.GetWorld();
    const int layer = world.LayerIndex("Items");
    const glm::vec3 corner = SpawnPoint() + glm::vec3(-2.25F, 1.0F, 1.0F);
    for (int i = 0; i < count; ++i) {
        engine::Node& node = world.CreateRoot("Box" + std::to_string(i));
        node.SetLayer(layer);
        const int row = i / 10 % 10;
        const int level = i / 100;
        node.SetLocalPosition(corner + glm::vec3(static_cast<float>(i % 10) * 0.5F,
                                                 static_cast<float>(level) * 0.5F,
                                                 static_cast<float>(row) * 0.5F));
        auto box = std::make_unique<engine::BoxCollider>();
        box->SetSize(glm::vec3(0.3F));
        node.AddComponent(std::move(box));
        node.AddComponent<engine::RigidBody>();
    }
}

// A frame of play one second after `range(0)` boxes were dropped (most are still falling or
// tumbling; a body at rest sleeps and costs less).
void BM_FrameWithRigidBodies(benchmark::State& state) {
    auto session = bench::PlayingSession();
    DropBoxes(*session, static_cast<int>(state.range(0)));
    for (int i = 0; i < 50; ++i) {
        session->Frame(0.02);
    }
    for (auto _ : state) {
        session->Frame(0.02);
    }
    state.counters["bodies"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameWithRigidBodies)
    ->ArgName("bodies")
    ->Arg(0)
    ->Arg(10)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

// A frame of play with `range(0)` more point lights of range 6 spread over 20 × 20 units round the
// player, on the null device.
void BM_FrameWithPointLights(benchmark::State& state) {
    auto session = bench::PlayingSession();
    engine::World& world = session->GetWorld();
    const glm::vec3 centre = SpawnPoint();
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        engine::Node& node = world.CreateRoot("Lamp" + std::to_string(i));
        const int row = i / 20 % 20;
        node.SetLocalPosition(
            centre + glm::vec3(static_cast<float>(i % 20) - 10.0F, 2.5F, static_cast<float>(row) - 10.0F));
        engine::Light& light = node.AddComponent<engine::Light>();
        light.range = 6.0F;
    }
    for (int i = 0; i < 10; ++i) {
        session->Frame(0.02);
    }
    for (auto _ : state) {
        session->Frame(0.02);
    }
    state.counters["lights"] = static_cast<double>(count);
}
BENCHMARK(BM_FrameWithPointLights)
    ->ArgName("lights")
    ->Arg(0)
    ->Arg(8)
    ->Arg(32)
    ->Arg(128)
    ->Arg(512)
    ->Unit(benchmark::kMicrosecond);

// Three flat square floors of `range(0)` units a side, 3 units apart, and nothing else: the navmesh
// build against the walkable area.
void BM_NavMeshBuildAgainstFloorArea(benchmark::State& state) {
    bench::QuietLog();
    engine::PhysicsWorld physics;
    engine::World world;
    world.GetServices().physics = &physics;
    world.AddSimulation(physics);
    const auto side = static_cast<float>(state.range(0));
    for (int i = 0; i < 3; ++i) {
        engine::Node& floor = world.CreateRoot("Floor" + std::to_string(i));
        floor.SetLocalPosition({0.0F, static_cast<float>(i) * 3.0F - 0.1F, 0.0F});
        auto box = std::make_unique<engine::BoxCollider>();
        box->SetSize({side, 0.2F, side});
        floor.AddComponent(std::move(box));
    }
    engine::NavMesh navigation;
    navigation.SetWorld(world);
    for (auto _ : state) {
        navigation.Invalidate();
        benchmark::DoNotOptimize(navigation.EnsureBuilt());
    }
    state.counters["area_m2"] = 3.0 * static_cast<double>(side * side);
    state.counters["polygons"] = navigation.PolygonCount();
}
BENCHMARK(BM_NavMeshBuildAgainstFloorArea)
    ->ArgName("side")
    ->Arg(8)
    ->Arg(16)
    ->Arg(32)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond);

}  // namespace
