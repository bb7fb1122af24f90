/*
 * Drives a character capsule frame by frame and checks where it ends up, whether it is grounded
 * and what velocity it reports. Walk turns a velocity into displacements for Move and carries the
 * fall speed over from one call to the next, so a test that starts a new capsule in a loop has to
 * zero that speed first. Tests with several cases build a physics world and a scene for each case,
 * so that no geometry is left over from the one before; the others use the fixture's. Checks for
 * overlap go through IsClear, which needs the capsule to come from AddPlayer.
 */
#include <random>

#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::test {
namespace {

constexpr float kGravity = -15.0F;

class CharacterCapsuleTest : public PhysicsFixture {
protected:
    // Walks the capsule the way the player controller does: a horizontal velocity, and a vertical
    // velocity pulled down by gravity in the air and held at −2 on the ground.
    void Walk(CharacterCapsule& capsule, const glm::vec3& velocity, float seconds, float dt = kStep) {
        // Rounded to the nearest whole frame, since cutting off a quotient just below a whole
        // number would lose one.
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) {
            // Uses the grounded state left by the previous Move. The steady -2 on the ground keeps
            // pressing the capsule down, so that the next Move finds the floor again; without it
            // the capsule would have no downward motion to meet the floor with.
            vertical_ = capsule.IsGrounded() ? -2.0F : vertical_ + kGravity * dt;
            // Move takes a distance and not a velocity, hence the products with dt.
            capsule.Move(velocity * dt + glm::vec3(0.0F, vertical_ * dt, 0.0F), dt);
        }
    }

    // No part of the capsule (radius 0.5, height 2) lies inside a solid: spheres a little smaller
    // than it, along its axis, touch nothing.
    bool IsClear(const CharacterCapsule& capsule) const {
        const glm::vec3 foot = capsule.GetNode().GetWorldPosition();
        for (int step = 0; step <= 4; ++step) {
            // Gives centres from 0.5 to 1.5 above the foot, which are the centres of the lower and
            // upper round ends and three points between them.
            const float y = 0.5F + 0.25F * static_cast<float>(step);
            // The 0.005 taken off the radius lets the capsule rest against a surface without
            // counting as inside it. The mask is the one AddPlayer sets.
            if (physics.CheckSphere(foot + glm::vec3(0.0F, y, 0.0F), capsule.GetRadius() - 0.005F, level_,
                                    QueryTriggers::Ignore)) {
                return false;
            }
        }
        return true;
    }

    static glm::vec3 Foot(const CharacterCapsule& capsule) { return capsule.GetNode().GetWorldPosition(); }

    // Everything but the capsule, which stands on a layer of its own.
    CharacterCapsule& AddPlayer(const glm::vec3& foot) {
        CharacterCapsule& capsule = AddCapsule(foot, "Player", "Player");
        level_ = LayerMask::FromNames(world, {"Default"});
        return capsule;
    }

    // Vertical speed between calls of Walk. It belongs to the capsule being walked, so it must go
    // back to 0 when another one takes over.
    float vertical_ = 0.0F;
    // The layers that IsClear treats as solid; filled in by AddPlayer.
    LayerMask level_;
};

struct FloorCase {
    const char* name;
    int tiles;         // 0: one floor; else tiles 1 unit long laid along z
    float unevenness;  // every other tile this much higher
};

TEST_F(CharacterCapsuleTest, WalksAboutEightUnitsInTwoSecondsAcrossFloorSeams) {
    const FloorCase cases[] = {
        {"one floor", 0, 0.0F}, {"tiles", 12, 0.0F}, {"tiles a hair uneven", 12, 0.003F}};
    for (const FloorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the world that points to it, so that it is destroyed after it.
        PhysicsWorld localPhysics;
        World local;
        local.GetServices().physics = &localPhysics;
        if (c.tiles == 0) {
            Node& floor = local.CreateRoot("Floor");
            floor.SetLocalPosition({0.0F, -0.5F, 0.0F});
            AddBoxTo(floor, {40.0F, 1.0F, 40.0F});
        }
        for (int i = 0; i < c.tiles; ++i) {
            Node& tile = local.CreateRoot("Tile");
            // The twelve tiles run from z = -2 to 10, so a walk from 0 to 8 crosses a seam at
            // every whole unit and never leaves them.
            tile.SetLocalPosition(
                {0.0F, -0.5F + (i % 2 == 1 ? c.unevenness : 0.0F), static_cast<float>(i) - 1.5F});
            AddBoxTo(tile, {4.0F, 1.0F, 1.0F});
        }
        CharacterCapsule& capsule = local.CreateRoot("Player").AddComponent<CharacterCapsule>();
        vertical_ = 0.0F;
        Walk(capsule, {0.0F, 0.0F, 4.0F}, 2.0F);
        // 4 units a second for 2 seconds makes 8. A capsule catching on a seam would fall short.
        EXPECT_NEAR(Foot(capsule).z, 8.0F, 0.1F);
        EXPECT_NEAR(Foot(capsule).y, 0.0F, 0.03F);
        EXPECT_TRUE(capsule.IsGrounded());
        EXPECT_NEAR(glm::length(glm::vec2(capsule.GetVelocity().x, capsule.GetVelocity().z)), 4.0F, 1.0e-3F);
    }
}

TEST_F(CharacterCapsuleTest, LandsOnTheGroundAndReportsIt) {
    AddFloor();
    CharacterCapsule& capsule = AddCapsule({0.0F, 3.0F, 0.0F});
    Walk(capsule, glm::vec3(0.0F), 0.3F);
    // After 0.3 s it has fallen about 0.5 * 15 * 0.09, or 0.7 of the 3 units, at a speed of about
    // -4.5.
    EXPECT_FALSE(capsule.IsGrounded());
    EXPECT_LT(capsule.GetVelocity().y, -3.0F);
    // Falling 3 units takes sqrt(2 * 3 / 15), about 0.63 s, so 1.3 s in all is ample.
    Walk(capsule, glm::vec3(0.0F), 1.0F);
    EXPECT_TRUE(capsule.IsGrounded());
    EXPECT_NEAR(Foot(capsule).y, 0.0F, 0.03F);
    EXPECT_GE(Foot(capsule).y, 0.0F);
}

TEST_F(CharacterCapsuleTest, StopsAtAWallAndSlidesAlongIt) {
    AddFloor();
    AddBox("Wall", {3.0F, 1.5F, 0.0F}, {0.2F, 3.0F, 20.0F});  // its face at x = 2.9
    CharacterCapsule& capsule = AddCapsule({0.0F, 0.0F, 0.0F});
    Walk(capsule, {4.0F, 0.0F, 0.0F}, 2.0F);
    EXPECT_NEAR(Foot(capsule).x, 2.9F - 0.5F - capsule.GetSkinWidth(), 0.01F);
    // The reported velocity is what came of the move, not what was asked for: 4 into the wall
    // becomes about 0.
    EXPECT_NEAR(capsule.GetVelocity().x, 0.0F, 0.05F);
    EXPECT_TRUE(capsule.GetCollisionFlags().sides);
    EXPECT_TRUE(capsule.IsGrounded());

    // Walking into it at 45 degrees keeps the part of the move along it.
    Walk(capsule, glm::vec3(4.0F, 0.0F, 4.0F), 1.0F);
    // One second at 4 along z. The push into the wall must not slow the part that runs along it.
    EXPECT_NEAR(Foot(capsule).z, 4.0F, 0.1F);
    EXPECT_LT(Foot(capsule).x, 2.9F - 0.5F);
    EXPECT_NEAR(capsule.GetVelocity().z, 4.0F, 0.05F);
}

struct StepCase {
    float height;
    bool climbs;
};

TEST_F(CharacterCapsuleTest, ClimbsStepsUpToItsStepOffset) {
    const StepCase cases[] = {{0.1F, true}, {0.25F, true}, {0.35F, false}, {0.6F, false}};
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.height);
        PhysicsWorld localPhysics;
        World local;
        local.GetServices().physics = &localPhysics;
        Node& floor = local.CreateRoot("Floor");
        floor.SetLocalPosition({0.0F, -0.5F, 0.0F});
        AddBoxTo(floor, {40.0F, 1.0F, 40.0F});
        Node& step = local.CreateRoot("Step");
        step.SetLocalPosition({3.0F, c.height * 0.5F, 0.0F});  // from x = 1.5 to 4.5
        AddBoxTo(step, {3.0F, c.height, 6.0F});
        Node& player = local.CreateRoot("Player");
        CharacterCapsule& capsule = player.AddComponent<CharacterCapsule>();
        vertical_ = 0.0F;
        // Covers 2.4 units when nothing is in the way, which ends on top of the step, between 1.5
        // and 4.5.
        Walk(capsule, {4.0F, 0.0F, 0.0F}, 0.6F);
        if (c.climbs) {
            EXPECT_GT(Foot(capsule).x, 2.0F);
            EXPECT_NEAR(Foot(capsule).y, c.height, 0.03F);
            EXPECT_TRUE(capsule.IsGrounded());
        } else {
            // Held at the edge (the round bottom meets a low edge a little sooner than a face).
            EXPECT_LT(Foot(capsule).x, 1.5F - 0.45F);
            // An edge 0.6 high meets the straight side at 0.5 from the axis. One at 0.35 is 0.15
            // below the centre of the round bottom and meets it at sqrt(0.25 - 0.0225), about
            // 0.48. The two bounds cover both cases and the skin.
            EXPECT_GT(Foot(capsule).x, 1.5F - 0.5F - capsule.GetSkinWidth() - 0.01F);
            EXPECT_NEAR(Foot(capsule).y, 0.0F, 0.03F);
        }
    }
}

struct SlopeCase {
    float degrees;
    bool climbs;
};

TEST_F(CharacterCapsuleTest, WalksUpSlopesWithinTheLimitOnly) {
    const SlopeCase cases[] = {{20.0F, true}, {40.0F, true}, {50.0F, false}, {65.0F, false}};
    for (const SlopeCase& c : cases) {
        SCOPED_TRACE(c.degrees);
        PhysicsWorld localPhysics;
        World local;
        local.GetServices().physics = &localPhysics;
        Node& floor = local.CreateRoot("Floor");
        floor.SetLocalPosition({0.0F, -0.5F, 0.0F});
        AddBoxTo(floor, {40.0F, 1.0F, 40.0F});
        const float length = 8.0F;
        // The ramp's run is fixed at 8, so the angle sets only its height: at 20 degrees about
        // 2.9.
        const float top = length * std::tan(glm::radians(c.degrees));
        Node& ramp = local.CreateRoot("Ramp");
        auto mesh = std::make_unique<MeshCollider>();
        // Two triangles sharing the edge between corners 1 and 2, both wound so that their normals
        // point up.
        mesh->SetMesh({{1.0F, 0.0F, -3.0F},
                       {1.0F, 0.0F, 3.0F},
                       {1.0F + length, top, -3.0F},
                       {1.0F + length, top, 3.0F}},
                      {0, 1, 2, 2, 1, 3});
        ramp.AddComponent(std::move(mesh));
        Node& player = local.CreateRoot("Player");
        CharacterCapsule& capsule = player.AddComponent<CharacterCapsule>();
        vertical_ = 0.0F;
        Walk(capsule, {3.0F, 0.0F, 0.0F}, 2.0F);
        if (c.climbs) {
            // Up the slope from x = 1 to about x = 6, its round bottom resting on the slope.
            const float slope = glm::radians(c.degrees);
            // Measured straight up, the centre of the round bottom is (radius + skin) / cos above
            // the slope, and the foot is 0.5 below that centre. At 40 degrees, leaving out the
            // skin, that is 0.5 / 0.766 - 0.5, about 0.15.
            const float rest = (0.5F + capsule.GetSkinWidth()) / std::cos(slope) - 0.5F;
            EXPECT_NEAR(Foot(capsule).y, (Foot(capsule).x - 1.0F) * std::tan(slope) + rest, 0.02F);
            // Out of 6 units asked for: climbing must not eat up the horizontal part of the move.
            EXPECT_GT(Foot(capsule).x, 5.5F);
            EXPECT_TRUE(capsule.IsGrounded());
        } else {
            EXPECT_LT(Foot(capsule).y, 0.05F);
            EXPECT_LT(Foot(capsule).x, 1.0F);
        }
    }
}

// At 6 units a second a frame of 0.1 s moves 0.6, thirty times the wall's thickness of 0.02, so
// checking only the end position of a move could miss the wall.
TEST_F(CharacterCapsuleTest, LongFramesAtSprintSpeedDoNotTunnelThroughThinWalls) {
    for (const float dt : {0.1F, 0.02F}) {
        SCOPED_TRACE(dt);
        PhysicsWorld localPhysics;
        World local;
        local.GetServices().physics = &localPhysics;
        Node& floor = local.CreateRoot("Floor");
        floor.SetLocalPosition({0.0F, -0.5F, 0.0F});
        AddBoxTo(floor, {40.0F, 1.0F, 40.0F});
        Node& wall = local.CreateRoot("Glass");
        wall.SetLocalPosition({2.0F, 1.5F, 0.0F});
        AddBoxTo(wall, {0.02F, 3.0F, 20.0F});
        CharacterCapsule& capsule = local.CreateRoot("Player").AddComponent<CharacterCapsule>();
        vertical_ = 0.0F;
        Walk(capsule, {6.0F, 0.0F, 0.0F}, 2.0F, dt);
        EXPECT_LT(Foot(capsule).x, 2.0F - 0.5F);
        // Shows that the capsule did come up to the wall and was not held back earlier.
        EXPECT_GT(Foot(capsule).x, 1.4F);
        // One enormous displacement stops at the wall too.
        capsule.Move({100.0F, 0.0F, 0.0F}, dt);
        EXPECT_LT(Foot(capsule).x, 2.0F - 0.5F);
    }
}

TEST_F(CharacterCapsuleTest, PushedIntoCornersNeverEndsInsideGeometry) {
    AddFloor();
    AddBox("East", {3.0F, 1.5F, 0.0F}, {0.2F, 3.0F, 20.0F});
    AddBox("North", {0.0F, 1.5F, 3.0F}, {20.0F, 3.0F, 0.2F});
    // A wall at 30 degrees to the east one, making a sharp wedge with it.
    Node& slanted = AddNode("Slanted", {1.6F, 1.5F, -1.0F});
    slanted.SetLocalRotation(glm::angleAxis(glm::radians(30.0F), glm::vec3(0.0F, 1.0F, 0.0F)));
    AddBoxTo(slanted, {0.2F, 3.0F, 8.0F});
    // A low box to catch the feet.
    AddBox("Crate", {2.2F, 0.2F, 2.2F}, {0.8F, 0.4F, 0.8F});
    CharacterCapsule& capsule = AddPlayer({0.0F, 0.0F, 0.0F});
    // A fixed seed, so a failing burst comes back when the test is run again.
    std::mt19937 random(7);
    // Radians, about -34 to 126 degrees, where 0 is +x and 90 is +z: the pushes go mostly towards
    // the east and north walls and the corner between them.
    std::uniform_real_distribution<float> angle(-0.6F, 2.2F);
    for (int burst = 0; burst < 40; ++burst) {
        const float a = angle(random);
        // Each burst is 1.8 units long, in turn as 3 long frames or 15 short ones.
        Walk(capsule, glm::vec3(std::cos(a), 0.0F, std::sin(a)) * 6.0F, 0.3F, burst % 2 == 0 ? 0.1F : 0.02F);
        ASSERT_TRUE(IsClear(capsule)) << "burst " << burst << " at " << Foot(capsule).x << ", "
                                      << Foot(capsule).y << ", " << Foot(capsule).z;
    }
    EXPECT_LT(Foot(capsule).x, 2.9F - 0.5F + 0.01F);
    EXPECT_LT(Foot(capsule).z, 2.9F - 0.5F + 0.01F);
}

TEST_F(CharacterCapsuleTest, IsPushedOutOfWhatItWasPutInside) {
    AddFloor();
    AddBox("Wall", {1.0F, 1.5F, 0.0F}, {0.2F, 3.0F, 4.0F});  // face at x = 0.9
    // Reaches to x = 1.2, right through the wall, and 0.2 below the top of the floor, so it has to
    // come out of both at once.
    CharacterCapsule& capsule = AddPlayer({0.7F, -0.2F, 0.0F});
    // Moves by nothing: getting out of an overlap must not depend on there being a displacement.
    capsule.Move(glm::vec3(0.0F), kStep);
    EXPECT_TRUE(IsClear(capsule));
    EXPECT_LT(Foot(capsule).x, 0.9F - 0.5F + 0.005F);
    EXPECT_GE(Foot(capsule).y, -0.005F);
}

TEST_F(CharacterCapsuleTest, AShorterCapsuleFitsUnderALowShelf) {
    AddFloor();
    AddBox("Shelf", {3.0F, 1.25F, 0.0F}, {2.0F, 0.5F, 6.0F});  // underside at 1.0, from x = 2 to 4
    CharacterCapsule& capsule = AddCapsule({0.0F, 0.0F, 0.0F});
    capsule.SetRadius(0.3F);
    Walk(capsule, {4.0F, 0.0F, 0.0F}, 1.0F);
    EXPECT_NEAR(Foot(capsule).x, 2.0F - 0.3F - capsule.GetSkinWidth(), 0.01F);  // standing: the head bumps

    capsule.SetHeight(0.75F);
    // Half the height, which keeps the foot at the node's position. With the height alone changed,
    // the shorter capsule would sit around the old, higher centre.
    capsule.SetCenter({0.0F, 0.375F, 0.0F});
    Walk(capsule, {4.0F, 0.0F, 0.0F}, 1.0F);
    EXPECT_GT(Foot(capsule).x, 3.0F);
    EXPECT_NEAR(Foot(capsule).y, 0.0F, 0.03F);
    // Looks down from above at x = 3.5, inside the shelf's span, to confirm that the shelf is
    // still over the way the capsule took.
    const auto below = physics.Raycast({3.0F + 0.5F, 2.0F, 0.0F}, {0.0F, -1.0F, 0.0F}, 5.0F, LayerMask::All(),
                                       QueryTriggers::Ignore);
    ASSERT_TRUE(below.has_value());
    EXPECT_EQ(below->node->GetName(), "Shelf");
}

TEST_F(CharacterCapsuleTest, PassesThroughTriggersAndLayersOutsideItsMask) {
    AddFloor();
    AddBox("Zone", {2.0F, 1.0F, 0.0F}, {0.5F, 2.0F, 4.0F}, "Default", true);
    AddBox("Item", {4.0F, 0.5F, 0.0F}, {0.5F, 1.0F, 4.0F}, "Items");
    CharacterCapsule& capsule = AddCapsule({0.0F, 0.0F, 0.0F});
    // The zone is on the layer in the mask and is passed only because it is a trigger; the item is
    // solid and is passed only because of its layer. The full 6 units show that neither held the
    // capsule up.
    capsule.SetCollisionMask(LayerMask::FromNames(world, {"Default"}));
    Walk(capsule, {4.0F, 0.0F, 0.0F}, 1.5F);
    EXPECT_NEAR(Foot(capsule).x, 6.0F, 0.1F);
}

TEST_F(CharacterCapsuleTest, DoesNothingOutsideThePhysicsOrWithABadDisplacement) {
    AddFloor();
    CharacterCapsule& capsule = AddCapsule({0.0F, 0.0F, 0.0F});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One NaN component voids the whole move. Were it let through, the node's position would
    // become NaN and stay so.
    capsule.Move({nan, 0.0F, 0.0F}, kStep);
    EXPECT_EQ(Foot(capsule), glm::vec3(0.0F));
    capsule.SetEnabled(false);
    capsule.Move({1.0F, 0.0F, 0.0F}, kStep);
    EXPECT_EQ(Foot(capsule), glm::vec3(0.0F));
    EXPECT_EQ(capsule.GetVelocity(), glm::vec3(0.0F));
}

}  // namespace
}  // namespace engine::test
