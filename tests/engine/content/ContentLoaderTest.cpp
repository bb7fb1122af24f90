/*
 * Loads sound scenes and templates and checks the nodes that come out: field values, references,
 * placement overrides, and that references are set before a component is created. JSON texts are
 * written to the fixture's folder and then loaded by name through the world. CrossScene covers
 * references of the form @Scene/path, which wait in the loader until the named scene arrives;
 * VerifyResolved throws for one still waiting. The template tests build copies at run time and
 * through scenes, and check that the references of each copy stay inside that copy.
 */
#include "engine/content/ContentLoader.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/content/ContentTestSupport.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The expected value decides how many components are compared, so one matcher serves vectors of
// two, three and four. The tolerance takes up rounding, as a turn by 90 degrees does not give
// exact zeros in floats.
MATCHER_P(Near, expected, "") {
    for (int i = 0; i < expected.length(); ++i) {
        if (std::abs(arg[i] - expected[i]) > 1e-4F) {
            return false;
        }
    }
    return true;
}

// The paths start with the template's own root name, so they must still lead into a copy that a
// scene has given another name. The yaw of 90 degrees and the Lid's id of 4 are easy to recognise
// when a test asks what a copy took over.
const char* const kCrate = R"json({
  "name": "Crate", "position": [0, 1, 0], "rotation": [0, 90, 0],
  "components": [{"type": "Everything", "node": "Crate/Lid", "target": "Crate/Lid", "nodes": ["Crate"]}],
  "children": [{"name": "Lid", "components": [{"type": "Target", "id": 4}]}]
})json";

// The first root names the second root's child and its components, which are read after it.
const char* const kGood = R"json({"nodes": [
  {"name": "Root", "tag": "Hub", "layer": "Props", "position": [1, 2, 3], "rotation": [0, 90, 0],
   "scale": [2, 2, 2],
   "components": [{"type": "Everything",
     "flag": true, "count": 7, "ratio": 0.5, "label": "hello", "size": [1, 2], "offset": [1, 2, 3],
     "tint": "#FF8000", "turn": [90, 0, 90],
     "node": "Other/Deep", "target": "Other", "hurt": "Root/Late", "spawn": "Crate",
     "stats": {"hp": 3, "speed": 1.5, "label": "boss", "ids": [1, 2]},
     "ints": [1, 2, 3], "names": ["a", "b"], "points": [[1, 2, 3], [4, 5, 6]],
     "colours": ["#FF800080", [0.1, 0.2, 0.3, 0.4]],
     "nodes": ["Other", "Root"], "targets": ["Other", "Root/Late"], "table": [{"hp": 1}, {"hp": 2, "label": "t"}]}],
   "children": [{"name": "Late", "components": [{"type": "Target", "id": 5}]}]},
  {"name": "Other", "components": [{"type": "Blank"}, {"type": "Target", "id": 9}],
   "children": [{"name": "Deep"},
                {"name": "Sleeping", "active": false, "components": [{"type": "Everything", "node": null}]}]}
]})json";

TEST_F(ContentTest, GoodSceneSetsEveryFieldAndResolvesReferencesBeforeCreation) {
    folder.Write("templates/Crate.json", kCrate);
    folder.Write("scenes/Good.json", kGood);
    world.LoadSceneAdditive("Good");

    ASSERT_EQ(world.GetSceneRoots("Good").size(), 2U);
    Node& root = *world.FindPath("Root");
    Node& other = *world.FindPath("Other");
    EXPECT_EQ(root.GetTag(), "Hub");
    // A node without a layer gets 0, as Other shows below, so a named layer must come out above
    // it.
    EXPECT_GT(root.GetLayer(), 0);
    EXPECT_EQ(root.GetLayer(), world.FindLayer("Props"));
    EXPECT_THAT(root.GetLocalPosition(), Near(glm::vec3(1.0F, 2.0F, 3.0F)));
    // Forward is the local +z axis, which a yaw of 90 degrees turns to +x.
    EXPECT_THAT(root.Forward(), Near(glm::vec3(1.0F, 0.0F, 0.0F)));
    EXPECT_THAT(root.GetLocalScale(), Near(glm::vec3(2.0F)));
    EXPECT_EQ(other.GetLayer(), 0);
    EXPECT_FALSE(world.FindPath("Other/Sleeping")->IsActiveSelf());

    const Everything& e = *root.GetComponent<Everything>();
    EXPECT_TRUE(e.flag);
    EXPECT_EQ(e.count, 7);
    EXPECT_FLOAT_EQ(e.ratio, 0.5F);
    EXPECT_EQ(e.label, "hello");
    EXPECT_THAT(e.size, Near(glm::vec2(1.0F, 2.0F)));
    EXPECT_THAT(e.offset, Near(glm::vec3(1.0F, 2.0F, 3.0F)));
    // The hex byte 80 is 128, which gives 128/255 or about 0.502 for green. With no fourth pair in
    // the text, alpha becomes 1.
    EXPECT_THAT(e.tint, Near(glm::vec4(1.0F, 128.0F / 255.0F, 0.0F, 1.0F)));
    // Roll first, then pitch, then yaw: +x rolls to +y, which pitches to +z.
    EXPECT_THAT(e.turn * glm::vec3(1.0F, 0.0F, 0.0F), Near(glm::vec3(0.0F, 0.0F, 1.0F)));

    const Target& otherTarget = *other.GetComponent<Target>();
    const Target& lateTarget = *world.FindPath("Root/Late")->GetComponent<Target>();
    EXPECT_EQ(e.node.get(), world.FindPath("Other/Deep"));
    EXPECT_EQ(e.target.get(), &otherTarget);  // the first Target, past the Blank
    // The scene names only a node here, and the field finds a component on it that has the
    // interface. The 5 is the id given to Late's Target, which tells it from Other's with 9.
    ASSERT_TRUE(e.hurt);
    EXPECT_EQ(e.hurt->Health(), 5);
    ASSERT_TRUE(e.spawn);
    EXPECT_EQ(e.spawn.get()->GetName(), "Crate");

    EXPECT_EQ(e.stats.hp, 3);
    EXPECT_FLOAT_EQ(e.stats.speed, 1.5F);
    EXPECT_EQ(e.stats.label, "boss");
    EXPECT_THAT(e.stats.ids, ElementsAre(1, 2));
    EXPECT_THAT(e.ints, ElementsAre(1, 2, 3));
    EXPECT_THAT(e.names, ElementsAre("a", "b"));
    EXPECT_THAT(e.points, ElementsAre(Near(glm::vec3(1.0F, 2.0F, 3.0F)), Near(glm::vec3(4.0F, 5.0F, 6.0F))));
    // Both ways to write a colour may stand in one list: hex, here with a fourth pair for alpha,
    // and an array of four numbers that are taken as they are.
    EXPECT_THAT(e.colours, ElementsAre(Near(glm::vec4(1.0F, 128.0F / 255.0F, 0.0F, 128.0F / 255.0F)),
                                       Near(glm::vec4(0.1F, 0.2F, 0.3F, 0.4F))));
    ASSERT_EQ(e.nodes.size(), 2U);
    EXPECT_EQ(e.nodes[0].get(), &other);
    EXPECT_EQ(e.nodes[1].get(), &root);
    ASSERT_EQ(e.targets.size(), 2U);
    EXPECT_EQ(e.targets[0].get(), &otherTarget);
    EXPECT_EQ(e.targets[1].get(), &lateTarget);
    ASSERT_EQ(e.table.size(), 2U);
    EXPECT_EQ(e.table[0].hp, 1);
    EXPECT_EQ(e.table[1].hp, 2);
    EXPECT_EQ(e.table[1].label, "t");

    // Creation ran once, and the component noted what its references held at that moment. Had they
    // been filled in later, the notes would be null and differ from the final values.
    EXPECT_EQ(e.creates, 1);
    EXPECT_EQ(e.nodeAtCreate, e.node.get());
    EXPECT_EQ(e.targetAtCreate, e.target.get());
    // The node is inactive, so its component exists but has not been created yet.
    EXPECT_EQ(world.FindPath("Other/Sleeping")->GetComponent<Everything>()->creates, 0);
}

// Door (in A) names the lamp and the hall's Target in B. A has a "Hall" of its own, which must not
// be taken for B's.
class CrossScene : public ContentTest {
protected:
    CrossScene() {
        // The Target under A's Hall has id 1 and the one under B's has id 2, so a test can tell
        // from the id which Hall a reference reached.
        folder.Write("scenes/A.json", R"json({"nodes": [
          {"name": "Door", "components": [{"type": "Everything",
            "node": "@B/Hall/Lamp", "target": "@B/Hall", "nodes": ["@B/Hall", "Door"]}]},
          {"name": "Hall", "components": [{"type": "Target", "id": 1}]}]})json");
        folder.Write("scenes/B.json", R"json({"nodes": [
          {"name": "Hall", "components": [{"type": "Target", "id": 2}], "children": [{"name": "Lamp"}]}]})json");
    }
    // Scene A must be loaded before this is called, because the result of the lookup is used at
    // once.
    Everything& Door() { return *world.FindPath("Door")->GetComponent<Everything>(); }
};

TEST_F(CrossScene, ReferencesResolveWhicheverSceneLoadsFirst) {
    for (bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst ? "A first" : "B first");
        // Each round gets a world and a loader of its own. Nodes or waiting references from the
        // first order would otherwise help the second one along.
        World fresh;
        ContentLoader source(folder.Path(), registry);
        fresh.SetSceneSource(&source);
        fresh.LoadSceneAdditive(aFirst ? "A" : "B");
        fresh.LoadSceneAdditive(aFirst ? "B" : "A");

        // Taken from B's own roots, because both scenes have a root called Hall and a path lookup
        // could find A's.
        Node& hall = *fresh.GetSceneRoots("B").at(0);
        const Everything& door = *fresh.FindPath("Door")->GetComponent<Everything>();
        EXPECT_EQ(door.node.get(), hall.Find("Lamp"));
        ASSERT_TRUE(door.target);
        EXPECT_EQ(door.target->id, 2);
        ASSERT_EQ(door.nodes.size(), 2U);
        EXPECT_EQ(door.nodes[0].get(), &hall);
        // The list mixes a reference into B with one into A itself. The local one must keep its
        // second place even if the first has to wait.
        EXPECT_EQ(door.nodes[1].get(), fresh.FindPath("Door"));
        EXPECT_NO_THROW(source.VerifyResolved());
    }
}

TEST_F(CrossScene, VerifyResolvedNamesTheFirstReferenceToASceneThatNeverLoaded) {
    world.LoadSceneAdditive("A");
    // Loading A without B is no error in itself: the reference stays null, and only VerifyResolved
    // turns it into a fault.
    EXPECT_EQ(Door().node.get(), nullptr);
    try {
        loader.VerifyResolved();
        FAIL() << "no error for a scene that never loaded";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.File(), "scenes/A.json");
        // Door holds three references into B, in node, target and nodes. The error names the one
        // that comes first in the file.
        EXPECT_EQ(error.Place(), "/nodes/0/components/0/node");
        EXPECT_THAT(error.Fault(), HasSubstr("'B'"));
    }
}

TEST_F(CrossScene, MissingTargetFailsTheLaterSceneAndLeavesNothingOfIt) {
    // Replaces the B of the constructor with one whose Hall has neither the Lamp nor a Target.
    folder.Write("scenes/B.json", R"json({"nodes": [{"name": "Hall"}]})json");
    world.LoadSceneAdditive("A");
    try {
        world.LoadSceneAdditive("B");
        FAIL() << "B loaded without the lamp A names";
    } catch (const ContentError& error) {
        // B is the scene being loaded, but the faulty path is written in A, so the error must
        // point there.
        EXPECT_EQ(error.File(), "scenes/A.json");
        EXPECT_EQ(error.Place(), "/nodes/0/components/0/node");
    }
    EXPECT_TRUE(world.GetSceneRoots("B").empty());
    // These are A's own roots, Door and Hall. A was loaded before the failure and has to survive
    // it.
    EXPECT_EQ(world.GetRoots().size(), 2U);
    world.RunFrame(1);
}

// A scene that fails after reading a reference into a scene still to come must not leave that
// reference waiting: nothing of the failed scene is left to receive it.
TEST_F(CrossScene, FailedLoadLeavesNoReferenceWaiting) {
    // Early's reference into B is waiting by the time Late's path turns out to lead nowhere.
    folder.Write("scenes/Broken.json", R"json({"nodes": [
      {"name": "Early", "components": [{"type": "Everything", "node": "@B/Hall"}]},
      {"name": "Late", "components": [{"type": "Everything", "node": "Nowhere"}]}]})json");
    EXPECT_THROW(world.LoadSceneAdditive("Broken"), ContentError);
    EXPECT_TRUE(world.GetRoots().empty());
    // This would throw and name Early's reference if the failed load had left it in the queue.
    EXPECT_NO_THROW(loader.VerifyResolved());
}

// A copy of a template (or a scene node) with a reference into a scene not loaded yet may be destroyed
// before that scene comes.
TEST_F(CrossScene, DestroyedOwnerOfAWaitingReferenceIsLeftAlone) {
    world.LoadSceneAdditive("A");
    // Door has to be gone before B loads, so it is destroyed on the spot and not left to a frame.
    world.DestroyImmediate(*world.FindPath("Door"));
    // The arrival of B settles the waiting references. One whose owner is gone must be dropped
    // without writing to the dead component, and must not count as unresolved afterwards.
    world.LoadSceneAdditive("B");
    EXPECT_NO_THROW(loader.VerifyResolved());
}

TEST_F(ContentTest, TemplateCopiesAreIndependentAndPointInsideThemselves) {
    folder.Write("templates/Crate.json", kCrate);
    auto crate = world.FindTemplate("Crate");
    ASSERT_TRUE(crate);
    EXPECT_EQ(crate->GetName(), "Crate");
    // An unknown name gives null here and no exception, unlike a scene that names a missing
    // template.
    EXPECT_EQ(world.FindTemplate("Ghost"), nullptr);
    Node& shelf = world.CreateRoot("Shelf");
    // The shelf is moved and turned so that the local and world poses of its child differ. A copy
    // that kept the template's pose in world space would fail the checks below.
    shelf.SetLocalPosition({5.0F, 0.0F, 0.0F});
    shelf.SetLocalRotation(glm::angleAxis(glm::radians(45.0F), glm::vec3(0.0F, 0.0F, 1.0F)));

    Node& loose = crate->Instantiate(world, nullptr);
    Node& shelved = crate->Instantiate(world, &shelf);
    ASSERT_NE(&loose, &shelved);
    EXPECT_EQ(loose.GetParent(), nullptr);
    EXPECT_EQ(shelved.GetParent(), &shelf);
    EXPECT_EQ(loose.GetSceneName(), "Crate");
    // The template's pose is the copy's local pose, wherever it goes.
    for (Node* copy : {&loose, &shelved}) {
        EXPECT_THAT(copy->GetLocalPosition(), Near(glm::vec3(0.0F, 1.0F, 0.0F)));
        EXPECT_THAT(copy->GetLocalRotation() * glm::vec3(0.0F, 0.0F, 1.0F),
                    Near(glm::vec3(1.0F, 0.0F, 0.0F)));
    }

    for (Node* copy : {&loose, &shelved}) {
        SCOPED_TRACE(copy->GetPath());
        const Everything& e = *copy->GetComponent<Everything>();
        Node* lid = copy->Find("Lid");
        ASSERT_NE(lid, nullptr);
        // Each copy must find its own lid. References shared between the copies would match in one
        // round of the loop at most.
        EXPECT_EQ(e.node.get(), lid);
        EXPECT_EQ(e.target.get(), lid->GetComponent<Target>());
        ASSERT_EQ(e.nodes.size(), 1U);
        // The path Crate on its own means the root of the copy itself.
        EXPECT_EQ(e.nodes[0].get(), copy);
        EXPECT_EQ(e.creates, 1);
        EXPECT_TRUE(e.IsActiveAndEnabled());
    }

    // A change to one lid must not reach the other, which keeps the 4 from the template.
    loose.Find("Lid")->GetComponent<Target>()->id = 7;
    EXPECT_EQ(shelved.Find("Lid")->GetComponent<Target>()->id, 4);
    // The frame lets the destruction go through. The remaining copy must not have relied on
    // anything in the one now gone.
    world.Destroy(loose);
    world.RunFrame(1);
    EXPECT_EQ(shelved.GetComponent<Everything>()->node.get(), shelved.Find("Lid"));
}

// Two copies of the crate on a shelf, each placed with overrides of its own, and a picker that reaches
// into both by the names the scene gave them.
const char* const kShelf = R"json({"nodes": [
  {"name": "Picker", "components": [{"type": "Everything",
     "node": "Shelf/Left/Lid", "target": "Shelf/Right/Lid", "nodes": ["Shelf/Left", "Shelf/Right"]}]},
  {"name": "Shelf", "children": [
    {"name": "Left", "template": "Crate", "position": [-1, 0, 0]},
    {"name": "Right", "template": "Crate", "rotation": [0, 0, 0], "scale": [2, 2, 2], "active": false}]}
]})json";

TEST_F(ContentTest, PlacedTemplateIsBuiltInPlaceWithTheSceneNodesOverrides) {
    folder.Write("templates/Crate.json", kCrate);
    folder.Write("scenes/Shelf.json", kShelf);
    world.LoadSceneAdditive("Shelf");

    Node* left = world.FindPath("Shelf/Left");
    Node* right = world.FindPath("Shelf/Right");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // The placing node's name replaces the root's name from the template, so the template's name
    // leads nowhere.
    EXPECT_EQ(world.FindPath("Shelf/Crate"), nullptr);
    // What a placement leaves out stays as the template has it.
    EXPECT_THAT(left->GetLocalPosition(), Near(glm::vec3(-1.0F, 0.0F, 0.0F)));
    EXPECT_THAT(left->Forward(), Near(glm::vec3(1.0F, 0.0F, 0.0F)));
    EXPECT_THAT(left->GetLocalScale(), Near(glm::vec3(1.0F)));
    EXPECT_TRUE(left->IsActiveSelf());
    EXPECT_THAT(right->GetLocalPosition(), Near(glm::vec3(0.0F, 1.0F, 0.0F)));
    // An override replaces the template's value and is not added to it: the rotation of zero
    // undoes the yaw of 90 degrees, while the position, which this placement leaves out, stays at
    // 0, 1, 0.
    EXPECT_THAT(right->Forward(), Near(glm::vec3(0.0F, 0.0F, 1.0F)));
    EXPECT_THAT(right->GetLocalScale(), Near(glm::vec3(2.0F)));
    EXPECT_FALSE(right->IsActiveSelf());

    // Paths inside the template point inside each copy, and were set before the copy was created.
    for (Node* copy : {left, right}) {
        SCOPED_TRACE(copy->GetName());
        const Everything& e = *copy->GetComponent<Everything>();
        Node* lid = copy->Find("Lid");
        ASSERT_NE(lid, nullptr);
        EXPECT_EQ(lid->GetComponent<Target>()->id, 4);
        EXPECT_EQ(e.node.get(), lid);
        EXPECT_EQ(e.target.get(), lid->GetComponent<Target>());
        ASSERT_EQ(e.nodes.size(), 1U);
        EXPECT_EQ(e.nodes[0].get(), copy);
    }
    const Everything& created = *left->GetComponent<Everything>();
    EXPECT_EQ(created.creates, 1);
    EXPECT_EQ(created.nodeAtCreate, left->Find("Lid"));
    // Right is placed inactive. The loop above found its references set, although its creation has
    // not run.
    EXPECT_EQ(right->GetComponent<Everything>()->creates, 0);

    const Everything& picker = *world.FindPath("Picker")->GetComponent<Everything>();
    // Picker stands before Shelf in the file, so its paths can be resolved only after the placed
    // copies have been built and named. The target lies in the inactive copy and is found all the
    // same.
    EXPECT_EQ(picker.node.get(), left->Find("Lid"));
    EXPECT_EQ(picker.target.get(), right->Find("Lid")->GetComponent<Target>());
    ASSERT_EQ(picker.nodes.size(), 2U);
    EXPECT_EQ(picker.nodes[0].get(), left);
    EXPECT_EQ(picker.nodes[1].get(), right);
}

// A cart carries a crate placed in it: the cart's own paths reach into the crate by the name the cart
// gives it, in the scene and in copies made at run time alike.
const char* const kCart = R"json({
  "name": "Cart", "position": [0, 0, 3],
  "components": [{"type": "Everything", "node": "Cart/Load/Lid", "nodes": ["Cart/Load"]}],
  "children": [{"name": "Load", "template": "Crate", "position": [0, 0.5, 0]}]
})json";

TEST_F(ContentTest, TemplatePlacedInATemplateResolvesInEveryCopy) {
    folder.Write("templates/Crate.json", kCrate);
    folder.Write("templates/Cart.json", kCart);
    // The scene calls the cart Barrow and gives it a position, which must replace the 0, 0, 3 of
    // the template.
    folder.Write("scenes/Yard.json", R"json({"nodes": [
      {"name": "Yard", "children": [{"name": "Barrow", "template": "Cart", "position": [4, 0, 0]}]}]})json");
    world.LoadSceneAdditive("Yard");
    Node* placed = world.FindPath("Yard/Barrow");
    ASSERT_NE(placed, nullptr);
    EXPECT_THAT(placed->GetLocalPosition(), Near(glm::vec3(4.0F, 0.0F, 0.0F)));

    auto cart = world.FindTemplate("Cart");
    ASSERT_TRUE(cart);
    Node& first = cart->Instantiate(world, nullptr);
    Node& second = cart->Instantiate(world, nullptr);
    // The placed root is called Barrow while the other two keep the name Cart. The path
    // Cart/Load/Lid has to work in all three.
    for (Node* copy : {placed, &first, &second}) {
        SCOPED_TRACE(copy->GetPath());
        Node* load = copy->Find("Load");
        ASSERT_NE(load, nullptr);
        // The cart's position for its load wins over the crate's own 0, 1, 0.
        EXPECT_THAT(load->GetLocalPosition(), Near(glm::vec3(0.0F, 0.5F, 0.0F)));
        const Everything& outer = *copy->GetComponent<Everything>();
        EXPECT_EQ(outer.node.get(), load->Find("Lid"));
        ASSERT_EQ(outer.nodes.size(), 1U);
        EXPECT_EQ(outer.nodes[0].get(), load);
        // Two sets of paths meet at one lid: the cart writes Cart/Load/Lid and the crate writes
        // Crate/Lid, each by the names known in its own file. Neither may be thrown off by the
        // crate being called Load here.
        const Everything& inner = *load->GetComponent<Everything>();
        EXPECT_EQ(inner.node.get(), load->Find("Lid"));
        ASSERT_EQ(inner.nodes.size(), 1U);
        EXPECT_EQ(inner.nodes[0].get(), load);
    }
}

}  // namespace
}  // namespace engine::test
