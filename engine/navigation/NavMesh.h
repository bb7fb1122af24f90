#ifndef ENGINE_NAVIGATION_NAVMESH_H
#define ENGINE_NAVIGATION_NAVMESH_H

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/LayerMask.h"
#include "engine/scene/World.h"

namespace engine {

class NavAgent;
class NavObstacle;
struct NavBuild;

// How the mesh is made from the level, in world units.
struct NavMeshSettings {
    float agentRadius = 0.4F;  // walkable space keeps this far from walls
    float agentHeight = 2.0F;  // clearance an agent needs above the floor
    float maxClimb = 0.3F;     // highest step an agent walks up
    float maxSlopeDegrees = 45.0F;
    float cellSize = 0.2F;                // the grid the level is sampled on, across
    float cellHeight = 0.05F;             // and up: the mesh lies up to this far above the floor
    LayerMask layers = LayerMask::All();  // the colliders that make the level
    int maxAgents = 16;
};

// The navigation of one world: a navmesh built with Recast from the level's static colliders and the
// agents that walk it, steered by Detour's crowd. The program makes one, adds it to the world's
// simulations (World::AddSimulation) and to its services (Services::navigation, reached with
// World::GetNavigation), and names the world with SetWorld; it must outlive every agent and obstacle.
//
// The mesh is built when it is first needed (a query, or a step with an agent on it) after SetWorld or
// Invalidate, from the colliders in the physics world at that moment (see CollectStaticGeometry); an
// obstacle joining or leaving asks for a rebuild too. A build that finds nothing walkable leaves an
// empty mesh: queries find nothing and agents stand still.
//
// Each step the crowd moves every agent that has a destination toward it along the shortest path, at its
// speed and acceleration, keeping to the mesh; the agents' nodes take the new positions when the world
// dispatches reports after the step. An agent's node moved by anything else is put back on the mesh
// where it now stands, its destination kept.
//
// An obstacle's box is cut into the mesh as an area of its own at build time; while the obstacle carves,
// the polygons of that area are flagged as blocked, and every path and agent avoids them (an agent whose
// path crossed them finds another way, or stops at the nearest reachable point).
class NavMesh final : public Simulation {
public:
    explicit NavMesh(const NavMeshSettings& settings = {});
    ~NavMesh() override;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The world whose level makes the mesh; asks for a build.
    void SetWorld(const World& world);
    // Asks for a rebuild before the mesh is next needed (after the level changed).
    void Invalidate();
    // Builds now if a build was asked for. Returns whether the mesh has any walkable polygon.
    bool EnsureBuilt();
    const NavMeshSettings& GetSettings() const { return settings_; }
    // Walkable polygons of the mesh as last built (0 before the first build).
    int PolygonCount() const;
    // The box the walkable polygons lie in, building the mesh if it is due; nullopt for an empty mesh.
    struct Bounds {
        glm::vec3 low{0.0F};
        glm::vec3 high{0.0F};
    };
    std::optional<Bounds> GetBounds();

    // The point of the mesh nearest to `point` within `reach` across and `reach` × 2 up and down, or
    // nullopt when none lies that near.
    std::optional<glm::vec3> NearestPoint(const glm::vec3& point, float reach = 1.0F);
    // The corners of the shortest walkable way from `from` to `to`, both first put on the mesh: the first
    // corner is the start, the last the end, or the reachable point nearest to it when the way is cut.
    // Empty when either end is off the mesh.
    std::vector<glm::vec3> FindPath(const glm::vec3& from, const glm::vec3& to);
    // Whether a path from `from` reaches `to` itself (not only a point near it).
    bool IsReachable(const glm::vec3& from, const glm::vec3& to);

    void Step(float dt) override;
    void DispatchReports() override;

    // Used by NavAgent and NavObstacle as they are switched on and off and change.
    void Join(NavAgent& agent);
    void Leave(NavAgent& agent);
    void Join(NavObstacle& obstacle);
    void Leave(NavObstacle& obstacle);
    void AgentChanged(NavAgent& agent);
    void DestinationChanged(NavAgent& agent);
    void CarvingChanged(const NavObstacle& obstacle);
    // The agent's place on the mesh now; false when it stands off the mesh.
    bool IsOnMesh(const NavAgent& agent) const;
    glm::vec3 GetVelocity(const NavAgent& agent) const;

private:
    struct AgentSlot {
        NavAgent* agent = nullptr;
        int crowdIndex = -1;  // -1 while off the mesh
        glm::vec3 written{0.0F};
    };

    void Build();
    void Place(AgentSlot& slot);
    void Unplace(AgentSlot& slot);
    void RequestDestination(const AgentSlot& slot);
    void ApplyCarving();
    void Follow(AgentSlot& slot, float dt);
    AgentSlot* Find(const NavAgent& agent);
    const AgentSlot* Find(const NavAgent& agent) const;

    NavMeshSettings settings_;
    const World* world_ = nullptr;
    bool dirty_ = false;
    std::unique_ptr<NavBuild> build_;
    std::vector<AgentSlot> agents_;
    std::vector<NavObstacle*> obstacles_;
    float lastStep_ = 0.0F;
};

}  // namespace engine

#endif
