// The building as the monster's navigation sees it: every room can be walked to from the store, only
// on the floor, and the TV man's hiding place stays shut while its wall stands.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/navigation/NavMesh.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace {

struct Room {
    const char* name;
    glm::vec3 at;
};

class BuildingNavigation : public player_tests::PlayingTest {
protected:
    engine::NavMesh& navigation() { return session.Session().GetNavigation(); }
};

TEST_F(BuildingNavigation, EveryRoomIsReachableFromTheStoreOnTheFloor) {
    const glm::vec3 store(2.0F, 0.0F, -3.0F);
    const Room rooms[] = {
        {"warehouse", {-14.0F, 0.0F, -8.0F}},    {"office", {-14.0F, 0.0F, 8.0F}},
        {"hall", {2.0F, 0.0F, 12.0F}},           {"generator room", {16.0F, 0.0F, 9.0F}},
        {"server room", {16.0F, 0.0F, -1.0F}},   {"archive", {16.0F, 0.0F, -10.0F}},
        {"storage room", {8.0F, 0.0F, 6.0F}},    {"west corridor", {-7.0F, 0.0F, -12.0F}},
        {"east corridor", {11.0F, 0.0F, 12.0F}},
    };
    for (const Room& room : rooms) {
        EXPECT_TRUE(navigation().IsReachable(store, room.at)) << room.name;
        const std::vector<glm::vec3> corners = navigation().FindPath(store, room.at);
        for (const glm::vec3& corner : corners) {
            EXPECT_LT(std::abs(corner.y), 0.2F) << room.name;  // never over furniture or the ceiling
        }
    }
}

TEST_F(BuildingNavigation, TheTVMansHidingPlaceOpensWhenItsWallGoes) {
    const glm::vec3 store(2.0F, 0.0F, -3.0F);
    const glm::vec3 behindTheWall(8.0F, 0.0F, 8.2F);
    EXPECT_FALSE(navigation().IsReachable(store, behindTheWall));
    game_tests::Path(session, "World/Store/WallWithTVMan").SetActive(false);
    navigation().Invalidate();
    EXPECT_TRUE(navigation().IsReachable(store, behindTheWall));
}

}  // namespace
