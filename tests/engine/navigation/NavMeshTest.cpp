// The navmesh: built from the level's static colliders, paths around walls, agents walking them at their
// speed, obstacles that carve a doorway shut, agents off the mesh, rebuilding, and two runs alike.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/Smoothing.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/World.h"
#include "tests/support/TestSupport.h"

namespace engine::test {
namespace {

// A 20 by 20 floor split at z = 0 by a wall from x = -10 to 10 with a doorway from x = 3 to 5, as the
// program sets a world up: physics and navigation in its services and simulations; the world goes first.
class NavMeshTest : public ::testing::Test {
protected:
    // Only addresses are handed over here, so physics and navigation have to outlive the world.
    // The tests add nodes after this, when both services are already in place.
    NavMeshTest() {
        world->GetServices().physics = &physics;
        world->GetServices().navigation = &navigation;
        world->AddSimulation(physics);
        world->AddSimulation(navigation);
        navigation.SetWorld(*world);
    }
    // Members go in reverse order of declaration, so the world, declared last, would go first
    // anyway. The explicit reset keeps that order even if the members are rearranged.
    ~NavMeshTest() override { world.reset(); }

    // The size is the full extent and the position is the middle of the box, so a box covers
    // centre ± size / 2 on each axis. The node owns the collider; the returned reference is good
    // while the node lives.
    Node& AddBox(const char* name, const glm::vec3& centre, const glm::vec3& size) {
        Node& node = world->CreateRoot(name);
        node.SetLocalPosition(centre);
        auto box = std::make_unique<BoxCollider>();
        box->SetSize(size);
        node.AddComponent(std::move(box));
        return node;
    }
    void AddLevel() {
        // Centred at -0.5 and 1 high, so its top is at y = 0, the height the tests use for
        // positions on the floor.
        AddBox("Floor", {0.0F, -0.5F, 0.0F}, {20.0F, 1.0F, 20.0F});
        AddBox("WallWest", {-3.5F, 1.5F, 0.0F}, {13.0F, 3.0F, 0.2F});  // x -10 to 3
        AddBox("WallEast", {7.5F, 1.5F, 0.0F}, {5.0F, 3.0F, 0.2F});    // x 5 to 10
    }
    // The node is placed before the agent is added, so the agent starts out where the test wants
    // it. The node keeps ownership, and the cast only restores the type that AddComponent was
    // given.
    NavAgent& AddAgent(const glm::vec3& at, float speed = 3.5F) {
        Node& node = world->CreateRoot("Agent");
        node.SetLocalPosition(at);
        auto agent = std::make_unique<NavAgent>();
        agent->SetSpeed(speed);
        return static_cast<NavAgent&>(node.AddComponent(std::move(agent)));
    }
    // The box covers x 3 to 5, the whole doorway, and z -0.3 to 0.3, more than the wall's own 0.1
    // to each side. Carving is left alone here, so the doorway stays open until a test turns it
    // on.
    NavObstacle& AddDoorObstacle() {
        Node& node = world->CreateRoot("Door");
        node.SetLocalPosition({4.0F, 1.0F, 0.0F});
        auto obstacle = std::make_unique<NavObstacle>();
        obstacle->SetSize({2.0F, 2.0F, 0.6F});
        return static_cast<NavObstacle&>(node.AddComponent(std::move(obstacle)));
    }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            world->RunFrame(1);
        }
    }
    // Sums the straight pieces between neighbouring corners. Starting at 1 means that an empty
    // path or a single corner gives 0 without reading out of range.
    static float Length(const std::vector<glm::vec3>& corners) {
        float length = 0.0F;
        for (std::size_t i = 1; i < corners.size(); ++i) {
            length += glm::distance(corners[i - 1], corners[i]);
        }
        return length;
    }

    PhysicsWorld physics;
    NavMesh navigation;
    std::unique_ptr<World> world = std::make_unique<World>();
};

TEST_F(NavMeshTest, ThePathGoesThroughTheDoorwayAndEndsAtTheGoal) {
    AddLevel();
    const glm::vec3 from(-6.0F, 0.0F, -5.0F);
    const glm::vec3 to(-6.0F, 0.0F, 5.0F);
    const std::vector<glm::vec3> corners = navigation.FindPath(from, to);
    // The wall is between the two points, so a valid path needs at least one corner besides its
    // start and its end.
    ASSERT_GE(corners.size(), 3U);
    EXPECT_LT(glm::distance(corners.front(), from), 0.1F);
    EXPECT_LT(glm::distance(corners.back(), to), 0.1F);
    // Around the wall's end at x = 3, kept the agent radius clear of it.
    const bool byTheDoor = std::any_of(corners.begin(), corners.end(), [](const glm::vec3& corner) {
        // This allows x 3.3 to 4.7, close to the wall line. A path cutting through the wall
        // elsewhere, or hugging the wall's end, has no such corner.
        return corner.x > 3.0F + 0.3F && corner.x < 5.0F - 0.3F && std::abs(corner.z) < 0.8F;
    });
    EXPECT_TRUE(byTheDoor);
    // The straight line is 10 long. By way of x = 3.5 each half is sqrt(9.5² + 5²), about 10.7, so
    // the detour comes to about 21.5.
    EXPECT_GT(Length(corners), 2.0F * 10.0F);
    EXPECT_TRUE(navigation.IsReachable(from, to));
    EXPECT_GT(navigation.PolygonCount(), 0);
}

TEST_F(NavMeshTest, NearestPointsLieOnTheFloorAndNotInWalls) {
    AddLevel();
    // One unit above the floor is still near enough to be found, and the answer comes down to the
    // floor's height.
    const std::optional<glm::vec3> onFloor = navigation.NearestPoint({2.0F, 1.0F, 6.0F});
    ASSERT_TRUE(onFloor.has_value());
    EXPECT_NEAR(onFloor->y, 0.0F, 0.1F);
    // Inside the wall: the nearest walkable point is the agent radius off its face.
    const std::optional<glm::vec3> byWall = navigation.NearestPoint({-5.0F, 0.0F, 0.0F});
    ASSERT_TRUE(byWall.has_value());
    EXPECT_GT(std::abs(byWall->z), 0.1F + 0.3F);
    // The floor ends at x = 10, so this point is 90 units from it, beyond the default search
    // distance. The result is then empty and not the far edge.
    EXPECT_FALSE(navigation.NearestPoint({100.0F, 0.0F, 0.0F}).has_value());
}

TEST_F(NavMeshTest, AnAgentWalksToItsDestinationAtItsSpeedFacingTheWay) {
    AddLevel();
    NavAgent& agent = AddAgent({-6.0F, 0.0F, -5.0F}, 2.0F);
    ASSERT_TRUE(agent.SetDestination({-6.0F, 0.0F, 5.0F}));
    // The agent is checked for being on the mesh only after a frame has run, since the simulation
    // has to take it up first.
    Steps(1);
    EXPECT_TRUE(agent.IsOnNavMesh());
    float fastest = 0.0F;
    // The cap on frames keeps an agent that never arrives from hanging the test; the distance
    // check after the loop fails in that case.
    for (int i = 0; i < 1500 && glm::distance(agent.GetNode().GetWorldPosition(), glm::vec3(-6, 0, 5)) > 0.2F;
         ++i) {
        Steps(1);
        fastest = std::max(fastest, glm::length(agent.GetVelocity()));
        ASSERT_GT(std::abs(agent.GetNode().GetWorldPosition().z), 0.0F - 1e-3F);
    }
    const glm::vec3 at = agent.GetNode().GetWorldPosition();
    EXPECT_LT(glm::distance(at, glm::vec3(-6.0F, 0.0F, 5.0F)), 0.2F);
    EXPECT_LE(fastest, 2.0F + 1e-3F);
    // Together with the upper bound this shows that the agent really reaches its speed of 2 and
    // does not merely stay under it.
    EXPECT_GT(fastest, 1.9F);
    EXPECT_NEAR(at.y, 0.0F, 0.1F);

    // The last leg ran from the doorway (about x 4, z 0.5) back west to x -6, z 5: heading about -65
    // degrees (0 is +z, 90 is +x).
    const float yaw = EulerDegrees(agent.GetNode().GetWorldRotation()).y;
    EXPECT_LT(std::abs(DeltaAngle(yaw, -65.0F)), 20.0F) << yaw;
}

TEST_F(NavMeshTest, SpeedZeroStandsStillAndResetPathStops) {
    AddLevel();
    NavAgent& agent = AddAgent({-6.0F, 0.0F, -5.0F}, 0.0F);
    // A speed of zero does not make the destination invalid: it is accepted and kept, so raising
    // the speed below is enough to set the agent off.
    ASSERT_TRUE(agent.SetDestination({6.0F, 0.0F, -5.0F}));
    Steps(100);
    EXPECT_LT(glm::distance(agent.GetNode().GetWorldPosition(), glm::vec3(-6.0F, 0.0F, -5.0F)), 0.05F);

    agent.SetSpeed(3.0F);
    Steps(100);
    const float x = agent.GetNode().GetWorldPosition().x;
    EXPECT_GT(x, -6.0F + 3.0F);
    agent.ResetPath();
    // These frames let any remaining motion die out before the resting place is noted; the next 50
    // must not change it.
    Steps(100);
    const float stopped = agent.GetNode().GetWorldPosition().x;
    Steps(50);
    EXPECT_NEAR(agent.GetNode().GetWorldPosition().x, stopped, 1e-3F);
    // More than 1 unit short of the goal at x = 6, so the agent stopped because its path was
    // dropped and not because it had arrived.
    EXPECT_LT(stopped, 6.0F - 1.0F);
}

TEST_F(NavMeshTest, ACarvingObstacleShutsTheDoorwayUntilItStops) {
    AddLevel();
    NavObstacle& door = AddDoorObstacle();
    const glm::vec3 from(-6.0F, 0.0F, -5.0F);
    const glm::vec3 to(-6.0F, 0.0F, 5.0F);
    EXPECT_TRUE(navigation.IsReachable(from, to));
    door.SetCarving(true);
    // No frame runs and no Invalidate is called between the switch and this query: carving takes
    // effect by the next question put to the mesh.
    EXPECT_FALSE(navigation.IsReachable(from, to));
    const std::vector<glm::vec3> cut = navigation.FindPath(from, to);
    // A goal that is cut off still gives a path, one leading as far as can be reached. Callers who
    // need to know whether it arrives have to ask IsReachable or look at the last corner.
    ASSERT_FALSE(cut.empty());
    EXPECT_LT(cut.back().z, 0.0F);  // ends on the near side

    NavAgent& agent = AddAgent(from);
    // Accepted although the goal cannot be reached, because the goal itself lies on the mesh. The
    // agent then walks the partial path and must not slip through the door.
    ASSERT_TRUE(agent.SetDestination(to));
    Steps(600);
    EXPECT_LT(agent.GetNode().GetWorldPosition().z, 0.0F);

    door.SetCarving(false);
    EXPECT_TRUE(navigation.IsReachable(from, to));
    // The destination is given afresh once the door is open, so the test does not depend on a
    // waiting agent finding the new way by itself.
    agent.SetDestination(to);
    Steps(600);
    EXPECT_LT(glm::distance(agent.GetNode().GetWorldPosition(), to), 0.3F);
}

TEST_F(NavMeshTest, AnAgentOffTheMeshWaitsUntilItsNodeIsPutBackOnIt) {
    AddLevel();
    NavAgent& agent = AddAgent({10000.0F, 0.0F, 0.0F});
    // What counts is whether the destination is on the mesh, not the agent: this one is refused,
    // while the next is accepted with the agent still far away.
    EXPECT_FALSE(agent.SetDestination({10001.0F, 0.0F, 0.0F}));
    EXPECT_TRUE(agent.SetDestination({6.0F, 0.0F, -5.0F}));
    Steps(20);
    EXPECT_FALSE(agent.IsOnNavMesh());
    // Compared exactly, since an agent off the mesh must not write to its node at all.
    EXPECT_EQ(agent.GetNode().GetWorldPosition(), glm::vec3(10000.0F, 0.0F, 0.0F));

    agent.GetNode().SetWorldPosition({-6.0F, 0.0F, -5.0F});  // moved by the game, not the agent
    Steps(1);
    EXPECT_TRUE(agent.IsOnNavMesh());
    // No new destination is given: the one accepted while the agent was off the mesh is still in
    // force.
    Steps(500);
    EXPECT_LT(glm::distance(agent.GetNode().GetWorldPosition(), glm::vec3(6.0F, 0.0F, -5.0F)), 0.3F);

    agent.Warp({6.0F, 0.0F, 5.0F});
    // Warp moves the node at once, without waiting for a frame.
    EXPECT_LT(glm::distance(agent.GetNode().GetWorldPosition(), glm::vec3(6.0F, 0.0F, 5.0F)), 0.1F);
    Steps(600);  // back through the doorway to the destination it kept
    EXPECT_LT(glm::distance(agent.GetNode().GetWorldPosition(), glm::vec3(6.0F, 0.0F, -5.0F)), 0.3F);
}

TEST_F(NavMeshTest, SwitchedOffTheAgentStandsAndForgetsItsWay) {
    AddLevel();
    NavAgent& agent = AddAgent({-6.0F, 0.0F, -5.0F});
    agent.SetDestination({6.0F, 0.0F, -5.0F});
    Steps(50);
    agent.SetEnabled(false);
    // Read after switching off, so that the comparison below can be exact: from here on nothing
    // may move the node.
    const glm::vec3 at = agent.GetNode().GetWorldPosition();
    Steps(100);
    EXPECT_EQ(agent.GetNode().GetWorldPosition(), at);
    EXPECT_FALSE(agent.IsOnNavMesh());
    agent.SetEnabled(true);
    // Gives the agent time to walk off if it had kept its destination. Unlike Warp, switching off
    // drops it.
    Steps(100);
    EXPECT_FALSE(agent.GetDestination().has_value());
    EXPECT_LT(glm::distance(agent.GetNode().GetWorldPosition(), at), 0.3F);
}

TEST_F(NavMeshTest, TheLevelIsReadWhenTheMeshIsNextNeededAfterAnInvalidate) {
    AddLevel();
    // Spans x 2.9 to 5.1, overlapping both wall ends by 0.1, so no gap is left in the doorway.
    Node& blocker = AddBox("Blocker", {4.0F, 1.5F, 0.0F}, {2.2F, 3.0F, 0.2F});
    const glm::vec3 from(-6.0F, 0.0F, -5.0F);
    const glm::vec3 to(-6.0F, 0.0F, 5.0F);
    EXPECT_FALSE(navigation.IsReachable(from, to));
    blocker.SetActive(false);
    EXPECT_FALSE(navigation.IsReachable(from, to));  // the mesh is as it was built
    // A changed collider does not reach the mesh by itself. Invalidate only has to be called; the
    // next query then works on the level as it now is.
    navigation.Invalidate();
    EXPECT_TRUE(navigation.IsReachable(from, to));
}

TEST_F(NavMeshTest, MovingThingsAndTriggersAreNotPartOfTheLevel) {
    AddLevel();
    Node& crate = AddBox("Crate", {-6.0F, 0.5F, -3.0F}, {3.0F, 1.0F, 3.0F});
    // Even a kinematic body counts as moving, so its collider is left out of the mesh.
    crate.AddComponent<RigidBody>().SetKinematic(true);
    auto trigger = std::make_unique<BoxCollider>();
    trigger->SetSize({3.0F, 3.0F, 3.0F});
    trigger->SetTrigger(true);
    world->CreateRoot("Zone").AddComponent(std::move(trigger));
    // The search distance of 0.1 makes this strict. Had the crate been built in, the floor under
    // it would be gone and the nearest free floor would be at least 1.5 away.
    const std::optional<glm::vec3> under = navigation.NearestPoint({-6.0F, 0.0F, -3.0F}, 0.1F);
    ASSERT_TRUE(under.has_value());
    EXPECT_NEAR(under->y, 0.0F, 0.1F);
    EXPECT_TRUE(navigation.NearestPoint({0.0F, 0.0F, -3.0F}, 0.1F).has_value());
}

TEST_F(NavMeshTest, AnEmptyLevelWarnsOnceAndFindsNothing) {
    LogCapture log;
    NavAgent& agent = AddAgent({0.0F, 0.0F, 0.0F});
    Steps(5);
    EXPECT_FALSE(navigation.NearestPoint({0.0F, 0.0F, 0.0F}).has_value());
    EXPECT_TRUE(navigation.FindPath({0, 0, 0}, {1, 0, 1}).empty());
    EXPECT_FALSE(agent.IsOnNavMesh());
    // Five frames and two queries all meet the empty level, yet it is reported once and not on
    // each attempt.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

// Builds everything anew on each call, so no state passes from one run to the next. The result
// holds two positions for each frame, first the agent from x = -5, then the one from x = 5: 600 in
// all.
std::vector<glm::vec3> RunTwoAgents() {
    PhysicsWorld physics;
    NavMesh navigation;
    auto world = std::make_unique<World>();
    world->GetServices().physics = &physics;
    world->GetServices().navigation = &navigation;
    world->AddSimulation(physics);
    world->AddSimulation(navigation);
    navigation.SetWorld(*world);
    Node& floor = world->CreateRoot("Floor");
    floor.SetLocalPosition({0.0F, -0.5F, 0.0F});
    auto box = std::make_unique<BoxCollider>();
    box->SetSize({20.0F, 1.0F, 20.0F});
    floor.AddComponent(std::move(box));
    std::vector<NavAgent*> agents;
    for (const float x : {-5.0F, 5.0F}) {
        Node& node = world->CreateRoot("Agent");
        node.SetLocalPosition({x, 0.0F, 0.0F});
        agents.push_back(&node.AddComponent<NavAgent>());
    }
    agents[0]->SetDestination({5.0F, 0.0F, 0.0F});  // head-on: they have to step aside
    agents[1]->SetDestination({-5.0F, 0.0F, 0.0F});
    std::vector<glm::vec3> positions;
    for (int i = 0; i < 300; ++i) {
        world->RunFrame(1);
        for (const NavAgent* agent : agents) {
            positions.push_back(agent->GetNode().GetWorldPosition());
        }
    }
    // The agents' pointers are dead after this, but the positions were copied out. The world has
    // to go before the physics and navigation it points to.
    world.reset();
    return positions;
}

TEST(NavMeshDeterminism, TwoRunsMoveTheAgentsAlike) {
    const std::vector<glm::vec3> first = RunTwoAgents();
    const std::vector<glm::vec3> second = RunTwoAgents();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Exact equality on purpose: a tolerance would hide small differences that grow over a
        // longer run.
        ASSERT_EQ(first[i], second[i]) << i;
    }
    // The last two entries are the final frame: the second to last is the agent that set out from
    // -5, the last is the other one.
    EXPECT_GT(first[first.size() - 2].x, 4.0F);  // both got past each other
    EXPECT_LT(first.back().x, -4.0F);
}

}  // namespace
}  // namespace engine::test
