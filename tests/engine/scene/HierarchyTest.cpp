/*
 * Checks how nodes are placed, moved and found in a world's tree. Small trees are built by hand,
 * and poses are compared with values worked out on paper, within a tolerance. Local position,
 * rotation and scale are combined from the root down, so a test changes a pose or a parent and
 * then reads the world pose again. The later tests cover lookup by path and by tag, and the table
 * of named layers. They share no state, as each builds its own world.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/World.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

// Compares component by component with a tolerance, since quarter turns in floating point leave
// small remainders where a zero is expected.
MATCHER_P(Near, expected, "") {
    return glm::all(glm::lessThan(glm::abs(arg - expected), glm::vec3(1e-4F)));
}

glm::quat Turn(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

const glm::vec3 kX(1.0F, 0.0F, 0.0F);
const glm::vec3 kY(0.0F, 1.0F, 0.0F);

// A parent at (10, 0, 0), turned 90 degrees about +y (x goes to -z) and scaled by 2, and a root node at
// (1, 2, 3) turned 90 degrees about +x (forward goes to -y).
struct Reparenting {
    // Must stay the first member: the two references below are initialised by creating nodes in
    // it.
    World world;
    Node& parent = world.CreateRoot("Parent");
    Node& node = world.CreateRoot("Node");
    Reparenting() {
        parent.SetLocalPosition({10.0F, 0.0F, 0.0F});
        parent.SetLocalRotation(Turn(90.0F, kY));
        parent.SetLocalScale(glm::vec3(2.0F));
        node.SetLocalPosition({1.0F, 2.0F, 3.0F});
        node.SetLocalRotation(Turn(90.0F, kX));
    }
};

TEST(Hierarchy, SetParentKeepingTheWorldPoseRecomputesTheLocalPose) {
    Reparenting scene;
    // With true the node keeps its place in the world and its local pose is worked out again; with
    // false it is the other way round.
    scene.node.SetParent(&scene.parent, true);
    EXPECT_EQ(scene.node.GetParent(), &scene.parent);
    // The node has left the list of roots, and its new parent alone remains there.
    EXPECT_EQ(scene.world.GetRoots().size(), 1U);
    EXPECT_THAT(scene.node.GetWorldPosition(), Near(glm::vec3(1.0F, 2.0F, 3.0F)));
    EXPECT_THAT(scene.node.Forward(), Near(glm::vec3(0.0F, -1.0F, 0.0F)));
    EXPECT_THAT(scene.node.Up(), Near(glm::vec3(0.0F, 0.0F, 1.0F)));
    // (1, 2, 3) - (10, 0, 0), turned back about y, halved.
    EXPECT_THAT(scene.node.GetLocalPosition(), Near(glm::vec3(-1.5F, 1.0F, -4.5F)));
}

TEST(Hierarchy, SetParentKeepingTheLocalPoseMovesTheNodeWithItsParent) {
    Reparenting scene;
    scene.node.SetParent(&scene.parent, false);
    EXPECT_THAT(scene.node.GetLocalPosition(), Near(glm::vec3(1.0F, 2.0F, 3.0F)));
    // Scaled to (2, 4, 6), turned to (6, 4, -2), moved by (10, 0, 0).
    EXPECT_THAT(scene.node.GetWorldPosition(), Near(glm::vec3(16.0F, 4.0F, -2.0F)));
    // Forward points to -y, along the axis the parent turns about, so it is unchanged. Up was +z
    // and is turned to +x.
    EXPECT_THAT(scene.node.Forward(), Near(glm::vec3(0.0F, -1.0F, 0.0F)));
    EXPECT_THAT(scene.node.Up(), Near(glm::vec3(1.0F, 0.0F, 0.0F)));

    // Without a parent the node becomes a root again. Keeping the world pose means that the place
    // it had under the parent is now its local one.
    scene.node.SetParent(nullptr, true);
    EXPECT_EQ(scene.node.GetParent(), nullptr);
    EXPECT_EQ(scene.world.GetRoots().size(), 2U);
    EXPECT_THAT(scene.node.GetWorldPosition(), Near(glm::vec3(16.0F, 4.0F, -2.0F)));
    EXPECT_THAT(scene.node.Up(), Near(glm::vec3(1.0F, 0.0F, 0.0F)));
}

TEST(Hierarchy, SetParentRefusesToMakeANodeItsOwnDescendant) {
    World world;
    Node& root = world.CreateRoot("Root");
    Node& child = world.CreateChild(root, "Child");
    // Either call would close a loop in the tree. Both are ignored without an error, and the
    // existing links stay.
    root.SetParent(&child);
    root.SetParent(&root);
    EXPECT_EQ(root.GetParent(), nullptr);
    EXPECT_EQ(child.GetParent(), &root);
    EXPECT_EQ(world.FindPath("Root/Child"), &child);
}

TEST(Hierarchy, WorldPoseComposesThroughRotatedAndScaledParents) {
    World world;
    Node& grand = world.CreateRoot("Grand");
    grand.SetLocalRotation(Turn(90.0F, kY));
    grand.SetLocalScale(glm::vec3(2.0F));
    Node& parent = world.CreateChild(grand, "Parent");
    parent.SetLocalPosition(kX);
    parent.SetLocalRotation(Turn(90.0F, kX));
    Node& node = world.CreateChild(parent, "Node");
    node.SetLocalPosition(kY);

    // The local (1, 0, 0) is doubled by the grandparent's scale, and its turn then takes x to -z.
    EXPECT_THAT(parent.GetWorldPosition(), Near(glm::vec3(0.0F, 0.0F, -2.0F)));
    // From the inside out: (0, 1, 0) turned about x is (0, 0, 1), moved by (1, 0, 0) is (1, 0, 1),
    // doubled is (2, 0, 2), and turned about y is (2, 0, -2).
    EXPECT_THAT(node.GetWorldPosition(), Near(glm::vec3(2.0F, 0.0F, -2.0F)));
    EXPECT_THAT(node.Forward(), Near(glm::vec3(0.0F, -1.0F, 0.0F)));
    EXPECT_THAT(node.Up(), Near(glm::vec3(1.0F, 0.0F, 0.0F)));
    EXPECT_THAT(node.Right(), Near(glm::vec3(0.0F, 0.0F, -1.0F)));
    EXPECT_THAT(parent.InverseTransformPoint(node.GetWorldPosition()), Near(kY));

    // The quaternion takes w first, so this is no rotation. The node must face +z in the world
    // although both its ancestors are turned.
    node.SetWorldPose(glm::vec3(0.0F), glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
    EXPECT_THAT(node.GetWorldPosition(), Near(glm::vec3(0.0F)));
    EXPECT_THAT(node.Forward(), Near(glm::vec3(0.0F, 0.0F, 1.0F)));
}

TEST(Hierarchy, WorldPositionFollowsAnUnevenlyScaledParent) {
    World world;
    Node& parent = world.CreateRoot("Parent");
    parent.SetLocalPosition(glm::vec3(1.0F));
    parent.SetLocalScale({2.0F, 3.0F, 4.0F});
    Node& node = world.CreateChild(parent, "Node");
    node.SetLocalPosition(glm::vec3(1.0F));
    // Each axis has its own scale: 1 + 2, 1 + 3 and 1 + 4.
    EXPECT_THAT(node.GetWorldPosition(), Near(glm::vec3(3.0F, 4.0F, 5.0F)));

    // The way back divides the offset from the parent, -1 on each axis, by that axis's scale:
    // -1/2, -1/3 and -1/4.
    node.SetWorldPosition(glm::vec3(0.0F));
    EXPECT_THAT(node.GetLocalPosition(), Near(glm::vec3(-0.5F, -1.0F / 3.0F, -0.25F)));
}

// Matrices are kept between changes: every change above a node, however far up, shows in it at once.
TEST(Hierarchy, AChangeAnywhereAboveANodeMovesItAtOnce) {
    World world;
    Node& top = world.CreateRoot("Top");
    Node& middle = world.CreateChild(top, "Middle");
    Node& leaf = world.CreateChild(middle, "Leaf");
    leaf.SetLocalPosition({1.0F, 0.0F, 0.0F});
    // Reading the position before the first change gives a kept matrix the chance to go stale,
    // which the later reads would show.
    EXPECT_NEAR(glm::distance(leaf.GetWorldPosition(), glm::vec3(1.0F, 0.0F, 0.0F)), 0.0F, 1e-5F);

    top.SetLocalPosition({0.0F, 5.0F, 0.0F});
    EXPECT_NEAR(glm::distance(leaf.GetWorldPosition(), glm::vec3(1.0F, 5.0F, 0.0F)), 0.0F, 1e-5F);
    middle.SetLocalScale(glm::vec3(2.0F));
    EXPECT_NEAR(glm::distance(leaf.GetWorldPosition(), glm::vec3(2.0F, 5.0F, 0.0F)), 0.0F, 1e-5F);
    // The leaf's offset from the top is (2, 0, 0) by now. The turn takes it to (0, 0, -2), and the
    // top's height of 5 is added.
    top.SetLocalRotation(glm::angleAxis(glm::radians(90.0F), glm::vec3(0.0F, 1.0F, 0.0F)));
    EXPECT_NEAR(glm::distance(leaf.GetWorldPosition(), glm::vec3(0.0F, 5.0F, -2.0F)), 0.0F, 1e-5F);
    top.SetWorldPosition({0.0F, 0.0F, 0.0F});
    EXPECT_NEAR(glm::distance(leaf.GetWorldPosition(), glm::vec3(0.0F, 0.0F, -2.0F)), 0.0F, 1e-5F);

    Node& other = world.CreateRoot("Other");
    other.SetLocalPosition({10.0F, 0.0F, 0.0F});
    // The turn of the old parent is gone, while the middle node keeps its own scale of 2: 10 + 2 *
    // 1 = 12.
    middle.SetParent(&other, false);
    EXPECT_NEAR(glm::distance(leaf.GetWorldPosition(), glm::vec3(12.0F, 0.0F, 0.0F)), 0.0F, 1e-5F);
    middle.SetParent(nullptr, false);
    EXPECT_NEAR(glm::distance(leaf.GetWorldPosition(), glm::vec3(2.0F, 0.0F, 0.0F)), 0.0F, 1e-5F);
}

TEST(Hierarchy, FindFollowsPathsBelowANodeAndFromTheWorldsRoots) {
    World world;
    Node& root = world.CreateRoot("Root");
    Node& a = world.CreateChild(root, "A");
    Node& b = world.CreateChild(a, "B");
    Node& c = world.CreateChild(root, "C");
    Node& other = world.CreateRoot("Other");
    a.SetActive(false);  // paths find inactive nodes too

    struct Case {
        const char* path;
        Node* below;    // root.Find(path)
        Node* inWorld;  // world.FindPath(path)
    };
    // A path from a node starts with the name of a child, a path from the world with the name of a
    // root. Every step must match a direct child, so "B" alone is not found below the root, and an
    // empty path finds nothing.
    const Case cases[] = {
        {"A", &a, nullptr},           {"A/B", &b, nullptr},      {"C", &c, nullptr},
        {"B", nullptr, nullptr},      {"A/X", nullptr, nullptr}, {"C/B", nullptr, nullptr},
        {"Root", nullptr, &root},     {"Root/A/B", nullptr, &b}, {"Other", nullptr, &other},
        {"Root/B", nullptr, nullptr}, {"", nullptr, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        EXPECT_EQ(root.Find(test.path), test.below);
        EXPECT_EQ(world.FindPath(test.path), test.inWorld);
    }
    EXPECT_EQ(b.GetPath(), "Root/A/B");
}

TEST(Hierarchy, FindWithTagTakesTheFirstActiveNodeInHierarchyOrder) {
    World world;
    Node& off = world.CreateRoot("Off");
    off.SetActive(false);
    Node& hidden = world.CreateChild(off, "Hidden");
    Node& on = world.CreateRoot("On");
    Node& sleeping = world.CreateChild(on, "Sleeping");
    sleeping.SetActive(false);
    Node& awake = world.CreateChild(on, "Awake");
    Node& below = world.CreateChild(awake, "Below");
    // Created with the last argument true, this node stays out of the tag searches until it is
    // released.
    Node& held = world.CreateRoot("Held", "", true);
    for (Node* node : {&hidden, &sleeping, &awake, &below, &held}) {
        node->SetTag("Enemy");
    }

    EXPECT_EQ(world.FindWithTag("Enemy"), &awake);
    // A parent comes before its children. Left out are the node under an inactive parent, the
    // inactive one and the held one.
    EXPECT_THAT(world.FindAllWithTag("Enemy"), ElementsAre(&awake, &below));
    EXPECT_EQ(world.FindWithTag("Nobody"), nullptr);

    off.SetActive(true);
    // Its parent was created first, so once that is active the hidden node comes ahead of the
    // others.
    EXPECT_EQ(world.FindWithTag("Enemy"), &hidden);
    world.Release(held);
    EXPECT_THAT(world.FindAllWithTag("Enemy"), ElementsAre(&hidden, &awake, &below, &held));
}

TEST(Hierarchy, LayersAreNamedUpToThirtyTwoWithDefaultFirst) {
    World world;
    EXPECT_EQ(world.FindLayer("Default"), 0);
    EXPECT_EQ(world.LayerIndex("Default"), 0);
    // FindLayer just looks a name up and gives -1 for an unknown one, while LayerIndex gives a new
    // name the next free index.
    EXPECT_EQ(world.FindLayer("Player"), -1);
    // Default holds index 0, so 31 more names fill the table up to index 31.
    for (int i = 1; i < 32; ++i) {
        EXPECT_EQ(world.LayerIndex("Layer" + std::to_string(i)), i);
    }
    EXPECT_EQ(world.LayerIndex("Layer7"), 7);
    EXPECT_EQ(world.LayerName(31), "Layer31");

    // With the table full, a new name is refused with -1 and is not stored, while names already
    // there are still found.
    EXPECT_EQ(world.LayerIndex("OneTooMany"), -1);
    EXPECT_EQ(world.FindLayer("OneTooMany"), -1);
    EXPECT_EQ(world.LayerName(32), "");
    EXPECT_EQ(world.LayerName(-1), "");
    EXPECT_EQ(world.LayerIndex("Layer31"), 31);
}

}  // namespace
}  // namespace engine
