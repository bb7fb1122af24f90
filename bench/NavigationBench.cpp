// Navigation in the real building: building the navmesh from the loaded level, one path from the
// warehouse to the archive (the longest way there is), and one navigation step with an agent walking it.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/lib/Session.h"
#include "bench/BenchSession.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/scene/Node.h"

namespace {

// Each benchmark opens its own playing session before its timed loop, so loading the level is not
// measured. These two points are the ends of the route: the path search runs from one to the
// other, and the walking agent shuttles between them.
const glm::vec3 kWarehouse(-14.0F, 0.0F, -8.0F);
const glm::vec3 kArchive(16.0F, 0.0F, -10.0F);

void BM_NavMeshBuildOfTheBuilding(benchmark::State& state) {
    auto session = bench::PlayingSession();
    engine::NavMesh& navigation = session->GetNavigation();
    for (auto _ : state) {
        // Invalidated on every pass, so that EnsureBuilt has a mesh to build each time and not
        // just the first.
        navigation.Invalidate();
        benchmark::DoNotOptimize(navigation.EnsureBuilt());
    }
    state.counters["polygons"] = navigation.PolygonCount();
}
BENCHMARK(BM_NavMeshBuildOfTheBuilding)->Unit(benchmark::kMillisecond);

void BM_PathAcrossTheBuilding(benchmark::State& state) {
    auto session = bench::PlayingSession();
    engine::NavMesh& navigation = session->GetNavigation();
    std::size_t corners = 0;
    for (auto _ : state) {
        corners = navigation.FindPath(kWarehouse, kArchive).size();
        benchmark::DoNotOptimize(corners);
    }
    state.counters["corners"] = static_cast<double>(corners);
}
BENCHMARK(BM_PathAcrossTheBuilding)->Unit(benchmark::kMicrosecond);

void BM_NavigationStepWithAWalkingAgent(benchmark::State& state) {
    auto session = bench::PlayingSession();
    engine::Node& node = session->GetWorld().CreateRoot("Walker");
    node.SetLocalPosition(kWarehouse);
    engine::NavAgent& agent = node.AddComponent<engine::NavAgent>();
    engine::NavMesh& navigation = session->GetNavigation();
    // One step outside the timing, with the agent added but not yet sent anywhere.
    navigation.Step(0.02F);
    bool outward = true;
    agent.SetDestination(kArchive);
    for (auto _ : state) {
        navigation.Step(0.02F);
        navigation.DispatchReports();
        // Within half a unit of the current goal the agent is turned round, so the loop goes on
        // timing a walk however many iterations run: 0.4 from the archive flips `outward` to false
        // and sends it to the warehouse.
        if (glm::distance(node.GetWorldPosition(), outward ? kArchive : kWarehouse) < 0.5F) {
            outward = !outward;
            agent.SetDestination(outward ? kArchive : kWarehouse);
        }
    }
}
BENCHMARK(BM_NavigationStepWithAWalkingAgent)->Unit(benchmark::kMicrosecond);

}  // namespace
