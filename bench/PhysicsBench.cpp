// The 3D physics' costs in a building-sized level: one physics step with the player walking, the
// player's aiming rays, and one move of the character capsule.
#include <benchmark/benchmark.h>

#include <cmath>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/World.h"

namespace {

constexpr float kStep = 0.02F;
constexpr int kRooms = 5;  // 5 × 5 rooms of 8 × 8 units
constexpr float kRoom = 8.0F;

engine::BoxCollider& AddBox(engine::Node& node, const glm::vec3& size, bool trigger = false) {
    auto box = std::make_unique<engine::BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return static_cast<engine::BoxCollider&>(node.AddComponent(std::move(box)));
}

engine::Node& AddPiece(engine::World& world, engine::Node& room, const std::string& name,
                       const glm::vec3& position, const glm::vec3& size, std::string_view layer = "Default",
                       bool trigger = false) {
    engine::Node& node = world.CreateChild(room, name);
    node.SetLocalPosition(position);
    node.SetLayer(world.LayerIndex(layer));
    AddBox(node, size, trigger);
    return node;
}

// 25 rooms, each a floor, a ceiling, two walls and four pieces of furniture (200 static boxes), a
// trigger volume in every fifth room, a dozen crates at rest, and the player in the middle room.
struct Building {
    Building() {
        world.GetServices().physics = &physics;
        world.AddSimulation(physics);
        for (int i = 0; i < kRooms * kRooms; ++i) {
            engine::Node& room = world.CreateRoot("Room" + std::to_string(i));
            const int column = i % kRooms;
            const int row = i / kRooms;
            room.SetLocalPosition(
                {static_cast<float>(column) * kRoom, 0.0F, static_cast<float>(row) * kRoom});
            AddPiece(world, room, "Floor", {0.0F, -0.1F, 0.0F}, {kRoom, 0.2F, kRoom});
            AddPiece(world, room, "Ceiling", {0.0F, 3.1F, 0.0F}, {kRoom, 0.2F, kRoom});
            AddPiece(world, room, "WallNorth", {0.0F, 1.5F, kRoom * 0.5F}, {kRoom, 3.0F, 0.2F});
            AddPiece(world, room, "WallEast", {kRoom * 0.5F, 1.5F, 0.0F}, {0.2F, 3.0F, kRoom});
            for (int f = 0; f < 4; ++f) {
                const float x = f % 2 == 0 ? -2.5F : 2.5F;
                const float z = f < 2 ? -2.5F : 2.5F;
                AddPiece(world, room, "Shelf" + std::to_string(f), {x, 0.6F, z}, {1.5F, 1.2F, 0.6F},
                         "Interactable");
            }
            if (i % 5 == 0) {
                AddPiece(world, room, "Zone", {0.0F, 1.0F, 0.0F}, {3.0F, 2.0F, 3.0F}, "Default", true);
            }
        }
        for (int i = 0; i < 12; ++i) {
            engine::Node& crate = world.CreateRoot("Crate" + std::to_string(i));
            crate.SetLocalPosition({1.0F + static_cast<float>(i) * 3.0F, 0.15F, 1.5F});
            crate.SetLayer(world.LayerIndex("Items"));
            AddBox(crate, glm::vec3(0.3F));
            crate.AddComponent<engine::RigidBody>();
        }
        engine::Node& player = world.CreateRoot("Player");
        player.SetTag("Player");
        player.SetLayer(world.LayerIndex("Player"));
        player.SetLocalPosition(Centre());
        capsule = &player.AddComponent<engine::CharacterCapsule>();
        aim = engine::LayerMask::FromNames(world, {"Interactable", "Items", "Default"});
        for (int i = 0; i < 200; ++i) {  // let the crates settle
            physics.Step(kStep);
            physics.DispatchReports();
        }
    }

    static glm::vec3 Centre() { return {2.0F * kRoom, 0.0F, 2.0F * kRoom}; }

    engine::PhysicsWorld physics;
    engine::World world;
    engine::CharacterCapsule* capsule = nullptr;
    engine::LayerMask aim;
};

// A fixed step with the player walking in circles: the nodes' poses pushed, the simulation, the
// trigger volumes and contacts checked, the reports handed out.
void BM_PhysicsStepPlayerInBuilding(benchmark::State& state) {
    Building building;
    float angle = 0.0F;
    for (auto _ : state) {
        angle += 0.05F;
        building.capsule->Move(glm::vec3(std::cos(angle), 0.0F, std::sin(angle)) * (4.0F * kStep) +
                                   glm::vec3(0.0F, -2.0F * kStep, 0.0F),
                               kStep);
        building.physics.Step(kStep);
        building.physics.DispatchReports();
    }
}
BENCHMARK(BM_PhysicsStepPlayerInBuilding)->Unit(benchmark::kMicrosecond);

// A thousand aiming rays of 3 units from the player's eye, fanned out all round.
void BM_ThousandAimingRays(benchmark::State& state) {
    Building building;
    const glm::vec3 eye = Building::Centre() + glm::vec3(0.0F, 1.6F, 0.0F);
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const float yaw = static_cast<float>(i) * 0.37F;
            const float pitch = static_cast<float>(i % 21 - 10) * 0.08F;
            const glm::vec3 direction(std::cos(pitch) * std::cos(yaw), std::sin(pitch),
                                      std::cos(pitch) * std::sin(yaw));
            hits +=
                building.physics.Raycast(eye, direction, 3.0F, building.aim, engine::QueryTriggers::Collide)
                    ? 1
                    : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_ThousandAimingRays)->Unit(benchmark::kMicrosecond);

// One move of the capsule at sprint speed in a 0.1 s frame, into a corner of its room: the sweeps,
// the slides along the walls and the push out of anything overlapping.
void BM_CapsuleSweep(benchmark::State& state) {
    Building building;
    engine::Node& node = building.capsule->GetNode();
    const glm::vec3 start = Building::Centre() + glm::vec3(1.5F, 0.0F, 1.5F);
    int moves = 0;
    for (auto _ : state) {
        if (moves++ % 8 == 0) {
            node.SetWorldPosition(start);
        }
        building.capsule->Move(glm::vec3(0.4F, -0.2F, 0.45F), 0.1F);
    }
}
BENCHMARK(BM_CapsuleSweep)->Unit(benchmark::kMicrosecond);

}  // namespace
