/*
 * Turns a level's static geometry into a Recast mesh, wraps it in Detour's query and crowd
 * objects, and lets the crowd move the registered agents over it. Requests to rebuild only raise a
 * dirty flag; EnsureBuilt does the work on the next need, and Build swaps the whole NavBuild,
 * taking agents out of the old crowd first and putting them into the new one last. Step puts
 * strayed agents back and advances the crowd, then DispatchReports copies the result to the nodes.
 * Crowd indices belong to one build, so an index of zero or more implies a live crowd.
 */
#include "engine/navigation/NavMesh.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <glm/common.hpp>

#include "engine/core/Log.h"
#include "engine/core/Profile.h"
#include "engine/core/Smoothing.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// Polygon flags: every polygon can be walked; a carving obstacle's polygons are also blocked, which the
// query filters exclude.
constexpr unsigned short kWalkFlag = 0x01;
constexpr unsigned short kBlockedFlag = 0x02;
// Recast area ids: the open floor, and one id per obstacle from 1 up.
constexpr unsigned char kFloorArea = RC_WALKABLE_AREA;
// Recast's walkable id is 63, the top of its range, so obstacles can use 1 to 62 without clashing
// with the floor.
constexpr int kMaxObstacleAreas = RC_WALKABLE_AREA - 1;
constexpr int kVertsPerPoly = 6;
// Size of the query's pool of search nodes; a search that uses it up yields only a partial path.
constexpr int kMaxQueryNodes = 2048;
// Caps both the polygons of a path and the corners drawn from it; a longer way is cut there.
constexpr int kMaxPathPolys = 256;
// An agent's node that moved further than this since the crowd placed it was moved by something else.
constexpr float kMovedElsewhere = 1e-3F;

// Recast's build log, routed into ours: warnings and errors only.
class RecastLog final : public rcContext {
public:
    RecastLog() : rcContext(true) {}

protected:
    void doLog(rcLogCategory category, const char* message, int length) override {
        // The length is passed on rather than found by a terminator, and clamped because a
        // negative one would turn into a huge size.
        const std::string text(message, static_cast<std::size_t>(std::max(length, 0)));
        if (category == RC_LOG_ERROR) {
            NS_LOG_ERROR("navmesh build: ", text);
        } else if (category == RC_LOG_WARNING) {
            NS_LOG_WARN("navmesh build: ", text);
        }
    }
};

// Recast and Detour objects come from those libraries' own allocators, so each must go back
// through its matching free function, never through delete.
template <typename T, void (*Free)(T*)>
struct Freer {
    void operator()(T* object) const { Free(object); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;
using DetourMesh = std::unique_ptr<dtNavMesh, Freer<dtNavMesh, dtFreeNavMesh>>;
using DetourQuery = std::unique_ptr<dtNavMeshQuery, Freer<dtNavMeshQuery, dtFreeNavMeshQuery>>;
using DetourCrowd = std::unique_ptr<dtCrowd, Freer<dtCrowd, dtFreeCrowd>>;

glm::vec3 ToGlm(const float* v) {
    return {v[0], v[1], v[2]};
}

// The obstacle's box as Recast marks it: the four bottom corners' x and z (a convex polygon), and the
// height range it covers.
struct ObstacleFootprint {
    // Four x, y, z triples in a row, the layout Recast expects; marking uses low and high for the
    // height and ignores the y values.
    std::array<float, 12> corners{};
    float low = 0.0F;
    float high = 0.0F;
};

// Takes all eight corners through the node's transform, so rotation and scale count. An unscaled
// box of size (2, 3, 0.4) centred on a node at the origin gives low -1.5, high 1.5 and corners at
// x ±1, z ±0.2.
ObstacleFootprint FootprintOf(const NavObstacle& obstacle) {
    const glm::mat4 toWorld = obstacle.GetNode().GetLocalToWorld();
    const glm::vec3 half = obstacle.GetSize() * 0.5F;
    ObstacleFootprint footprint;
    // Inverted limits, so that the first corner sets both.
    footprint.low = 1e30F;
    footprint.high = -1e30F;
    // Corners counter-clockwise seen from above, at the bottom and the top of the box.
    const std::array<glm::vec2, 4> around = {glm::vec2(-1, -1), glm::vec2(-1, 1), glm::vec2(1, 1),
                                             glm::vec2(1, -1)};
    for (std::size_t i = 0; i < around.size(); ++i) {
        for (const float up : {-1.0F, 1.0F}) {
            const glm::vec3 local = obstacle.GetCenter() + half * glm::vec3(around[i].x, up, around[i].y);
            const glm::vec3 world(toWorld * glm::vec4(local, 1.0F));
            footprint.low = std::min(footprint.low, world.y);
            footprint.high = std::max(footprint.high, world.y);
            // Only the bottom face gives the outline, while the height range takes in both faces,
            // which matters once the box is tilted.
            if (up < 0.0F) {
                footprint.corners[i * 3] = world.x;
                footprint.corners[i * 3 + 1] = world.y;
                footprint.corners[i * 3 + 2] = world.z;
            }
        }
    }
    return footprint;
}

}  // namespace

// Everything one build made; replaced as a whole by the next build.
struct NavBuild {
    // Declared before the query and crowd, which keep pointers into the mesh: members are
    // destroyed in reverse order, so the mesh goes last.
    DetourMesh mesh;
    DetourQuery query;
    DetourCrowd crowd;
    dtQueryFilter filter;
    // An entry turns null when its obstacle leaves; it is not erased, as that would shift the ids
    // of the others.
    std::vector<const NavObstacle*> areaOwners;  // area id i + 1 belongs to areaOwners[i]
    int polygons = 0;
};

namespace {

// A polygon of the mesh and the point of it nearest to where was asked.
struct Spot {
    // Zero is Detour's invalid reference.
    dtPolyRef polygon = 0;
    glm::vec3 point{0.0F};
};

// The nearest point of the mesh no further than `extents` from `point` along each axis.
std::optional<Spot> NearestSpot(const NavBuild& build, const glm::vec3& point, const glm::vec3& extents) {
    Spot spot;
    float nearest[3] = {};
    // The filter leaves out blocked polygons, so a point on carved floor snaps to open floor close
    // by or finds nothing. A search that finds no polygon still reports success, hence the
    // separate test for zero.
    if (dtStatusFailed(
            build.query->findNearestPoly(&point.x, &extents.x, &build.filter, &spot.polygon, nearest)) ||
        spot.polygon == 0) {
        return std::nullopt;
    }
    // Detour picks among polygons whose bounds come that near; the point itself may lie further off.
    spot.point = ToGlm(nearest);
    // With extents (1, 2, 1), a nearest point 1.3 away in x is refused even though its polygon's
    // bounds reach into the search box.
    const glm::bvec3 beyond = glm::greaterThan(glm::abs(spot.point - point), extents);
    if (glm::any(beyond)) {
        return std::nullopt;
    }
    return spot;
}

// Recast's steps from triangles to a Detour mesh; nullptr (after Recast's own message, if any) when a
// step fails or nothing is walkable.
DetourMesh RasteriseAndBuild(const NavMeshSettings& s, const NavGeometry& geometry,
                             const std::vector<const NavObstacle*>& obstacles, int& polygons) {
    RecastLog log;
    rcConfig config{};
    config.cs = s.cellSize;
    config.ch = s.cellHeight;
    config.walkableSlopeAngle = s.maxSlopeDegrees;
    // Recast counts in cells. Height and radius round up and climb rounds down, so rounding never
    // lets an agent through where it does not fit. The defaults give 2.0 / 0.05 = 40 cells of
    // height, 0.3 / 0.05 = 6 of climb and 0.4 / 0.2 = 2 of radius.
    config.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    config.walkableClimb = static_cast<int>(std::floor(s.maxClimb / s.cellHeight));
    config.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    // Also in cells: 12 units at a cell size of 0.2 is 60.
    config.maxEdgeLen = static_cast<int>(12.0F / s.cellSize);
    config.maxSimplificationError = 1.3F;
    // Region limits are areas in cells, so 64 cells of 0.2 cover 2.56 square units; their size in
    // the world changes with cellSize.
    config.minRegionArea = 8 * 8;
    config.mergeRegionArea = 20 * 20;
    config.maxVertsPerPoly = kVertsPerPoly;
    config.detailSampleDist = s.cellSize * 6.0F;
    config.detailSampleMaxError = s.cellHeight;
    const auto [lowest, highest] = geometry.Bounds();
    // One cell of margin on each side keeps a perfectly flat level from giving a grid without
    // height: a floor at y 0 spans -0.2 to 0.2.
    const glm::vec3 low = lowest - glm::vec3(s.cellSize);
    const glm::vec3 high = highest + glm::vec3(s.cellSize);
    std::copy_n(&low.x, 3, config.bmin);
    std::copy_n(&high.x, 3, config.bmax);
    rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);

    // Reads the vertices as one run of floats. The front call needs at least one vertex, which
    // Build ensures by returning early on empty geometry.
    const auto* vertices = &geometry.vertices.front().x;
    const int vertexCount = static_cast<int>(geometry.vertices.size());
    const int triangleCount = static_cast<int>(geometry.triangles.size() / 3);
    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&log, *solid, config.width, config.height, config.bmin, config.bmax,
                                       config.cs, config.ch)) {
        return nullptr;
    }
    // Triangles start as unwalkable, and the marking call only raises those within the slope
    // limit, so steep ones keep this value and still block as solid.
    std::vector<unsigned char> areas(static_cast<std::size_t>(triangleCount), RC_NULL_AREA);
    rcMarkWalkableTriangles(&log, config.walkableSlopeAngle, vertices, vertexCount, geometry.triangles.data(),
                            triangleCount, areas.data());
    if (!rcRasterizeTriangles(&log, vertices, vertexCount, geometry.triangles.data(), areas.data(),
                              triangleCount, *solid, config.walkableClimb)) {
        return nullptr;
    }
    // The order matters: the first filter adds walkable spans on low steps, then the other two
    // take away ledges and places without headroom, including among those just added.
    rcFilterLowHangingWalkableObstacles(&log, config.walkableClimb, *solid);
    rcFilterLedgeSpans(&log, config.walkableHeight, config.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&log, config.walkableHeight, *solid);

    CompactHeightfield compact(rcAllocCompactHeightfield());
    if (!compact ||
        !rcBuildCompactHeightfield(&log, config.walkableHeight, config.walkableClimb, *solid, *compact) ||
        !rcErodeWalkableArea(&log, config.walkableRadius, *compact)) {
        return nullptr;
    }
    for (std::size_t i = 0; i < obstacles.size(); ++i) {
        const ObstacleFootprint footprint = FootprintOf(*obstacles[i]);
        // The range starts maxClimb below the box so that a box hanging just above the floor still
        // claims it: a bottom at 0.1 marks from -0.2 up. Where boxes overlap, the later obstacle's
        // id replaces the earlier one.
        rcMarkConvexPolyArea(&log, footprint.corners.data(), 4, footprint.low - s.maxClimb, footprint.high,
                             static_cast<unsigned char>(i + 1), *compact);
    }
    // Regions do not run across different area ids, which keeps each obstacle's floor in polygons
    // of its own that can be flagged apart from the rest.
    if (!rcBuildDistanceField(&log, *compact) ||
        !rcBuildRegions(&log, *compact, 0, config.minRegionArea, config.mergeRegionArea)) {
        return nullptr;
    }
    ContourSet contours(rcAllocContourSet());
    PolyMesh polyMesh(rcAllocPolyMesh());
    PolyMeshDetail detail(rcAllocPolyMeshDetail());
    if (!contours || !polyMesh || !detail ||
        !rcBuildContours(&log, *compact, config.maxSimplificationError, config.maxEdgeLen, *contours) ||
        !rcBuildPolyMesh(&log, *contours, config.maxVertsPerPoly, *polyMesh) ||
        !rcBuildPolyMeshDetail(&log, *polyMesh, *compact, config.detailSampleDist,
                               config.detailSampleMaxError, *detail)) {
        return nullptr;
    }
    // Nothing walkable is a normal outcome, so it ends here and Build warns about it, before
    // Detour would report it as an error.
    if (polyMesh->npolys == 0) {
        return nullptr;
    }
    for (int i = 0; i < polyMesh->npolys; ++i) {
        // Recast leaves the flags at zero, and the query filter accepts only polygons with the
        // walk flag, so without this step no query would find anything.
        polyMesh->flags[i] = polyMesh->areas[i] == RC_NULL_AREA ? 0 : kWalkFlag;
    }

    dtNavMeshCreateParams params{};
    params.verts = polyMesh->verts;
    params.vertCount = polyMesh->nverts;
    params.polys = polyMesh->polys;
    params.polyAreas = polyMesh->areas;
    params.polyFlags = polyMesh->flags;
    params.polyCount = polyMesh->npolys;
    params.nvp = polyMesh->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour takes these three in world units, unlike the cell counts in the Recast config.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    std::copy_n(polyMesh->bmin, 3, params.bmin);
    std::copy_n(polyMesh->bmax, 3, params.bmax);
    params.cs = config.cs;
    params.ch = config.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        NS_LOG_ERROR("navmesh build: Detour could not make the mesh data");
        return nullptr;
    }
    DetourMesh mesh(dtAllocNavMesh());
    // The flag hands the data over to the mesh only when init succeeds; on failure it is still
    // ours and must be freed here.
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        NS_LOG_ERROR("navmesh build: Detour could not take the mesh data");
        return nullptr;
    }
    // Written only on full success, so a failed build leaves the caller's count as it was.
    polygons = polyMesh->npolys;
    return mesh;
}

}  // namespace

NavMesh::NavMesh(const NavMeshSettings& settings) : settings_(settings) {}

// Defined here because NavBuild is only a forward declaration in the header, and destroying build_
// needs the complete type.
NavMesh::~NavMesh() = default;

// Keeps only the address, so the world must stay alive for as long as a build may read it.
void NavMesh::SetWorld(const World& world) {
    world_ = &world;
    Invalidate();
}

void NavMesh::Invalidate() {
    dirty_ = true;
}

bool NavMesh::EnsureBuilt() {
    if (dirty_) {
        Build();
    }
    // A positive count implies that mesh, query and crowd all exist, because Build drops the whole
    // build when a later step fails. Callers rely on this and use them unchecked.
    return build_ != nullptr && build_->polygons > 0;
}

int NavMesh::PolygonCount() const {
    return build_ ? build_->polygons : 0;
}

// Joins the boxes in the tile headers. The result stays empty until the first tile with polygons,
// so that a default box does not pull the origin into it.
std::optional<NavMesh::Bounds> NavMesh::GetBounds() {
    if (!EnsureBuilt()) {
        return std::nullopt;
    }
    std::optional<Bounds> bounds;
    const dtNavMesh* mesh = build_->mesh.get();
    for (int t = 0; t < mesh->getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh->getTile(t);
        if (tile == nullptr || tile->header == nullptr || tile->header->polyCount == 0) {
            continue;
        }
        const glm::vec3 low(tile->header->bmin[0], tile->header->bmin[1], tile->header->bmin[2]);
        const glm::vec3 high(tile->header->bmax[0], tile->header->bmax[1], tile->header->bmax[2]);
        bounds =
            bounds ? Bounds{glm::min(bounds->low, low), glm::max(bounds->high, high)} : Bounds{low, high};
    }
    return bounds;
}

void NavMesh::Build() {
    // Cleared before the work, so a build that fails is not repeated on each query but waits for
    // the next request.
    dirty_ = false;
    for (AgentSlot& slot : agents_) {
        // Must come before build_ is replaced: the indices refer to the old crowd and would mean
        // nothing, or another agent, in the new one.
        Unplace(slot);
    }
    build_ = std::make_unique<NavBuild>();
    if (world_ == nullptr) {
        return;
    }
    const NavGeometry geometry = CollectStaticGeometry(*world_, settings_.layers);
    if (geometry.IsEmpty()) {
        NS_LOG_WARN("navmesh build: the level has no colliders; agents stand still");
        return;
    }
    for (const NavObstacle* obstacle : obstacles_) {
        if (build_->areaOwners.size() < static_cast<std::size_t>(kMaxObstacleAreas)) {
            build_->areaOwners.push_back(obstacle);
        } else {
            NS_LOG_WARN("navmesh build: more than ", kMaxObstacleAreas, " obstacles; '",
                        obstacle->GetNode().GetName(), "' is left out");
        }
    }
    build_->mesh = RasteriseAndBuild(settings_, geometry, build_->areaOwners, build_->polygons);
    if (!build_->mesh) {
        NS_LOG_WARN("navmesh build: nothing in the level is walkable; agents stand still");
        build_->polygons = 0;
        return;
    }
    build_->query.reset(dtAllocNavMeshQuery());
    build_->crowd.reset(dtAllocCrowd());
    if (!build_->query || dtStatusFailed(build_->query->init(build_->mesh.get(), kMaxQueryNodes)) ||
        !build_->crowd ||
        !build_->crowd->init(settings_.maxAgents, settings_.agentRadius * 4.0F, build_->mesh.get())) {
        NS_LOG_ERROR("navmesh build: Detour could not set up its queries");
        // An empty build brings the polygon count back to zero, so EnsureBuilt returns false
        // instead of letting callers reach a half-made one.
        build_ = std::make_unique<NavBuild>();
        return;
    }
    build_->filter.setIncludeFlags(kWalkFlag);
    build_->filter.setExcludeFlags(kBlockedFlag);
    *build_->crowd->getEditableFilter(0) = build_->filter;
    // Flags and filters must be in place before agents are, or Place could put an agent on blocked
    // floor.
    ApplyCarving();
    for (AgentSlot& slot : agents_) {
        Place(slot);
    }
}

std::optional<glm::vec3> NavMesh::NearestPoint(const glm::vec3& point, float reach) {
    if (!EnsureBuilt()) {
        return std::nullopt;
    }
    // The search reaches twice as far vertically: the default reach of 1 gives extents (1, 2, 1).
    const std::optional<Spot> spot = NearestSpot(*build_, point, {reach, reach * 2.0F, reach});
    return spot ? std::optional<glm::vec3>(spot->point) : std::nullopt;
}

// Works in two stages: findPath gives the chain of polygons between the ends, then
// findStraightPath pulls a tight line through it and returns its corners.
std::vector<glm::vec3> NavMesh::FindPath(const glm::vec3& from, const glm::vec3& to) {
    std::vector<glm::vec3> corners;
    if (!EnsureBuilt()) {
        return corners;
    }
    const glm::vec3 extents(1.0F, 2.0F, 1.0F);
    const std::optional<Spot> startSpot = NearestSpot(*build_, from, extents);
    const std::optional<Spot> endSpot = NearestSpot(*build_, to, extents);
    if (!startSpot || !endSpot) {
        return corners;
    }
    const dtPolyRef start = startSpot->polygon;
    const dtPolyRef end = endSpot->polygon;
    const float* startPoint = &startSpot->point.x;
    const float* endPoint = &endSpot->point.x;
    dtNavMeshQuery& query = *build_->query;
    std::array<dtPolyRef, kMaxPathPolys> polys{};
    int polyCount = 0;
    query.findPath(start, end, startPoint, endPoint, &build_->filter, polys.data(), &polyCount,
                   kMaxPathPolys);
    if (polyCount == 0) {
        return corners;
    }
    // A cut way ends in the last polygon reached, at its point nearest the goal.
    float goal[3] = {endPoint[0], endPoint[1], endPoint[2]};
    // Without this the straight path would aim at a goal outside the chain of polygons.
    if (polys[static_cast<std::size_t>(polyCount - 1)] != end) {
        query.closestPointOnPoly(polys[static_cast<std::size_t>(polyCount - 1)], endPoint, goal, nullptr);
    }
    std::array<float, static_cast<std::size_t>(kMaxPathPolys) * 3> points{};
    int pointCount = 0;
    query.findStraightPath(startPoint, goal, polys.data(), polyCount, points.data(), nullptr, nullptr,
                           &pointCount, kMaxPathPolys);
    for (int i = 0; i < pointCount; ++i) {
        corners.push_back(ToGlm(&points[static_cast<std::size_t>(i) * 3]));
    }
    return corners;
}

bool NavMesh::IsReachable(const glm::vec3& from, const glm::vec3& to) {
    // The default reach gives the same extents as FindPath, so both settle on the same goal point.
    // With cells of 0.2 the last corner must then lie less than 0.4 from it.
    const std::optional<glm::vec3> goal = NearestPoint(to);
    const std::vector<glm::vec3> corners = FindPath(from, to);
    return goal && !corners.empty() && glm::distance(corners.back(), *goal) < settings_.cellSize * 2.0F;
}

void NavMesh::Step(float dt) {
    NS_PROFILE_SCOPE("navigation");
    // Stored before the early return, so that after a step of zero Follow also turns by zero.
    lastStep_ = dt;
    if (dt <= 0.0F || agents_.empty() || !EnsureBuilt()) {
        return;
    }
    for (AgentSlot& slot : agents_) {
        const glm::vec3 at = slot.agent->GetNode().GetWorldPosition();
        // Catches agents without a place in the crowd and those whose node was moved by other
        // code. Both are added anew where they now stand, which also starts their velocity from
        // zero.
        if (slot.crowdIndex < 0 || glm::distance(at, slot.written) > kMovedElsewhere) {
            Unplace(slot);
            Place(slot);
        }
    }
    build_->crowd->update(dt, nullptr);
}

void NavMesh::DispatchReports() {
    // A rebuild requested since Step does not matter here, as the old crowd and its indices stay
    // in use until Build runs.
    if (!build_ || !build_->crowd) {
        return;
    }
    for (AgentSlot& slot : agents_) {
        Follow(slot, lastStep_);
    }
}

void NavMesh::Follow(AgentSlot& slot, float dt) {
    if (slot.crowdIndex < 0) {
        return;
    }
    const dtCrowdAgent* crowdAgent = build_->crowd->getAgent(slot.crowdIndex);
    Node& node = slot.agent->GetNode();
    const glm::vec3 position = ToGlm(crowdAgent->npos);
    const glm::vec3 velocity = ToGlm(crowdAgent->vel);
    const float flatSpeed = glm::length(glm::vec2(velocity.x, velocity.z));
    // Near standstill the velocity's direction is mostly noise, so the node keeps its rotation.
    if (slot.agent->UpdatesRotation() && flatSpeed > 0.1F) {
        // Zero degrees faces +z: a velocity of (1, 0, 0) gives 90.
        const float heading = glm::degrees(std::atan2(velocity.x, velocity.z));
        const float yaw = EulerDegrees(node.GetWorldRotation()).y;
        // The turn is capped per step: 120 degrees a second over 0.02 seconds allows 2.4. The pose
        // set below keeps only yaw, so pitch and roll become zero.
        const float turned = MoveTowards(0.0F, DeltaAngle(yaw, heading), slot.agent->GetAngularSpeed() * dt);
        node.SetWorldPose(position, FromEulerDegrees({0.0F, yaw + turned, 0.0F}));
    } else {
        node.SetWorldPosition(position);
    }
    // Step compares the node with this value; if it were not updated, the crowd's own movement
    // would look like outside interference.
    slot.written = position;
}

void NavMesh::Place(AgentSlot& slot) {
    if (!build_ || !build_->crowd) {
        return;
    }
    const NavAgent& agent = *slot.agent;
    const glm::vec3 at = agent.GetNode().GetWorldPosition();
    // Searches two radii sideways and one agent height up and down, so an agent further off stays
    // out of the crowd.
    const std::optional<Spot> spot =
        NearestSpot(*build_, at, {agent.GetRadius() * 2.0F, agent.GetHeight(), agent.GetRadius() * 2.0F});
    if (!spot) {
        slot.written = at;  // off the mesh: tried again each step
        return;
    }
    dtCrowdAgentParams params{};
    params.radius = std::min(agent.GetRadius(), settings_.agentRadius * 4.0F);
    params.height = agent.GetHeight();
    params.maxAcceleration = agent.GetAcceleration();
    params.maxSpeed = agent.GetSpeed();
    // Both ranges grow with the clamped radius: 0.4 gives 4.8 for neighbours and 12 for path
    // shortcuts.
    params.collisionQueryRange = params.radius * 12.0F;
    params.pathOptimizationRange = params.radius * 30.0F;
    params.separationWeight = 2.0F;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    params.obstacleAvoidanceType = 3;
    // Selects filter 0, the one Build fills in, so steering avoids the same polygons as the
    // queries.
    params.queryFilterType = 0;
    slot.crowdIndex = build_->crowd->addAgent(&spot->point.x, &params);
    if (slot.crowdIndex < 0) {
        NS_LOG_WARN("navigation: no room for agent '", agent.GetNode().GetName(), "' (", settings_.maxAgents,
                    " at most)");
        slot.written = at;
        return;
    }
    slot.agent->GetNode().SetWorldPosition(spot->point);
    slot.written = spot->point;
    // A new crowd entry has no target, so the agent's destination is handed over again; this
    // carries it across rebuilds and moves.
    RequestDestination(slot);
}

void NavMesh::Unplace(AgentSlot& slot) {
    if (slot.crowdIndex >= 0 && build_ && build_->crowd) {
        build_->crowd->removeAgent(slot.crowdIndex);
    }
    slot.crowdIndex = -1;
}

void NavMesh::RequestDestination(const AgentSlot& slot) {
    if (slot.crowdIndex < 0) {
        return;
    }
    const std::optional<glm::vec3>& destination = slot.agent->GetDestination();
    // Without a destination, or with one too far off the mesh, the old target is cleared so that
    // the agent does not keep walking to it.
    if (!destination) {
        build_->crowd->resetMoveTarget(slot.crowdIndex);
        return;
    }
    const std::optional<Spot> spot = NearestSpot(*build_, *destination, {1.0F, 2.0F, 1.0F});
    if (!spot) {
        build_->crowd->resetMoveTarget(slot.crowdIndex);
        return;
    }
    build_->crowd->requestMoveTarget(slot.crowdIndex, spot->polygon, &spot->point.x);
}

// Rewrites the flags of each obstacle polygon from the present carving state, so repeated calls do
// no harm and no rebuild is needed. Area 3, for example, belongs to areaOwners[2].
void NavMesh::ApplyCarving() {
    const dtNavMesh* mesh = build_->mesh.get();
    for (int t = 0; t < mesh->getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh->getTile(t);
        if (tile == nullptr || tile->header == nullptr) {
            continue;
        }
        const dtPolyRef base = mesh->getPolyRefBase(tile);
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const unsigned char area = tile->polys[i].getArea();
            // Area 0 wraps round to a huge index, but the test below skips it.
            const std::size_t owner = static_cast<std::size_t>(area) - 1;
            if (area == kFloorArea || area == 0 || owner >= build_->areaOwners.size()) {
                continue;
            }
            const NavObstacle* obstacle = build_->areaOwners[owner];
            // A null owner, an obstacle that has left, counts as open floor.
            const bool blocked = obstacle != nullptr && obstacle->IsCarving();
            build_->mesh->setPolyFlags(base | static_cast<dtPolyRef>(i),
                                       blocked ? kWalkFlag | kBlockedFlag : kWalkFlag);
        }
    }
}

void NavMesh::Join(NavAgent& agent) {
    if (Find(agent) != nullptr) {
        return;
    }
    agents_.push_back({&agent, -1, agent.GetNode().GetWorldPosition()});
    // With a rebuild due or no build yet, placing is left to Build, which places each slot.
    if (!dirty_ && build_) {
        Place(agents_.back());
    }
}

void NavMesh::Leave(NavAgent& agent) {
    AgentSlot* slot = Find(agent);
    if (slot == nullptr) {
        return;
    }
    Unplace(*slot);
    // Erasing shifts later slots, so pointers from Find do not survive this call, nor a Join that
    // grows the vector.
    agents_.erase(agents_.begin() + (slot - agents_.data()));
}

void NavMesh::Join(NavObstacle& obstacle) {
    // A second entry would use up another area id for the same box.
    if (std::find(obstacles_.begin(), obstacles_.end(), &obstacle) == obstacles_.end()) {
        obstacles_.push_back(&obstacle);
        Invalidate();
    }
}

void NavMesh::Leave(NavObstacle& obstacle) {
    const auto found = std::find(obstacles_.begin(), obstacles_.end(), &obstacle);
    if (found != obstacles_.end()) {
        obstacles_.erase(found);
        Invalidate();
        if (build_) {
            // The old build must not read the obstacle again before the rebuild.
            std::replace(build_->areaOwners.begin(), build_->areaOwners.end(),
                         static_cast<const NavObstacle*>(&obstacle),
                         static_cast<const NavObstacle*>(nullptr));
        }
    }
}

void NavMesh::AgentChanged(NavAgent& agent) {
    AgentSlot* slot = Find(agent);
    if (slot == nullptr || slot->crowdIndex < 0) {
        return;
    }
    // Starts from the crowd's present parameters because the update replaces the whole set; radius
    // and height stay as they were when the agent was placed.
    dtCrowdAgentParams params = build_->crowd->getAgent(slot->crowdIndex)->params;
    params.maxSpeed = agent.GetSpeed();
    params.maxAcceleration = agent.GetAcceleration();
    build_->crowd->updateAgentParameters(slot->crowdIndex, &params);
}

void NavMesh::DestinationChanged(NavAgent& agent) {
    if (AgentSlot* slot = Find(agent)) {
        // For an agent outside the crowd this does nothing; Place reads the destination once the
        // agent gets in.
        RequestDestination(*slot);
    }
}

void NavMesh::CarvingChanged(const NavObstacle& obstacle) {
    (void)obstacle;
    // When a rebuild is due nothing is lost by skipping, since Build applies the carving state of
    // that moment.
    if (build_ && build_->mesh && !dirty_) {
        ApplyCarving();
    }
}

bool NavMesh::IsOnMesh(const NavAgent& agent) const {
    const AgentSlot* slot = Find(agent);
    return slot != nullptr && slot->crowdIndex >= 0;
}

glm::vec3 NavMesh::GetVelocity(const NavAgent& agent) const {
    const AgentSlot* slot = Find(agent);
    if (slot == nullptr || slot->crowdIndex < 0) {
        return glm::vec3(0.0F);
    }
    return ToGlm(build_->crowd->getAgent(slot->crowdIndex)->vel);
}

// Searches by address, not by value; the pointer is good only until agents_ changes.
NavMesh::AgentSlot* NavMesh::Find(const NavAgent& agent) {
    const auto found = std::find_if(agents_.begin(), agents_.end(),
                                    [&agent](const AgentSlot& slot) { return slot.agent == &agent; });
    return found == agents_.end() ? nullptr : &*found;
}

const NavMesh::AgentSlot* NavMesh::Find(const NavAgent& agent) const {
    const auto found = std::find_if(agents_.begin(), agents_.end(),
                                    [&agent](const AgentSlot& slot) { return slot.agent == &agent; });
    return found == agents_.end() ? nullptr : &*found;
}

}  // namespace engine
