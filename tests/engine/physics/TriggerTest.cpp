/*
 * Checks which trigger events are reported, to whom and in what order. Components append to a
 * shared log as they are called, so comparing it with an expected list checks the order as well as
 * the content. In each step a Pusher first moves its node, then the simulations step and the
 * reports go out, here with the volume's side heard before the visitor's. Volumes report bodies
 * and character capsules, not fixed colliders or other resting triggers.
 */
#include <algorithm>

#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::test {
namespace {

// Moves its node by a fixed offset each physics step (before the simulation runs).
class Pusher final : public Component {
public:
    Pusher(glm::vec3 offset, std::vector<std::string>& log) : offset_(offset), log_(log) {}
    void OnPhysicsStep(float) override {
        // The offset is added to wherever the node is now, so a test can move the node between
        // frames and the next step carries on from there.
        GetNode().SetLocalPosition(GetNode().GetLocalPosition() + offset_);
        log_.push_back("step");
    }

private:
    glm::vec3 offset_;
    std::vector<std::string>& log_;
};

// Another simulation stepped after the physics one, to see that reports wait for every step.
class Marker final : public Simulation {
public:
    explicit Marker(std::vector<std::string>& log) : log_(log) {}
    void Step(float) override { log_.push_back("simulated"); }
    void DispatchReports() override {}

private:
    std::vector<std::string>& log_;
};

class TriggerTest : public PhysicsFixture {
protected:
    // A kinematic box 0.5 across moved by `offset` every step from `start`.
    Node& AddMover(std::string name, const glm::vec3& start, const glm::vec3& offset) {
        Node& node = AddNode(std::move(name), start);
        AddBoxTo(node, glm::vec3(0.5F));
        // Kinematic, so the body goes where the Pusher puts its node, and neither gravity nor
        // collisions alter the path.
        node.AddComponent<RigidBody>().SetKinematic(true);
        node.AddComponent<Pusher>(offset, log);
        node.AddComponent<Recorder>(log);
        return node;
    }
    Node& AddZone(std::string name, const glm::vec3& position, const glm::vec3& size) {
        BoxCollider& box = AddBox(std::move(name), position, size, "Default", true, "TaskZone");
        box.GetNode().AddComponent<Recorder>(log);
        return box.GetNode();
    }
    // Drops the lines equal to noise and keeps the rest in order. The tests use it to leave out
    // the "step" line that a Pusher writes each step.
    std::vector<std::string> Without(const std::string& noise) const {
        std::vector<std::string> kept;
        std::copy_if(log.begin(), log.end(), std::back_inserter(kept),
                     [&noise](const std::string& line) { return line != noise; });
        return kept;
    }

    std::vector<std::string> log;
};

TEST_F(TriggerTest, EnterStayExitReachBothSidesAfterEveryStepHasRun) {
    Marker marker(log);
    // The fixture's constructor has already added the physics, so the marker steps after it.
    world.AddSimulation(marker);
    AddZone("Zone", glm::vec3(0.0F), {2.0F, 2.0F, 2.0F});
    // From x = -2.5 in steps of 1: the mover overlaps the zone at -0.5 and 0.5 (steps 2 and 3).
    AddMover("Mover", {-2.5F, 0.0F, 0.0F}, {1.0F, 0.0F, 0.0F});
    // At x = -1.5 the mover's front face is at -1.25, short of the zone's edge at -1. At x = 1.5
    // its back face is at 1.25, past the edge at 1.
    RunSteps(5);
    // The marker is a local and is destroyed before the fixture's world, so the world has to let
    // go of it first.
    world.RemoveSimulation(marker);
    const std::vector<std::string> expected = {
        "step", "simulated",                                          // x = -1.5
        "step", "simulated", "Zone enter Mover", "Mover enter Zone",  // x = -0.5
        "step", "simulated", "Zone stay Mover",  "Mover stay Zone",   // x = 0.5
        "step", "simulated", "Zone exit Mover",  "Mover exit Zone",   // x = 1.5
        "step", "simulated",                                          // x = 2.5
    };
    EXPECT_EQ(log, expected);
}

TEST_F(TriggerTest, LeavingOneVolumeIsReportedBeforeEnteringTheNext) {
    AddZone("First", glm::vec3(0.0F), glm::vec3(1.0F));
    AddZone("Second", {2.0F, 0.0F, 0.0F}, glm::vec3(1.0F));
    AddMover("Mover", glm::vec3(0.0F), {2.0F, 0.0F, 0.0F});
    RunSteps(1);  // into the second volume straight from the first
    log.clear();
    Node& mover = *world.FindPath("Mover");
    // The Pusher adds 2 before the simulation runs, so the mover is tested at x = 0, the centre of
    // First.
    mover.SetLocalPosition({-2.0F, 0.0F, 0.0F});  // back into the first on the next step
    RunSteps(1);
    // First was created before Second, yet the exit from Second comes first: exits go ahead of
    // enters whatever the order of creation.
    EXPECT_EQ(Without("step"), (std::vector<std::string>{"Second exit Mover", "Mover exit Second",
                                                         "First enter Mover", "Mover enter First"}));
}

TEST_F(TriggerTest, LevelPiecesAndRestingTriggersAreNotReported) {
    AddZone("Zone", glm::vec3(0.0F), glm::vec3(4.0F));
    AddBox("Wall", glm::vec3(0.0F), glm::vec3(1.0F));
    AddBox("Sensor", glm::vec3(0.0F), glm::vec3(1.0F), "Default", true);
    // All three colliders overlap at the origin, but none has a body, so the zone's Recorder must
    // hear nothing.
    RunSteps(3);
    EXPECT_TRUE(log.empty());
}

TEST_F(TriggerTest, CapsulesAndBodiesAreReportedWithTheirTags) {
    AddFloor();
    AddZone("Zone", {0.0F, 1.0F, 3.0F}, {2.0F, 2.0F, 2.0F});
    CharacterCapsule& capsule = AddCapsule({0.0F, 0.0F, 0.0F});
    capsule.GetNode().AddComponent<Recorder>(log);
    std::string seenTag;
    struct TagReader final : Component {
        explicit TagReader(std::string& tag) : tag_(tag) {}
        void OnTriggerEnter(const ContactInfo& contact) override { tag_ = contact.other->GetTag(); }
        std::string& tag_;
    };
    capsule.GetNode().AddComponent<TagReader>(seenTag);
    // Each pass moves 0.08 forward and presses 0.04 down onto the floor. The zone's near face is
    // at z = 2, and 50 passes could cover 4, so the limit only ends the loop if no report comes.
    for (int i = 0; i < 50 && log.empty(); ++i) {
        capsule.Move({0.0F, -0.04F, 0.08F}, kStep);
        RunSteps(1);
    }
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "Zone enter Player");
    // The reader sits on the capsule, so the tag it sees is that of the zone.
    EXPECT_EQ(seenTag, "TaskZone");

    // The crate starts at height 4, clear of the zone's top at 2, and has to fall in.
    RigidBody& crate = AddCrate("Crate", {0.0F, 4.0F, 3.0F}, glm::vec3(0.3F));
    crate.GetNode().AddComponent<Recorder>(log);
    log.clear();
    RunSteps(60);
    // The log is searched rather than compared whole, because stay lines and contacts are recorded
    // in it too.
    EXPECT_NE(std::find(log.begin(), log.end(), "Zone enter Crate"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "Crate enter Zone"), log.end());
}

TEST_F(TriggerTest, SwitchingAVolumeOffForgetsItsOverlapsWithoutExit) {
    Node& zone = AddZone("Zone", glm::vec3(0.0F), glm::vec3(2.0F));
    // With a zero offset the mover stays inside the zone throughout, so only the switch can start
    // or end the overlap.
    AddMover("Mover", glm::vec3(0.0F), glm::vec3(0.0F));
    RunSteps(2);
    auto& box = *zone.GetComponent<BoxCollider>();
    box.SetEnabled(false);
    // Cleared after the switch, so an exit or stay reported from here on would show up below.
    log.clear();
    RunSteps(2);
    EXPECT_TRUE(Without("step").empty());
    box.SetEnabled(true);
    RunSteps(1);
    // The mover never left, but its overlap was forgotten, so it counts as entering anew.
    EXPECT_EQ(Without("step"), (std::vector<std::string>{"Zone enter Mover", "Mover enter Zone"}));
}

// Destroys whatever enters its volume, at once or at the end of the frame.
class Crusher final : public Component {
public:
    explicit Crusher(bool immediate) : immediate_(immediate) {}
    void OnTriggerEnter(const ContactInfo& contact) override {
        ++entries;
        if (immediate_) {
            // The other node is gone when this returns, so contact.other must not be used after
            // it.
            GetWorld().DestroyImmediate(*contact.other);
        } else {
            GetWorld().Destroy(*contact.other);
        }
    }
    int entries = 0;

private:
    bool immediate_;
};

TEST_F(TriggerTest, AReportHandlerMayDestroyTheOtherSide) {
    for (const bool immediate : {true, false}) {
        SCOPED_TRACE(immediate ? "at once" : "at the end of the frame");
        PhysicsWorld localPhysics;
        World local;
        local.GetServices().physics = &localPhysics;
        local.AddSimulation(localPhysics);
        local.SetFrameTimes({kStep, kStep, kStep, 0.0, 0.0, 0});
        std::vector<std::string> heard;
        const auto zone = [&local, &heard](const char* name, float x) -> Node& {
            Node& node = local.CreateRoot(name);
            node.SetLocalPosition({x, 0.0F, 0.0F});
            AddBoxTo(node, glm::vec3(2.0F), true);
            node.AddComponent<Recorder>(heard);
            return node;
        };
        Crusher& crusher = zone("Crusher", -0.5F).AddComponent<Crusher>(immediate);
        zone("Witness", 0.5F);
        // Crusher covers x = -1.5 to 0.5 and Witness -0.5 to 1.5. The victim reaches from -0.25 to
        // 0.25, so it is inside both volumes from the first step.
        Node& victim = local.CreateRoot("Victim");
        AddBoxTo(victim, glm::vec3(0.5F));
        victim.AddComponent<RigidBody>().SetKinematic(true);
        victim.AddComponent<Recorder>(heard);
        // The victim is gone by the end of the first frame; the other two would show a second
        // entry, a stay or a late exit.
        for (int i = 0; i < 3; ++i) {
            local.RunFrame(1);
        }
        EXPECT_EQ(crusher.entries, 1);
        EXPECT_EQ(local.FindPath("Victim"), nullptr);
        if (immediate) {
            // Gone before anyone else heard of it.
            EXPECT_EQ(heard, (std::vector<std::string>{"Crusher enter Victim"}));
        } else {
            // Still there for the rest of the frame's reports; nothing after.
            EXPECT_EQ(heard, (std::vector<std::string>{"Crusher enter Victim", "Victim enter Crusher",
                                                       "Witness enter Victim", "Victim enter Witness"}));
        }
    }
}

}  // namespace
}  // namespace engine::test
