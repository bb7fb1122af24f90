// The building's doors: the office's hinged door swinging away from whoever comes, the generator
// room's sliding door, both closing behind them, opening for the monster too; and the warehouse's
// console door, which shuts the back room out of the monster's ways while it is down.
#include "game/world/DoorWithHinge.h"

#include <gtest/gtest.h>

#include <ostream>

#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/player/PlayerInput.h"
#include "game/world/DoorSlider.h"
#include "game/world/DoorWithConsole.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace {

using game_tests::Path;

// Far from every door: the store, where a new run starts.
const glm::vec3 kAway(2.0F, 0.0F, -6.0F);

class Doors : public player_tests::PlayingTest {
protected:
    game::DoorWithHinge& office() {
        return *Path(session, "World/Doors/OfficeDoor").GetComponent<game::DoorWithHinge>();
    }
    game::DoorSlider& generator() {
        return *Path(session, "World/Doors/GeneratorDoor").GetComponent<game::DoorSlider>();
    }
    void Put(const glm::vec3& at) {
        player().SetPosition(at);
        Seconds(0.1F);
    }
    // A stand-in for the monster: a body tagged "Monster", as the monster's own is.
    engine::Node& Monster(const glm::vec3& at) {
        engine::Node& node = session.World().CreateRoot("MonsterStandIn");
        node.SetTag("Monster");
        node.SetWorldPosition(at);
        node.AddComponent<engine::RigidBody>().SetKinematic(true);
        node.AddComponent<engine::SphereCollider>();
        return node;
    }
};

// Who comes to the office door from which side, and which way it swings (away from them).
struct SwingCase {
    const char* who;
    bool monster;
    glm::vec3 at;
    float angle;
};

void PrintTo(const SwingCase& c, std::ostream* out) {
    *out << c.who;
}

class OfficeDoorSwing : public Doors, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(OfficeDoorSwing, SwingsAwayFromWhoeverComesAndClosesBehindThem) {
    const SwingCase c = GetParam();
    ASSERT_FALSE(office().IsOpened());
    engine::Node* monster = nullptr;
    if (c.monster) {
        monster = &Monster(c.at);
        Seconds(0.1F);
    } else {
        Put(c.at);
    }
    EXPECT_TRUE(office().IsOpened());
    EXPECT_FALSE(office().firstCollider->IsEnabled());
    EXPECT_FALSE(office().secondCollider->IsEnabled());
    EXPECT_TRUE(office().exitCollider->IsEnabled());
    Seconds(0.4F);
    EXPECT_NEAR(office().GetAngle(), c.angle, 1e-3F);
    EXPECT_NEAR(glm::degrees(glm::angle(office().doorHinge->GetLocalRotation())), 90.0F, 1e-2F);
    // Away from whoever came: the panel lies on the other side of the wall.
    const float panelX = Path(session, "World/Doors/OfficeDoor/Hinge/Panel").GetWorldPosition().x;
    EXPECT_LT((panelX + 8.0F) * (c.at.x + 8.0F), 0.0F);

    if (monster != nullptr) {
        monster->SetWorldPosition(kAway);
        Seconds(0.1F);
    } else {
        Put(kAway);
    }
    EXPECT_FALSE(office().IsOpened());
    EXPECT_TRUE(office().firstCollider->IsEnabled());
    EXPECT_FALSE(office().exitCollider->IsEnabled());
    Seconds(0.4F);
    EXPECT_NEAR(office().GetAngle(), 0.0F, 1e-3F);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, OfficeDoorSwing,
    ::testing::Values(SwingCase{"the player from the corridor", false, {-7.0F, 0.0F, 5.0F}, -90.0F},
                      SwingCase{"the player from the office", false, {-9.0F, 0.0F, 5.0F}, 90.0F},
                      SwingCase{"the monster from the corridor", true, {-7.0F, 1.0F, 5.0F}, -90.0F},
                      SwingCase{"the monster from the office", true, {-9.0F, 1.0F, 5.0F}, 90.0F}));

// Swung open from the office into the corridor, the door leaves room beside it: the corridor outside
// is as wide as the doorway, and one leaf as wide would wall it off.
TEST_F(Doors, TheOfficeDoorOpenedFromInsideLeavesTheCorridorPassable) {
    // The TV man leaves the office while the player comes up the corridor from the store, by its
    // east wall.
    engine::Node& monster = Monster({-9.0F, 1.0F, 5.0F});
    Put({-6.55F, 0.0F, 2.0F});
    player().SetRotation(glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
    Seconds(0.5F);
    ASSERT_TRUE(office().IsOpened());
    player().GetInput()->OnMove({0.0F, 1.0F});
    Seconds(2.5F);
    player().GetInput()->OnMove({0.0F, 0.0F});
    EXPECT_GT(player().GetPosition().z, 7.0F) << "held up at the door, in the corridor";
    monster.SetWorldPosition(kAway);
}

TEST_F(Doors, TheFirstOfTwoToLeaveClosesTheDoor) {
    engine::Node& monster = Monster({-9.0F, 1.0F, 5.0F});
    Seconds(0.1F);
    ASSERT_TRUE(office().IsOpened());
    // The player comes up behind it and stands in the doorway's reach, clear of the opening volumes.
    Put({-7.0F, 0.0F, 6.3F});
    Seconds(0.4F);
    monster.SetWorldPosition(kAway);
    Seconds(0.1F);
    EXPECT_FALSE(office().IsOpened());  // the player is still there
    Seconds(0.4F);
    EXPECT_NEAR(office().GetAngle(), 0.0F, 1e-3F);
    EXPECT_FALSE(office().IsOpened());
}

TEST_F(Doors, TurningBackHalfWayStartsFromWhereTheDoorStands) {
    office().Open(true);
    Seconds(0.2F);
    const float halfWay = office().GetAngle();
    ASSERT_LT(halfWay, -10.0F);
    ASSERT_GT(halfWay, -80.0F);
    office().Close();
    session.Frames(1);
    EXPECT_NEAR(office().GetAngle(), halfWay, 5.0F);
    Seconds(0.45F);
    EXPECT_NEAR(office().GetAngle(), 0.0F, 1e-3F);
}

TEST_F(Doors, TheSlidingDoorPartsForThePlayerAndClosesBehind) {
    engine::Node& left = *generator().leftPart;
    engine::Node& right = *generator().rightPart;
    const glm::vec3 leftShut = left.GetLocalPosition();
    const glm::vec3 rightShut = right.GetLocalPosition();
    Put({11.0F, 0.0F, 9.0F});
    Seconds(0.4F);
    EXPECT_NEAR(generator().GetWidth(), 2.0F, 1e-4F);
    EXPECT_NEAR(left.GetLocalPosition().z, leftShut.z + 2.0F, 1e-4F);
    EXPECT_NEAR(right.GetLocalPosition().z, rightShut.z - 2.0F, 1e-4F);
    EXPECT_FLOAT_EQ(left.GetLocalPosition().y, leftShut.y);
    // Walking on through into the room keeps it open; leaving its volume closes it.
    Put({13.0F, 0.0F, 9.0F});
    EXPECT_TRUE(generator().IsOpened());
    Put({16.0F, 0.0F, 12.0F});
    EXPECT_FALSE(generator().IsOpened());
    Seconds(0.4F);
    EXPECT_NEAR(left.GetLocalPosition().z, leftShut.z, 1e-4F);
    EXPECT_NEAR(right.GetLocalPosition().z, rightShut.z, 1e-4F);
}

class ConsoleDoor : public Doors {
protected:
    game::DoorWithConsole& console() {
        return *Path(session, "World/Doors/Console").GetComponent<game::DoorWithConsole>();
    }
    bool BackRoomReachable() {
        return session.Session().GetNavigation().IsReachable({-14.0F, 0.0F, -8.0F}, {-14.0F, 0.0F, -3.0F});
    }
};

TEST_F(ConsoleDoor, ItsPlateRisesAndFallsAndShutsTheBackRoomForTheMonster) {
    EXPECT_EQ(console().Tip(), "Open the door");
    EXPECT_EQ(console().ExtraData(), "DoorWithConsole");
    EXPECT_TRUE(console().navigationObstacle->IsCarving());
    EXPECT_FALSE(BackRoomReachable());

    EXPECT_TRUE(console().OnInteract(player()));
    EXPECT_EQ(console().Tip(), "Processing...");
    EXPECT_FALSE(console().navigationObstacle->IsCarving());
    EXPECT_TRUE(BackRoomReachable());
    Seconds(0.5F);
    EXPECT_TRUE(console().OnInteract(player()));  // busy: nothing changes
    EXPECT_TRUE(console().IsOpened());
    Seconds(0.55F);
    EXPECT_NEAR(console().GetHeight(), 2.3F, 1e-4F);
    EXPECT_NEAR(console().doorPlate->GetLocalPosition().y, 2.3F, 1e-4F);
    EXPECT_EQ(console().Tip(), "Close the door");
    EXPECT_FALSE(console().IsInteracted());

    EXPECT_TRUE(console().OnInteract(player()));
    EXPECT_TRUE(console().navigationObstacle->IsCarving());
    EXPECT_FALSE(BackRoomReachable());
    Seconds(1.05F);
    EXPECT_NEAR(console().doorPlate->GetLocalPosition().y, 0.0F, 1e-4F);
    EXPECT_EQ(console().Tip(), "Open the door");
}

}  // namespace
