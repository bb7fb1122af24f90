// The building as the TV man walks it: his agent is the size the navmesh is made for, every task from
// his entrance on gives him a round, every point of every round lies on the navmesh, and he can walk
// from each point to the next (through every doorway on the way) and out of his hiding place to each.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/scene/Node.h"
#include "game/core/Game.h"
#include "game/monster/Monster.h"
#include "game/monster/PatrolPath.h"
#include "game/tasks/Task.h"
#include "game/tasks/Tasks.h"
#include "tests/game/core/TestContent.h"

namespace {

constexpr int kEntrance = 6;
constexpr int kLastTask = 27;

class MonsterBuilding : public ::testing::Test {
protected:
    void SetUp() override {
        session.Load();
        // Past his entrance: the wall that hid him is gone.
        game_tests::Path(session, "World/Store/WallWithTVMan").SetActive(false);
        navigation().Invalidate();
        for (const auto& root : session.World().GetRoots()) {
            root->GetComponentsInChildren<game::PatrolPath>(paths, true);
        }
    }
    engine::NavMesh& navigation() { return session.Session().GetNavigation(); }

    testing_support::SessionFixture session;
    std::vector<game::PatrolPath*> paths;
};

TEST_F(MonsterBuilding, HisAgentIsTheSizeTheNavmeshIsMadeFor) {
    const engine::Node* node = session.World().FindPath("Monster");
    ASSERT_NE(node, nullptr);
    const auto* agent = node->GetComponent<engine::NavAgent>();
    ASSERT_NE(agent, nullptr);
    const engine::NavMeshSettings& settings = navigation().GetSettings();
    EXPECT_FLOAT_EQ(agent->GetRadius(), settings.agentRadius);
    EXPECT_FLOAT_EQ(agent->GetHeight(), settings.agentHeight);
    EXPECT_GE(settings.agentHeight, 2.3F) << "the TV man is 2.3 units tall";
    EXPECT_EQ(node->GetTag(), "Monster");
}

TEST_F(MonsterBuilding, EveryTaskFromHisEntranceOnGivesHimARound) {
    game::Tasks& tasks = *game::Tasks::GetInstance();
    for (int id = kEntrance; id <= kLastTask; ++id) {
        const game::Task* task = tasks.GetTask(id);
        ASSERT_NE(task, nullptr) << "task " << id;
        ASSERT_NE(task->GetPatrolPath(), nullptr) << "task " << id;
        EXPECT_GT(task->GetPatrolPath()->Points(), 1U) << "task " << id;
    }
}

TEST_F(MonsterBuilding, EveryPointOfEveryRoundIsOnTheNavmeshAndLeadsToTheNext) {
    ASSERT_FALSE(paths.empty());
    for (game::PatrolPath* path : paths) {
        const std::string name = path->GetNode().GetPath();
        const std::size_t count = path->Points();
        for (std::size_t i = 0; i < count; ++i) {
            const glm::vec3 point = path->GetPoint(i).GetWorldPosition();
            const std::optional<glm::vec3> onMesh = navigation().NearestPoint(point, 0.3F);
            ASSERT_TRUE(onMesh) << name << " point " << i;
            EXPECT_LT(glm::distance(glm::vec2(onMesh->x, onMesh->z), glm::vec2(point.x, point.z)), 0.05F)
                << name << " point " << i;
            const glm::vec3 next = path->GetPoint((i + 1) % count).GetWorldPosition();
            EXPECT_TRUE(navigation().IsReachable(point, next)) << name << " from point " << i;
            for (const glm::vec3& corner : navigation().FindPath(point, next)) {
                EXPECT_LT(std::abs(corner.y), 0.2F) << name << ": over furniture from point " << i;
            }
        }
    }
}

TEST_F(MonsterBuilding, FromHisHidingPlaceHeReachesTheStartOfEveryRound) {
    const glm::vec3 hidingPlace = session.World().FindPath("Monster")->GetWorldPosition();
    for (game::PatrolPath* path : paths) {
        EXPECT_TRUE(navigation().IsReachable(hidingPlace, path->GetPoint(0).GetWorldPosition()))
            << path->GetNode().GetPath();
    }
}

}  // namespace
