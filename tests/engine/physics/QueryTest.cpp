/*
 * Checks the physics world's spatial queries: rays, lines, sphere checks and sphere overlaps, each
 * filtered by a layer mask and by whether triggers count. Rays and lines give an optional hit that
 * is empty when nothing is struck, sphere checks a yes or no, and overlaps a list of colliders.
 * Most tests query straight after placing their boxes, without running a step, so they rely on new
 * colliders being visible at once. Expected distances run to a box's near face, that is its centre
 * less half its depth.
 */
#include <cmath>
#include <limits>

#include "engine/physics/LayerMask.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::test {
namespace {

class QueryTest : public PhysicsFixture {
protected:
    // Names are resolved against the fixture's world, the same one that gives the nodes their
    // layer indices.
    LayerMask Mask(std::initializer_list<std::string_view> names) {
        return LayerMask::FromNames(world, names);
    }
    LayerMask Aim() { return Mask({"Interactable", "Items", "Default"}); }
};

// The player's aiming ray: 3 units from the eye against "Interactable", "Items" and "Default",
// trigger volumes counted, since interaction colliders are triggers.
struct AimCase {
    const char* name;
    float targetDistance;  // to the near face of the interaction trigger
    float paneDistance;    // a pane in between, or 0 for none
    const char* paneLayer;
    const char* expected;  // the node the ray should name, or "" for nothing
};

TEST_F(QueryTest, AimingRayFindsInteractablesWithinReachThroughWhatItsMaskIgnores) {
    const AimCase cases[] = {
        {"within reach", 2.9F, 0.0F, "", "Target"},
        {"out of reach", 3.5F, 0.0F, "", ""},
        {"glass on Default blocks", 2.0F, 1.0F, "Default", "Pane"},
        {"a layer outside the mask is looked through", 2.0F, 1.0F, "Ignore Raycast", "Target"},
    };
    for (const AimCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each row keeps one row's boxes out of the next row's ray. The physics
        // is declared first so that it outlives the world.
        PhysicsWorld localPhysics;
        World local;
        // The simulation is not added to this world because no frame is run; the ray is cast as
        // soon as the nodes exist.
        local.GetServices().physics = &localPhysics;
        const auto box = [&local](const char* name, float nearFace, float depth, std::string_view layer,
                                  bool trigger) {
            Node& node = local.CreateRoot(name);
            // The box is placed by its near face. With nearFace 2.9 and depth 0.4 the centre goes
            // to z = 3.1, so a ray from z = 0 meets it at 2.9, just within the reach of 3.
            node.SetLocalPosition({0.0F, 1.6F, nearFace + depth * 0.5F});
            node.SetLayer(local.LayerIndex(layer));
            node.SetTag(trigger ? "Interactable" : "Untagged");
            AddBoxTo(node, {1.0F, 1.0F, depth}, trigger);
        };
        box("Target", c.targetDistance, 0.4F, "Interactable", true);
        if (c.paneDistance > 0.0F) {
            box("Pane", c.paneDistance, 0.02F, c.paneLayer, false);
        }
        const LayerMask aim = LayerMask::FromNames(local, {"Interactable", "Items", "Default"});
        const auto hit =
            localPhysics.Raycast({0.0F, 1.6F, 0.0F}, {0.0F, 0.0F, 1.0F}, 3.0F, aim, QueryTriggers::Collide);
        if (std::string(c.expected).empty()) {
            EXPECT_FALSE(hit.has_value());
        } else {
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(hit->node->GetName(), c.expected);
            // The node that was hit decides which distance is due: 1.0 for the pane on Default,
            // 2.0 for the target behind the pane that the mask leaves out.
            EXPECT_NEAR(hit->distance,
                        c.paneDistance > 0.0F && std::string(c.expected) == "Pane" ? c.paneDistance
                                                                                   : c.targetDistance,
                        1.0e-3F);
        }
    }
}

TEST_F(QueryTest, RayHitReportsColliderPointNormalAndDistance) {
    BoxCollider& wall = AddBox("Wall", {0.0F, 0.0F, 5.0F}, {4.0F, 4.0F, 1.0F});
    // The direction has length 2, yet the distance comes back in world units: the wall's centre at
    // 5 less half its depth of 1 is 4.5. The length of the direction must not scale the result.
    const auto hit = physics.Raycast({0.0F, 0.0F, 0.0F}, {0.0F, 0.0F, 2.0F}, 10.0F, LayerMask::All(),
                                     QueryTriggers::Ignore);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, &wall);
    EXPECT_EQ(hit->node, &wall.GetNode());
    EXPECT_NEAR(hit->distance, 4.5F, 1.0e-4F);
    EXPECT_NEAR(hit->point.z, 4.5F, 1.0e-4F);
    // The normal points back towards the ray's origin, against its direction.
    EXPECT_NEAR(hit->normal.z, -1.0F, 1.0e-4F);
}

TEST_F(QueryTest, TriggersCountOnlyWhenAsked) {
    AddBox("Zone", {0.0F, 0.0F, 2.0F}, {2.0F, 2.0F, 1.0F}, "Default", true);
    AddBox("Wall", {0.0F, 0.0F, 5.0F}, {2.0F, 2.0F, 1.0F});
    const glm::vec3 origin(0.0F);
    const glm::vec3 forward(0.0F, 0.0F, 1.0F);
    // Zone spans z = 1.5 to 2.5 and Wall 4.5 to 5.5, so the wall is named only when the trigger in
    // front of it is skipped.
    EXPECT_EQ(
        physics.Raycast(origin, forward, 10.0F, LayerMask::All(), QueryTriggers::Collide)->node->GetName(),
        "Zone");
    EXPECT_EQ(
        physics.Raycast(origin, forward, 10.0F, LayerMask::All(), QueryTriggers::Ignore)->node->GetName(),
        "Wall");
    EXPECT_EQ(physics.Linecast(origin, {0.0F, 0.0F, 10.0F}, LayerMask::All(), QueryTriggers::Ignore)
                  ->node->GetName(),
              "Wall");
    // The sphere reaches from z = 1.8 to 2.2, inside the zone and clear of the wall, so the
    // trigger setting alone decides the answer.
    EXPECT_TRUE(physics.CheckSphere({0.0F, 0.0F, 2.0F}, 0.2F, LayerMask::All(), QueryTriggers::Collide));
    EXPECT_FALSE(physics.CheckSphere({0.0F, 0.0F, 2.0F}, 0.2F, LayerMask::All(), QueryTriggers::Ignore));
}

// The monster's line of sight: from its head to the player's feet, triggers ignored; the first thing
// hit must be the player.
TEST_F(QueryTest, LineOfSightStopsAtWallsAndSeesThePlayerThroughTriggers) {
    AddFloor();
    AddCapsule({0.0F, 0.0F, 6.0F});
    AddBox("DoorVolume", {0.0F, 1.0F, 3.0F}, {3.0F, 2.0F, 1.0F}, "Default", true);
    const glm::vec3 head(0.0F, 2.0F, 0.0F);
    const glm::vec3 player(0.0F, 0.0F, 6.0F);
    // The line drops from height 2 to 0 over 6 units, so at z = 3 it is at height 1, right through
    // the middle of DoorVolume. It ends on the floor's top face, but must strike the capsule
    // standing there first.
    auto seen = physics.Linecast(head, player, LayerMask::All(), QueryTriggers::Ignore);
    ASSERT_TRUE(seen.has_value());
    EXPECT_TRUE(seen->node->CompareTag("Player"));

    // At z = 4.5 the line is at height 0.5, and the wall covers heights -0.5 to 2.5, so it blocks
    // the view before the capsule is reached.
    AddBox("Wall", {0.0F, 1.0F, 4.5F}, {3.0F, 3.0F, 0.2F});
    seen = physics.Linecast(head, player, LayerMask::All(), QueryTriggers::Ignore);
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->node->GetName(), "Wall");
}

TEST_F(QueryTest, SphereProbesFollowTheirMask) {
    AddFloor();
    AddBox("Shelf", {0.0F, 1.25F, 0.0F}, {2.0F, 0.5F, 2.0F}, "Furniture");
    const LayerMask ground = Mask({"Default"});
    // The ground probe: 0.14 above the feet, radius 0.5.
    EXPECT_TRUE(physics.CheckSphere({0.0F, 0.14F, 0.0F}, 0.5F, ground, QueryTriggers::Ignore));
    // Raised to 0.64, the sphere's lowest point is 0.14 above the floor. Its top, at 1.14, does
    // reach the shelf, whose underside is at 1.0, but Furniture is not in the mask.
    EXPECT_FALSE(physics.CheckSphere({0.0F, 0.64F, 0.0F}, 0.5F, ground, QueryTriggers::Ignore));
    // The head probe under the shelf sees it only on its own layer.
    EXPECT_TRUE(physics.CheckSphere({0.0F, 1.0F, 0.0F}, 0.25F, Mask({"Furniture"}), QueryTriggers::Ignore));
    // This sphere covers heights 0.45 to 0.95, between the floor and the shelf, so even the full
    // mask finds nothing.
    EXPECT_FALSE(physics.CheckSphere({0.0F, 0.7F, 0.0F}, 0.25F, LayerMask::All(), QueryTriggers::Ignore));
}

TEST_F(QueryTest, OverlapSphereNamesEachColliderOnceInJoinOrder) {
    BoxCollider& first = AddBox("First", {0.5F, 0.0F, 0.0F}, glm::vec3(1.0F));
    BoxCollider& second = AddBox("Second", {-0.5F, 0.0F, 0.0F}, glm::vec3(1.0F));
    Node& ball = AddNode("Ball", {0.0F, 0.5F, 0.0F});
    auto sphere = std::make_unique<SphereCollider>();
    sphere->SetRadius(0.3F);
    Collider& third = static_cast<Collider&>(ball.AddComponent(std::move(sphere)));
    AddBox("Far", {5.0F, 0.0F, 0.0F}, glm::vec3(1.0F));
    // First and Second meet at x = 0 and both touch the sphere's centre. The ball's lowest point
    // is 0.2 above it, within the radius of 0.6, while Far begins 4.5 away.
    const auto found = physics.OverlapSphere(glm::vec3(0.0F), 0.6F, LayerMask::All(), QueryTriggers::Ignore);
    // The vectors are compared in order, so a collider listed twice or out of turn fails just as a
    // missing one does.
    EXPECT_EQ(found, (std::vector<Collider*>{&first, &second, &third}));
}

TEST_F(QueryTest, RaysDoNotHitWhatTheyStartInside) {
    AddBox("Around", glm::vec3(0.0F), glm::vec3(2.0F));
    AddBox("Beyond", {0.0F, 0.0F, 4.0F}, glm::vec3(1.0F));
    // The ray starts at the centre of Around and leaves through its face at z = 1 without a hit,
    // then goes on to Beyond, whose near face is at 3.5.
    const auto hit =
        physics.Raycast(glm::vec3(0.0F), {0.0F, 0.0F, 1.0F}, 10.0F, LayerMask::All(), QueryTriggers::Ignore);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->node->GetName(), "Beyond");
}

TEST_F(QueryTest, DegenerateQueriesFindNothing) {
    // The box spans -1 to 1, so a sound ray from z = -5 along z hits it at distance 4. Each
    // failing ray below differs from that one in a single argument: direction, origin, reach or
    // mask.
    AddBox("Box", glm::vec3(0.0F), glm::vec3(2.0F));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const LayerMask all = LayerMask::All();
    EXPECT_FALSE(physics.Raycast({0.0F, 0.0F, -5.0F}, glm::vec3(0.0F), 10.0F, all, QueryTriggers::Collide));
    EXPECT_FALSE(physics.Raycast({nan, 0.0F, -5.0F}, {0.0F, 0.0F, 1.0F}, 10.0F, all, QueryTriggers::Collide));
    EXPECT_FALSE(physics.Raycast({0.0F, 0.0F, -5.0F}, {0.0F, 0.0F, 1.0F}, 0.0F, all, QueryTriggers::Collide));
    // An infinite reach is valid, unlike an infinite sphere centre: it puts no limit on the ray.
    EXPECT_TRUE(physics.Raycast({0.0F, 0.0F, -5.0F}, {0.0F, 0.0F, 1.0F}, inf, all, QueryTriggers::Collide));
    EXPECT_FALSE(physics.Linecast(glm::vec3(3.0F), glm::vec3(3.0F), all, QueryTriggers::Collide));
    // A sphere without a radius finds nothing, even with its centre inside the box.
    EXPECT_FALSE(physics.CheckSphere(glm::vec3(0.0F), 0.0F, all, QueryTriggers::Collide));
    EXPECT_FALSE(physics.CheckSphere({inf, 0.0F, 0.0F}, 1.0F, all, QueryTriggers::Collide));
    EXPECT_TRUE(physics.OverlapSphere(glm::vec3(0.0F), -1.0F, all, QueryTriggers::Collide).empty());
    // A default-constructed mask holds no layers, so a ray that is sound in every other way finds
    // nothing.
    EXPECT_TRUE(physics.Raycast({0.0F, 0.0F, -5.0F}, {0.0F, 0.0F, 1.0F}, 10.0F, LayerMask{},
                                QueryTriggers::Collide) == std::nullopt);
}

TEST_F(QueryTest, CollidersFollowTheirNodesAndLayersFromTheNextStep) {
    BoxCollider& box = AddBox("Door", {0.0F, 0.0F, 3.0F}, glm::vec3(1.0F));
    const glm::vec3 origin(0.0F);
    const glm::vec3 forward(0.0F, 0.0F, 1.0F);
    RunSteps(1);
    box.GetNode().SetLocalPosition({5.0F, 0.0F, 3.0F});
    // The node has moved but no step has run since, so the query still sees the door at its old
    // place, x = 0. The next step takes it to x = 5, clear of the ray.
    EXPECT_TRUE(physics.Raycast(origin, forward, 10.0F, LayerMask::All(), QueryTriggers::Ignore));
    RunSteps(1);
    EXPECT_FALSE(physics.Raycast(origin, forward, 10.0F, LayerMask::All(), QueryTriggers::Ignore));

    box.GetNode().SetLocalPosition({0.0F, 0.0F, 3.0F});
    box.GetNode().SetLayer(world.LayerIndex("Items"));
    // Carries both the new position and the new layer over to the physics without a step, so the
    // two masks below must already tell them apart.
    physics.SyncTransforms();
    EXPECT_TRUE(physics.Raycast(origin, forward, 10.0F, Mask({"Items"}), QueryTriggers::Ignore));
    EXPECT_FALSE(physics.Raycast(origin, forward, 10.0F, Mask({"Default"}), QueryTriggers::Ignore));
}

// A collider that joined since the last step is first seen where its node is when it is first looked
// at, however often the node moved in between (a loaded item is made, then put where the save says).
TEST_F(QueryTest, ACollidersFirstPoseIsWhereItsNodeIsWhenFirstLookedAt) {
    BoxCollider& box = AddBox("Item", {0.0F, 0.0F, 3.0F}, glm::vec3(1.0F));
    box.GetNode().SetLocalPosition({5.0F, 0.0F, 3.0F});
    box.GetNode().SetLocalPosition({0.0F, 0.0F, 6.0F});
    // A pose taken when the box was added would give a distance of 2.5, and one from the first
    // move would give no hit. Only the last position gives 6 - 0.5 = 5.5.
    const auto hit =
        physics.Raycast(glm::vec3(0.0F), {0.0F, 0.0F, 1.0F}, 10.0F, LayerMask::All(), QueryTriggers::Ignore);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 5.5F, 1e-3F);
}

TEST_F(QueryTest, CollidersSwitchOffAndOn) {
    BoxCollider& box = AddBox("Box", {0.0F, 0.0F, 3.0F}, glm::vec3(1.0F));
    // No step runs between a switch and the next cast, so each switch must show in the very next
    // query. The collider's own flag and its node's active state are tried separately, and either
    // one alone takes the box out.
    const auto cast = [this] {
        return physics
            .Raycast(glm::vec3(0.0F), {0.0F, 0.0F, 1.0F}, 10.0F, LayerMask::All(), QueryTriggers::Collide)
            .has_value();
    };
    box.SetEnabled(false);
    EXPECT_FALSE(cast());
    box.SetEnabled(true);
    EXPECT_TRUE(cast());
    box.GetNode().SetActive(false);
    EXPECT_FALSE(cast());
    box.GetNode().SetActive(true);
    EXPECT_TRUE(cast());
}

TEST_F(QueryTest, ShapesScaleWithTheirNodesAndOffsetByTheirCentre) {
    Node& parent = AddNode("Room", {0.0F, 0.0F, 10.0F});
    parent.SetLocalScale(glm::vec3(2.0F));
    parent.SetLocalRotation(glm::angleAxis(glm::radians(90.0F), glm::vec3(0.0F, 1.0F, 0.0F)));
    Node& child = world.CreateChild(parent, "Shelf");
    BoxCollider& box = AddBoxTo(child, {1.0F, 1.0F, 1.0F});
    box.SetCenter({1.0F, 0.0F, 0.0F});
    // The centre (1, 0, 0) in the child's axes is (0, 0, -2) in the world after the turn and the scale;
    // the box is 2 across.
    const auto hit =
        physics.Raycast(glm::vec3(0.0F), {0.0F, 0.0F, 1.0F}, 20.0F, LayerMask::All(), QueryTriggers::Ignore);
    ASSERT_TRUE(hit.has_value());
    // The room's z of 10, less 2 for the turned and scaled centre, less 1 for half the doubled
    // box, is 7. Without the turn the centre would be at x = 2 and the ray would miss; without the
    // scale the distance would be 8.5.
    EXPECT_NEAR(hit->distance, 7.0F, 1.0e-3F);
}

}  // namespace
}  // namespace engine::test
