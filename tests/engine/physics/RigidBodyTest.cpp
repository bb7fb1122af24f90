/*
 * Runs dynamic and kinematic bodies through the simulation and compares their poses, velocities
 * and contacts with what mechanics predicts. Each scene advances in steps of 0.02 seconds, and
 * results are mostly read back from the node, which follows its body after a step; moving the node
 * in turn moves the body. A default crate is 0.5 across, so one at rest on the floor has its
 * centre at 0.25. The last test builds its own world twice and compares whole runs.
 */
#include <algorithm>

#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::test {
namespace {

class RigidBodyTest : public PhysicsFixture {};

// The y of the result is the cosine of the tilt from vertical: 1 when upright, less as the node
// tips over.
glm::vec3 UpOf(const Node& node) {
    return node.GetWorldRotation() * glm::vec3(0.0F, 1.0F, 0.0F);
}

TEST_F(RigidBodyTest, FallsLandsAndGoesToSleepOnTheFloor) {
    AddFloor();
    RigidBody& crate = AddCrate("Crate", {0.0F, 3.0F, 0.0F});
    // These 20 steps are 0.4 seconds, early enough to catch the crate still in the air and gaining
    // speed.
    RunSteps(20);
    EXPECT_LT(crate.GetNode().GetWorldPosition().y, 3.0F);
    EXPECT_LT(crate.GetVelocity().y, -1.0F);
    // Another 5.6 seconds leave time to land, settle and fall asleep.
    RunSteps(280);
    EXPECT_NEAR(crate.GetNode().GetWorldPosition().y, 0.25F, 0.02F);
    EXPECT_NEAR(glm::length(crate.GetVelocity()), 0.0F, 0.05F);
    EXPECT_TRUE(crate.IsSleeping());
}

// Flat things (a note, a floppy) are thinner than Bullet's usual collision margin.
TEST_F(RigidBodyTest, ThinBoxesComeToRestOnTheFloorInsteadOfSinking) {
    AddFloor();
    const float thicknesses[] = {0.004F, 0.02F, 0.05F};
    std::vector<RigidBody*> boxes;
    for (std::size_t i = 0; i < std::size(thicknesses); ++i) {
        // The boxes stand 1 apart in x and are 0.2 wide, so each one lands on the floor without
        // touching its neighbours.
        boxes.push_back(&AddCrate("Thin" + std::to_string(i), {static_cast<float>(i), 0.5F, 0.0F},
                                  {0.2F, thicknesses[i], 0.3F}));
    }
    RunSteps(300);
    for (std::size_t i = 0; i < std::size(thicknesses); ++i) {
        // At rest the centre is half the thickness above the floor, 0.002 for the thinnest box.
        // The tolerance of 0.01 is tighter than Bullet's default margin of 0.04, so a box that
        // floats or sinks by that much fails.
        EXPECT_NEAR(boxes[i]->GetNode().GetWorldPosition().y, thicknesses[i] * 0.5F, 0.01F) << thicknesses[i];
    }
}

// The world keeps a small pool of contact records; a level with more resting bodies than it holds must
// still give every one its contact.
TEST_F(RigidBodyTest, MoreBodiesThanTheContactPoolHoldsAllComeToRest) {
    AddFloor();
    constexpr int kSide = 30;  // 900 crates, each touching the floor
    constexpr int kHalf = kSide / 2;
    std::vector<RigidBody*> crates;
    for (int x = 0; x < kSide; ++x) {
        for (int z = 0; z < kSide; ++z) {
            // Positions run from -15 to 14 on a floor that spans -30 to 30. Crates 0.5 wide and 1
            // apart do not touch, so each depends on its own contact with the floor.
            crates.push_back(&AddCrate("Crate" + std::to_string(x * kSide + z),
                                       {static_cast<float>(x - kHalf), 0.4F, static_cast<float>(z - kHalf)}));
        }
    }
    RunSteps(150);
    // A crate without a contact would fall through the floor and become the lowest, so one check
    // covers that for all of them.
    const auto lowest = std::min_element(crates.begin(), crates.end(), [](RigidBody* a, RigidBody* b) {
        return a->GetNode().GetWorldPosition().y < b->GetNode().GetWorldPosition().y;
    });
    EXPECT_NEAR((*lowest)->GetNode().GetWorldPosition().y, 0.25F, 0.02F) << (*lowest)->GetNode().GetName();
}

TEST_F(RigidBodyTest, TouchingDownIsOneContactForBothSides) {
    std::vector<std::string> log;
    AddFloor();
    // AddFloor returns nothing, so the floor's node is looked up by name.
    world.FindPath("Floor")->AddComponent<Recorder>(log);
    RigidBody& crate = AddCrate("Crate", {0.0F, 1.0F, 0.0F});
    crate.GetNode().AddComponent<Recorder>(log);
    RunSteps(150);
    // One line for each side in 150 steps: a crate that goes on resting must not begin the contact
    // again. The floor hears of it although it has no body of its own.
    EXPECT_EQ(log, (std::vector<std::string>{"Floor contact Crate", "Crate contact Floor"}));
}

TEST_F(RigidBodyTest, KinematicBodiesHoldStillUntilSwitchedToDynamic) {
    AddFloor();
    RigidBody& baton = AddCrate("Baton", {0.0F, 2.0F, 0.0F});
    baton.SetKinematic(true);
    RunSteps(50);
    EXPECT_FLOAT_EQ(baton.GetNode().GetWorldPosition().y, 2.0F);
    // An impulse must not move a kinematic body, nor be kept for later: stored up, it would throw
    // the baton upwards once it turns dynamic below.
    baton.AddForce({0.0F, 100.0F, 0.0F}, ForceMode::Impulse);
    RunSteps(5);
    EXPECT_FLOAT_EQ(baton.GetNode().GetWorldPosition().y, 2.0F);

    // A kinematic body goes where its node is put, and takes what it carries along for queries.
    baton.GetNode().SetLocalPosition({3.0F, 2.0F, 0.0F});
    RunSteps(1);
    const auto hit = physics.Raycast({3.0F, 5.0F, 0.0F}, {0.0F, -1.0F, 0.0F}, 10.0F, LayerMask::All(),
                                     QueryTriggers::Ignore);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->node, &baton.GetNode());

    baton.SetKinematic(false);
    // The body carries on from where its node was put, so it drops at x = 3. Two seconds cover the
    // fall and the settling.
    RunSteps(100);
    EXPECT_NEAR(baton.GetNode().GetWorldPosition().y, 0.25F, 0.02F);
    EXPECT_NEAR(baton.GetNode().GetWorldPosition().x, 3.0F, 0.01F);
}

struct SpinCase {
    const char* name;
    int constraints;
    bool staysUpright;
};

TEST_F(RigidBodyTest, FreezingRotationAboutXAndZKeepsAThrownItemUpright) {
    const SpinCase cases[] = {
        {"rotation about x and z frozen", RigidBody::kFreezeRotationX | RigidBody::kFreezeRotationZ, true},
        {"free", 0, false},
    };
    // Constraints are passed as a plain int, so the combined value is pinned at compile time.
    static_assert((RigidBody::kFreezeRotationX | RigidBody::kFreezeRotationZ) == 80);
    for (const SpinCase& c : cases) {
        SCOPED_TRACE(c.name);
        RigidBody& item = AddCrate(c.name, {0.0F, 20.0F, 0.0F});
        item.SetUseGravity(false);
        item.SetConstraints(c.constraints);
        // The torque is (-0.2, 0.1, 0.2): the x and z parts tip the item over, the y part only
        // spins it upright. With x and z frozen, just the spin may remain.
        item.AddTorque(glm::vec3(-1.0F, 0.0F, 1.0F) * 0.2F + glm::vec3(0.0F, 0.1F, 0.0F), ForceMode::Impulse);
        RunSteps(10);
        const glm::vec3 up = UpOf(item.GetNode());
        if (c.staysUpright) {
            EXPECT_NEAR(up.y, 1.0F, 1.0e-4F);
            EXPECT_GT(std::abs(item.GetAngularVelocity().y), 0.1F);  // still free to turn about y
        } else {
            // An up.y of 0.99 is a tilt of about 8 degrees.
            EXPECT_LT(up.y, 0.99F);
        }
    }
}

TEST_F(RigidBodyTest, ImpulsesDragAndPositionFreezes) {
    RigidBody& item = AddCrate("Item", {0.0F, 20.0F, 0.0F});
    item.SetUseGravity(false);
    item.SetMass(2.0F);
    item.AddForce({4.0F, 0.0F, 0.0F}, ForceMode::Impulse);
    // Impulse over mass, 4 / 2 = 2, and it shows in the velocity at once, before a step has run.
    EXPECT_NEAR(item.GetVelocity().x, 2.0F, 1.0e-5F);
    RunSteps(1);
    // A speed of 2 for one step of 0.02 is 0.04.
    EXPECT_NEAR(item.GetNode().GetWorldPosition().x, 0.04F, 1.0e-4F);

    item.SetDrag(5.0F);
    item.SetVelocity({10.0F, 0.0F, 0.0F});
    RunSteps(1);
    // Drag divides the velocity rather than taking a share off: 10 / 1.1 is about 9.09, where 10 *
    // (1 - 0.1) would give 9.0 and fail the tolerance.
    EXPECT_NEAR(item.GetVelocity().x, 10.0F / (1.0F + 5.0F * kStep), 1.0e-3F);

    item.SetDrag(0.0F);
    item.SetConstraints(RigidBody::kFreezePositionX);
    item.SetVelocity(glm::vec3(0.0F));
    const float x = item.GetNode().GetWorldPosition().x;
    // VelocityChange leaves the mass out: 5 upwards for 0.1 seconds is a rise of 0.5, past the
    // bound of 20.4. Divided by the mass of 2 it would be only 0.25. The same push along x must
    // come to nothing, as that axis is frozen.
    item.AddForce({5.0F, 5.0F, 0.0F}, ForceMode::VelocityChange);
    RunSteps(5);
    EXPECT_FLOAT_EQ(item.GetNode().GetWorldPosition().x, x);
    EXPECT_GT(item.GetNode().GetWorldPosition().y, 20.4F);
}

TEST_F(RigidBodyTest, MovingTheNodeTeleportsTheBody) {
    AddFloor();
    RigidBody& crate = AddCrate("Crate", {0.0F, 0.3F, 0.0F});
    RunSteps(150);
    // The crate has to be asleep here, so that the fall below shows that moving the node also
    // wakes the body.
    ASSERT_TRUE(crate.IsSleeping());
    crate.GetNode().SetLocalPosition({5.0F, 2.0F, 0.0F});
    RunSteps(1);
    EXPECT_NEAR(crate.GetNode().GetWorldPosition().x, 5.0F, 1.0e-4F);
    EXPECT_LT(crate.GetNode().GetWorldPosition().y, 2.0F);  // awake and falling from there
    crate.SetRotation(glm::angleAxis(glm::radians(30.0F), glm::vec3(0.0F, 1.0F, 0.0F)));
    crate.SetPosition({-4.0F, 1.0F, 0.0F});
    // No step has run since SetPosition, so the query must see the body's new place at once.
    const auto hit = physics.Raycast({-4.0F, 5.0F, 0.0F}, {0.0F, -1.0F, 0.0F}, 10.0F, LayerMask::All(),
                                     QueryTriggers::Ignore);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->node, &crate.GetNode());
    RunSteps(100);
    // This is the whole angle of the rotation, so a crate that tipped on landing would show as
    // well as one that lost the turn set before SetPosition.
    EXPECT_NEAR(glm::degrees(glm::angle(crate.GetNode().GetWorldRotation())), 30.0F, 0.5F);
}

TEST_F(RigidBodyTest, BodiesOnAColliderSwitchedOffFall) {
    BoxCollider& shelf = AddBox("Shelf", {0.0F, 1.0F, 0.0F}, {2.0F, 0.2F, 2.0F});
    RigidBody& crate = AddCrate("Crate", {0.0F, 1.4F, 0.0F});
    RunSteps(150);
    ASSERT_TRUE(crate.IsSleeping());
    const float resting = crate.GetNode().GetWorldPosition().y;
    // The crate is asleep on the shelf, so switching the shelf off has to wake it; otherwise it
    // would hang in the air.
    shelf.SetEnabled(false);
    RunSteps(10);
    EXPECT_LT(crate.GetNode().GetWorldPosition().y, resting - 0.1F);
}

TEST_F(RigidBodyTest, AChildColliderRidesOnItsBodyWithoutPushingIt) {
    Node& item = AddNode("Item", {0.0F, 20.0F, 0.0F});
    AddBoxTo(item, glm::vec3(0.5F));
    RigidBody& body = item.AddComponent<RigidBody>();
    body.SetUseGravity(false);
    // The handle gets colliders but no body of its own, so they ride on the item's body.
    Node& handle = world.CreateChild(item, "Handle");
    AddBoxTo(handle, glm::vec3(0.4F), true);
    AddBoxTo(handle, glm::vec3(0.6F));  // overlaps its own body, which must not push it away
    body.SetVelocity({1.0F, 0.0F, 0.0F});
    RunSteps(25);
    // A speed of 1 for 25 steps, half a second, is 0.5; any push between the overlapping boxes
    // would spoil x or y.
    EXPECT_NEAR(item.GetWorldPosition().x, 0.5F, 1.0e-3F);
    EXPECT_NEAR(item.GetWorldPosition().y, 20.0F, 1.0e-3F);
    const auto hit = physics.Raycast({0.5F, 25.0F, 0.0F}, {0.0F, -1.0F, 0.0F}, 10.0F, LayerMask::All(),
                                     QueryTriggers::Ignore);
    ASSERT_TRUE(hit.has_value());
    // The hit names the node that holds the collider, not the one with the body. The solid
    // handle's top is at 20.3, above the item's own at 20.25.
    EXPECT_EQ(hit->node, &handle);
    EXPECT_NEAR(hit->point.y, 20.3F, 1.0e-3F);
}

// Two runs of the same scene give the same states, bit for bit.
TEST(PhysicsDeterminism, SameSceneSameStates) {
    struct State {
        glm::vec3 position;
        glm::quat rotation;
        // Compares member by member without a tolerance, so the smallest drift in a single float
        // makes two states differ.
        bool operator==(const State&) const = default;
    };
    // Everything the run uses is local to the lambda, so the second run starts from nothing the
    // first one left.
    const auto run = [] {
        PhysicsWorld physics;
        World world;
        world.GetServices().physics = &physics;
        world.AddSimulation(physics);
        world.SetFrameTimes({kStep, kStep, kStep, 0.0, 0.0, 0});
        Node& floor = world.CreateRoot("Floor");
        floor.SetLocalPosition({0.0F, -0.5F, 0.0F});
        AddBoxTo(floor, {20.0F, 1.0F, 20.0F});
        std::vector<Node*> crates;
        for (int i = 0; i < 24; ++i) {
            Node& crate = world.CreateRoot("Crate" + std::to_string(i));
            // Offsets and turns come from the index alone, so both runs start alike. The last
            // crate, i = 23, starts at 0.6 + 12.65 = 13.25, so ending below 5 means that it fell a
            // long way.
            crate.SetLocalPosition({0.13F * static_cast<float>(i % 4), 0.6F + 0.55F * static_cast<float>(i),
                                    0.07F * static_cast<float>(i % 3)});
            crate.SetLocalRotation(
                glm::angleAxis(0.3F * static_cast<float>(i), glm::normalize(glm::vec3(1.0F, 2.0F, 3.0F))));
            AddBoxTo(crate, glm::vec3(0.5F));
            crate.AddComponent<RigidBody>();
            crates.push_back(&crate);
        }
        for (int i = 0; i < 300; ++i) {
            world.RunFrame(1);
        }
        std::vector<State> states;
        states.reserve(crates.size());
        for (Node* crate : crates) {
            states.push_back({crate->GetWorldPosition(), crate->GetWorldRotation()});
        }
        return states;
    };
    const auto first = run();
    const auto second = run();
    EXPECT_TRUE(first == second);
    // The crates did tumble: the run is worth comparing.
    EXPECT_LT(first.back().position.y, 5.0F);
}

}  // namespace
}  // namespace engine::test
