/*
 * Checks which call-ins a component gets from a World and in what order. The tests attach Probes
 * that write entries such as "A:create" into a shared CallLog, drive the world with RunFrame,
 * whose argument is the number of fixed steps, and compare the log with the expected sequence. A
 * Probe's act hook runs inside its own call-ins, right after the entry is logged, which lets a
 * test add or destroy nodes in the middle of a pass. Since the log gathers everything from the
 * start, several tests clear it after setup so that only the later entries are compared.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "tests/engine/scene/CallLog.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Calls = std::vector<std::string>;

TEST(Lifecycle, ActiveNodeCreatesAndActivatesAtOnceAndStartsOnceBeforeItsFirstFrame) {
    World world;
    CallLog log;
    world.CreateRoot("A").AddComponent<Probe>(log, "A");
    // No frame has run yet, so both entries must come from inside AddComponent.
    EXPECT_THAT(log, ElementsAre("A:create", "A:activate"));

    // Zero fixed steps keep "physics" out of the expected list; the second frame shows that
    // "start" is not repeated.
    world.RunFrame(0);
    world.RunFrame(0);
    EXPECT_THAT(CallsOf(log, "A"),
                ElementsAre("create", "activate", "start", "frame", "late", "frame", "late"));
}

TEST(Lifecycle, InactiveAncestorDelaysCreationUntilActivatedAndCreatesOnlyOnce) {
    World world;
    CallLog log;
    Node& parent = world.CreateRoot("Parent");
    // The parent has to be off before the child gets its Probe, otherwise create and activate
    // would be logged at once.
    parent.SetActive(false);
    world.CreateChild(parent, "Child").AddComponent<Probe>(log, "C");
    world.RunFrame(1);
    EXPECT_THAT(log, IsEmpty());

    parent.SetActive(true);
    EXPECT_THAT(log, ElementsAre("C:create", "C:activate"));
    // Switching off and on again before the first active frame adds a deactivate and an activate,
    // but no second create. The start is still owed and comes with the next frame.
    parent.SetActive(false);
    parent.SetActive(true);
    world.RunFrame(1);
    EXPECT_THAT(CallsOf(log, "C"), ElementsAre("create", "activate", "deactivate", "activate", "start",
                                               "physics", "frame", "late"));
}

TEST(Lifecycle, DisabledComponentIsCreatedButNeitherActivatedNorStartedUntilEnabled) {
    World world;
    CallLog log;
    // Built apart from any node so that it can be disabled before it is attached. The move leaves
    // made empty, so the test goes on with the reference that AddComponent returns.
    auto made = std::make_unique<Probe>(log, "A");
    made->SetEnabled(false);
    Component& probe = world.CreateRoot("A").AddComponent(std::move(made));
    world.RunFrame(1);
    // The frame had a fixed step, so a component that was wrongly active would have logged
    // physics, frame and late here too.
    EXPECT_THAT(log, ElementsAre("A:create"));

    // Creation already happened while the probe was disabled, so enabling it must not log a second
    // create.
    probe.SetEnabled(true);
    world.RunFrame(0);
    EXPECT_THAT(CallsOf(log, "A"), ElementsAre("create", "activate", "start", "frame", "late"));
}

// Every way a component stops and starts being active reports the change once, and nothing while off.
TEST(Lifecycle, EveryActivitySwitchReportsDeactivateAndActivateOnce) {
    // Members are initialised in the order they are declared: world comes first because the
    // references are made from it, and each parent comes before its child.
    struct Scene {
        World world;
        Node& root = world.CreateRoot("Root");
        Node& shelf = world.CreateRoot("Shelf");
        Node& parent = world.CreateChild(root, "Parent");
        Node& node = world.CreateChild(parent, "Node");
        // Set by the loop once the shelf is off, since the Probe needs that round's log.
        Probe* probe = nullptr;
    };
    // One way of turning the probe off (false) and back on (true); each must leave the scene as it
    // found it after a false and true pair.
    struct Switch {
        const char* name;
        std::function<void(Scene&, bool)> set;
    };
    const Switch switches[] = {
        {"own flag", [](Scene& s, bool on) { s.node.SetActive(on); }},
        {"parent", [](Scene& s, bool on) { s.parent.SetActive(on); }},
        {"root", [](Scene& s, bool on) { s.root.SetActive(on); }},
        {"component enabled", [](Scene& s, bool on) { s.probe->SetEnabled(on); }},
        {"moved under an inactive node",
         [](Scene& s, bool on) { s.node.SetParent(on ? &s.parent : &s.shelf); }},
    };
    for (const Switch& change : switches) {
        SCOPED_TRACE(change.name);
        CallLog log;
        Scene scene;
        // The shelf must be inactive before the node is moved under it, or the last switch would
        // not turn the probe off. The other switches leave the shelf alone.
        scene.shelf.SetActive(false);
        scene.probe = &scene.node.AddComponent<Probe>(log, "N");

        // Each state is set twice, and the repeat must add nothing. The frame in between runs with
        // the probe off, so it must not log start, physics, frame or late.
        change.set(scene, false);
        change.set(scene, false);
        scene.world.RunFrame(1);
        change.set(scene, true);
        change.set(scene, true);
        // The first frame in which the probe is active, so the start falls here. The whole log is
        // then create and activate from setup, deactivate, activate, and start, physics, frame and
        // late from this frame.
        scene.world.RunFrame(1);
        EXPECT_THAT(CallsOf(log, "N"), ElementsAre("create", "activate", "deactivate", "activate", "start",
                                                   "physics", "frame", "late"));
    }
}

// A fixed step is finished as a whole, with every component's physics and then the simulation's
// step and reports, before the next one begins. Frames follow after the last step, and late frames
// after all frames.
TEST(Lifecycle, FrameRunsStartsFixedStepsFramesAndLateFramesInCreationOrder) {
    World world;
    CallLog log;
    LoggingSimulation simulation(log);
    world.AddSimulation(simulation);
    FrameTimes times;
    // Differs from the 0.02 expected in physics below, so handing the wrong delta to either pass
    // would show.
    times.delta = 0.05F;
    world.SetFrameTimes(times);
    Node& first = world.CreateRoot("First");
    Node& second = world.CreateRoot("Second");
    // Creation order, not node order: C belongs to the first node but was made last.
    Probe& a = first.AddComponent<Probe>(log, "A");
    second.AddComponent<Probe>(log, "B");
    first.AddComponent<Probe>(log, "C");
    // Drops the create and activate entries so that the next list begins with the starts.
    log.clear();

    world.RunFrame(2);
    EXPECT_THAT(log, ElementsAre("A:start", "B:start", "C:start",                                   //
                                 "A:physics", "B:physics", "C:physics", "sim:step", "sim:reports",  //
                                 "A:physics", "B:physics", "C:physics", "sim:step", "sim:reports",  //
                                 "A:frame", "B:frame", "C:frame", "A:late", "B:late", "C:late"));
    EXPECT_FLOAT_EQ(a.lastPhysicsDt, 0.02F);
    EXPECT_FLOAT_EQ(a.lastFrameDt, 0.05F);

    log.clear();
    // With no fixed steps the simulation is not stepped either, and the starts are not repeated.
    world.RunFrame(0);
    EXPECT_THAT(log, ElementsAre("A:frame", "B:frame", "C:frame", "A:late", "B:late", "C:late"));
}

// World.h: a component created during a pass is first called in the next pass, after its OnStart.
TEST(Lifecycle, ComponentCreatedDuringAPassIsFirstCalledInTheNextPass) {
    // One pass in which a new component is made, with enough steps and frames for a following pass
    // to reach it.
    struct Case {
        const char* pass;
        int fixedSteps;
        int frames;
        Calls expected;  // the new component's call-ins after `frames` frames
    };
    // Two fixed steps let the second physics pass reach a component made in the first. One made in
    // the frame pass misses that pass and gets its start before late. One made in late has no pass
    // left in its frame, so that case needs a second frame.
    const Case cases[] = {
        {"physics", 2, 1, {"create", "activate", "start", "physics", "frame", "late"}},
        {"frame", 1, 1, {"create", "activate", "start", "late"}},
        {"late", 1, 2, {"create", "activate", "start", "physics", "frame", "late"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pass);
        World world;
        CallLog log;
        Node& node = world.CreateRoot("Maker");
        Probe& maker = node.AddComponent<Probe>(log, "M");
        world.RunFrame(0);
        // Without this flag the maker would add another N at each matching call-in, for example
        // two in the physics case with its two steps.
        bool made = false;
        maker.act = [&](std::string_view callIn) {
            if (callIn == c.pass && !made) {
                made = true;
                node.AddComponent<Probe>(log, "N");
            }
        };
        for (int frame = 0; frame < c.frames; ++frame) {
            world.RunFrame(c.fixedSteps);
        }
        EXPECT_EQ(CallsOf(log, "N"), c.expected);
    }
}

TEST(Lifecycle, NodeDestroyedDuringAPassStaysUntilTheFrameEndsThenDeactivatesAndGoes) {
    World world;
    CallLog log;
    Node& a = world.CreateRoot("A");
    Node& b = world.CreateRoot("B");
    // A was created before B and BC, so it runs first in each pass and its request comes before
    // their turn.
    Probe& killer = a.AddComponent<Probe>(log, "A");
    b.AddComponent<Probe>(log, "B");
    world.CreateChild(b, "Child").AddComponent<Probe>(log, "BC");
    world.RunFrame(0);
    log.clear();

    bool asked = false;
    bool thereInLateFrame = false;
    killer.act = [&](std::string_view callIn) {
        if (callIn == "frame" && !asked) {
            asked = true;
            world.Destroy(b);
        } else if (callIn == "late") {
            // Asks by path in the late pass of the same frame, when the destroy has already been
            // requested.
            thereInLateFrame = world.FindPath("B/Child") != nullptr;
        }
    };
    world.RunFrame(0);
    EXPECT_TRUE(thereInLateFrame);
    // B and BC still get their frame and late calls after A's request; their deactivates come
    // last, parent before child.
    EXPECT_THAT(log, ElementsAre("A:frame", "B:frame", "BC:frame", "A:late", "B:late", "BC:late",
                                 "B:deactivate", "BC:deactivate"));
    // The reference b must not be used from here on, so the test looks the node up by path.
    EXPECT_EQ(world.FindPath("B"), nullptr);
    ASSERT_EQ(world.GetRoots().size(), 1U);

    log.clear();
    // One fixed step makes physics, frame and late all run, and none of them may still reach B or
    // BC.
    world.RunFrame(1);
    EXPECT_THAT(log, ElementsAre("A:physics", "A:frame", "A:late"));
}

TEST(Lifecycle, NodeDestroyedAtOnceDuringAPassIsSkippedFromThen) {
    World world;
    CallLog log;
    Node& a = world.CreateRoot("A");
    Node& b = world.CreateRoot("B");
    Probe& killer = a.AddComponent<Probe>(log, "A");
    b.AddComponent<Probe>(log, "B");
    world.CreateChild(b, "Child").AddComponent<Probe>(log, "BC");
    // C comes after the removed pair in creation order, which shows that the pass carries on
    // correctly past the gap they leave.
    world.CreateRoot("C").AddComponent<Probe>(log, "C");
    world.RunFrame(0);
    log.clear();

    bool done = false;
    killer.act = [&](std::string_view callIn) {
        if (callIn == "frame" && !done) {
            // Set before the call, as b is gone afterwards and must not be passed to the world
            // again.
            done = true;
            world.DestroyImmediate(b);
        }
    };
    world.RunFrame(0);
    // Both deactivates fall inside A's frame call. B and BC lose the frame call they were still
    // waiting for, while C keeps its own.
    EXPECT_THAT(log, ElementsAre("A:frame", "B:deactivate", "BC:deactivate", "C:frame", "A:late", "C:late"));
    EXPECT_EQ(world.FindPath("B"), nullptr);
}

// Run under the sanitizers: a node freed twice, or a queue entry outliving its node, shows up here.
TEST(Lifecycle, ParentAndChildDestroyedInTheSameFrameGoOnce) {
    struct Family {
        World world;
        Node& keep = world.CreateRoot("Keep");
        Node& parent = world.CreateRoot("Parent");
        Node& child = world.CreateChild(parent, "Child");
    };
    struct Case {
        const char* name;
        std::function<void(Family&)> ask;
    };
    // The orders in which two requests can overlap. In the third case the parent takes the child
    // with it while the child's own request is still waiting.
    const Case cases[] = {
        {"parent then child",
         [](Family& f) {
             f.world.Destroy(f.parent);
             f.world.Destroy(f.child);
         }},
        {"child then parent",
         [](Family& f) {
             f.world.Destroy(f.child);
             f.world.Destroy(f.parent);
         }},
        {"child queued, parent at once",
         [](Family& f) {
             f.world.Destroy(f.child);
             f.world.DestroyImmediate(f.parent);
         }},
        {"child asked twice",
         [](Family& f) {
             f.world.Destroy(f.child);
             f.world.Destroy(f.child);
             f.world.Destroy(f.parent);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallLog log;
        Family family;
        family.parent.AddComponent<Probe>(log, "P");
        family.child.AddComponent<Probe>(log, "C");
        family.world.RunFrame(0);
        c.ask(family);
        // The first frame carries out what was queued; the second would trip over any request left
        // behind.
        family.world.RunFrame(0);
        family.world.RunFrame(0);

        // Stops the test here on a wrong count, because the next line calls front().
        ASSERT_EQ(family.world.GetRoots().size(), 1U);
        EXPECT_EQ(family.world.GetRoots().front().get(), &family.keep);
        // Counted over the whole log, so a second deactivate in any later frame would be found.
        EXPECT_EQ(std::count(log.begin(), log.end(), "P:deactivate"), 1);
        EXPECT_EQ(std::count(log.begin(), log.end(), "C:deactivate"), 1);
    }
}

// A component that tidies up its node's children as it goes is a common pattern (a spawner clearing its
// spawns). The child is freed with its parent while the request for it still sits in the queue.
TEST(Lifecycle, DestroyAskedForFromOnDeactivateOfANodeBeingDestroyedIsSafe) {
    World world;
    CallLog log;
    Node& parent = world.CreateRoot("Parent");
    Node& child = world.CreateChild(parent, "Child");
    Probe& tidy = parent.AddComponent<Probe>(log, "P");
    child.AddComponent<Probe>(log, "C");
    // This runs while the parent is already being destroyed, so the request names a child that is
    // about to go with it.
    tidy.act = [&](std::string_view callIn) {
        if (callIn == "deactivate") {
            world.Destroy(child);
        }
    };
    world.Destroy(parent);
    world.RunFrame(0);
    EXPECT_TRUE(world.GetRoots().empty());
    // Deactivate must be the child's last entry: nothing reaches it once it has gone.
    EXPECT_EQ(CallsOf(log, "C").back(), "deactivate");
}

TEST(Lifecycle, HeldRootGetsNoCallInsUntilReleased) {
    World world;
    CallLog log;
    // The third argument creates the root held: it counts as inactive although nobody switched it
    // off.
    Node& root = world.CreateRoot("Held", "Scene", true);
    root.AddComponent<Probe>(log, "R");
    world.CreateChild(root, "Child").AddComponent<Probe>(log, "C");
    Node& off = world.CreateChild(root, "Off");
    // Off has its own inactive flag, so releasing the root must not wake it. O is missing from all
    // the lists below.
    off.SetActive(false);
    off.AddComponent<Probe>(log, "O");
    world.RunFrame(1);
    EXPECT_THAT(log, IsEmpty());
    EXPECT_FALSE(root.IsActiveInHierarchy());

    world.Release(root);
    // The second release must change nothing; the list below has each create and activate once.
    world.Release(root);
    EXPECT_THAT(log, ElementsAre("R:create", "R:activate", "C:create", "C:activate"));
    log.clear();
    world.RunFrame(0);
    EXPECT_THAT(log, ElementsAre("R:start", "C:start", "R:frame", "C:frame", "R:late", "C:late"));
}

}  // namespace
}  // namespace engine::test
