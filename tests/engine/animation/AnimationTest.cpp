// Animation clips and their players: keys sampled between, before and after, loops; faulty clip files
// named with their place; the animator's states, triggers, speed and follow-on states; the clip player;
// timelines of clips and switches.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/animation/Timeline.h"
#include "engine/core/Smoothing.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "tests/support/TestSupport.h"

namespace engine::test {
namespace {

// "bob": the child "Arm" rises 1 unit over 1 s and back, turning 90 degrees about x, looping.
// "wave": once, 0.5 s, the root moves to x 2 and "Light" goes off at 0.25 s.
const char* kBob = R"({"length": 2, "loop": true, "tracks": [
    {"path": "Arm", "property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 1, 0]], [2, [0, 0, 0]]]},
    {"path": "Arm", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [90, 0, 0]], [2, [0, 0, 0]]]}]})";
const char* kWave = R"({"length": 0.5, "tracks": [
    {"property": "position", "keys": [[0, [0, 0, 0]], [0.5, [2, 0, 0]]]},
    {"path": "Light", "property": "active", "keys": [[0, true], [0.25, false]]}]})";

// Gives each test its own clip folder, library and world, with a figure whose children "Arm" and
// "Light" bear the names the clip tracks use as paths.
class AnimationTest : public ::testing::Test {
protected:
    AnimationTest() : library(dir.Path()), root(world.CreateRoot("Figure")) {
        WriteText(dir.Path() / "bob.json", kBob);
        WriteText(dir.Path() / "wave.json", kWave);
        WriteText(
            dir.Path() / "monster/stun.json",
            R"({"length": 0.4, "tracks": [{"property": "scale", "keys": [[0, [1, 1, 1]], [0.4, [1, 0.5, 1]]]}]})");
        // The animators and clip players in these tests are handed no library of their own; this
        // is where they get their clips from.
        world.GetServices().animations = &library;
        world.CreateChild(root, "Arm");
        world.CreateChild(root, "Light");
    }
    // Runs that many frames of dt seconds each: at the default 0.02, 25 frames are half a second.
    // A dt of 0 runs frames in which no game time passes.
    void Frames(int count, float dt = 0.02F) {
        world.SetFrameTimes({dt, dt, 0.02F, 0.0, 0.0, 0});
        for (int i = 0; i < count; ++i) {
            world.RunFrame(0);
        }
    }
    Node& Arm() { return *root.Find("Arm"); }

    // Member order matters: the library is built from this folder's path and root from the world,
    // so each must be declared after what it needs.
    TempDir dir{"clips"};
    AnimationLibrary library;
    World world;
    Node& root;
};

TEST_F(AnimationTest, AClipIsSampledBetweenKeysAndLoopsOrHolds) {
    const auto bob = library.Get("bob", "test");
    ASSERT_NE(bob, nullptr);
    // Halfway between the keys at 0 and 1 s, so half of the 1 unit rise and half of the 90 degree
    // turn.
    bob->Sample(0.5F, root);
    EXPECT_NEAR(Arm().GetLocalPosition().y, 0.5F, 1e-5F);
    EXPECT_NEAR(EulerDegrees(Arm().GetLocalRotation()).x, 45.0F, 1e-3F);
    EXPECT_NEAR(bob->ClipTime(2.5F), 0.5F, 1e-5F);  // loops

    const auto wave = library.Get("wave", "test");
    ASSERT_NE(wave, nullptr);
    EXPECT_FLOAT_EQ(wave->ClipTime(3.0F), 0.5F);  // holds at the end
    // A time before the first key takes the first key's value, for the switch as well as for the
    // position.
    wave->Sample(-1.0F, root);
    EXPECT_EQ(root.GetLocalPosition(), glm::vec3(0.0F));
    EXPECT_TRUE(root.Find("Light")->IsActiveSelf());
    // 0.3 of 0.5 s is 60 percent of the way to x 2, which gives 1.2. The switch does not blend: it
    // holds each key until the next, so it has been off since 0.25 s.
    wave->Sample(0.3F, root);
    EXPECT_NEAR(root.GetLocalPosition().x, 1.2F, 1e-5F);
    EXPECT_FALSE(root.Find("Light")->IsActiveSelf());
    wave->Sample(9.0F, root);
    EXPECT_NEAR(root.GetLocalPosition().x, 2.0F, 1e-5F);
}

struct BadClip {
    const char* text;
    const char* place;
};

TEST_F(AnimationTest, AFaultyOrMissingClipIsNamedOnceWithItsPlaceAndPlaysNothing) {
    // Each text breaks one rule: JSON syntax, a known property, three numbers for a position, keys
    // in rising time, a length above zero, a number that fits. The second string must turn up in
    // the logged error.
    const BadClip cases[] = {
        {"{nope", "not valid JSON"},
        {R"({"tracks": [{"property": "colour", "keys": [[0, 1]]}]})", "tracks[0].property"},
        {R"({"tracks": [{"property": "position", "keys": [[0, [1, 2]]]}]})", "tracks[0].keys[0]"},
        {R"({"tracks": [{"property": "position", "keys": [[1, [0, 0, 0]], [0, [0, 0, 0]]]}]})",
         "tracks[0].keys[1]"},
        {R"({"length": 0, "tracks": []})", "length"},
        {R"({"tracks": [{"property": "position", "keys": [[0, [1e400, 0, 0]]]}]})",
         "/tracks/0/keys/0/1/0: the number 1e400 is too large"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        const std::string name = "bad" + std::to_string(i);
        WriteText(dir.Path() / (name + ".json"), cases[i].text);
        // A fresh capture for each case, so the count below belongs to this clip alone.
        LogCapture log;
        EXPECT_EQ(library.Get(name, "the test"), nullptr);
        // Asking again must fail quietly: the error count of 1 below covers both calls.
        EXPECT_EQ(library.Get(name, "the test"), nullptr);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("animations/" + name + ".json")) << log.AtLeast(LogLevel::Error)[0].text;
        EXPECT_TRUE(log.Contains(cases[i].place));
        EXPECT_TRUE(log.Contains("the test"));
    }
    LogCapture log;
    EXPECT_EQ(library.Get("../bob", "the test"), nullptr);  // outside the folder
    EXPECT_EQ(library.Get("missing", "the test"), nullptr);
    // Two different names were refused, so there is one error for each.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

// Builds an animator with four states and hands it to the node, which owns it from then on. The
// first state listed is the one it starts in. An empty "next" means no follow-on state, and an
// empty "from" lets the trigger work from whichever state is playing; only "Scream" is tied to
// one.
Animator& AddAnimator(Node& node) {
    auto animator = std::make_unique<Animator>();
    auto state = [](const char* name, const char* clip, const char* next) {
        AnimatorState s;
        s.name = name;
        s.clip = clip;
        s.next = next;
        return s;
    };
    auto transition = [](const char* trigger, const char* to, const char* from) {
        AnimatorTransition t;
        t.trigger = trigger;
        t.to = to;
        t.from = from;
        return t;
    };
    animator->states = {state("Walk", "bob", ""), state("Stun", "monster/stun", "Search"),
                        state("Search", "wave", ""), state("Scream", "wave", "")};
    animator->transitions = {transition("Walk", "Walk", ""), transition("Stun", "Stun", ""),
                             transition("Search", "Search", ""), transition("Scream", "Scream", "Walk")};
    return static_cast<Animator&>(node.AddComponent(std::move(animator)));
}

TEST_F(AnimationTest, TheAnimatorPlaysItsStatesMovesOnTriggersAndScalesTimeBySpeed) {
    Animator& animator = AddAnimator(root);
    EXPECT_EQ(animator.GetCurrentState(), "Walk");
    Frames(25);  // 0.5 s
    EXPECT_NEAR(Arm().GetLocalPosition().y, 0.5F, 1e-3F);
    animator.SetSpeed(2.0F);
    // 25 frames of 0.02 s at double speed add 1 s to the 0.5 s already played.
    Frames(25);                                            // 1 s more of the clip
    EXPECT_NEAR(Arm().GetLocalPosition().y, 0.5F, 1e-3F);  // at 1.5 s, on the way down

    // A stun plays once, then its follow-on state takes over.
    animator.SetSpeed(1.0F);
    animator.SetTrigger("Stun");
    Frames(1);
    EXPECT_EQ(animator.GetCurrentState(), "Stun");
    // With the frame above that makes 21 frames, 0.42 s, just past the stun's 0.4 s. The squashed
    // scale stays because the clip of "Search" has no scale track.
    Frames(20);
    EXPECT_NEAR(root.GetLocalScale().y, 0.5F, 1e-3F);
    EXPECT_EQ(animator.GetCurrentState(), "Search");

    // "Scream" only leaves "Walk": set in "Search" it waits until the monster walks again.
    animator.SetTrigger("Scream");
    Frames(5);
    EXPECT_EQ(animator.GetCurrentState(), "Search");
    // Set after "Scream", yet taken first, since "Scream" has no way out of "Search".
    animator.SetTrigger("Walk");
    Frames(1);
    EXPECT_EQ(animator.GetCurrentState(), "Walk");
    // The frame before made only one move, to "Walk"; the waiting "Scream" is taken in this one.
    Frames(1);
    EXPECT_EQ(animator.GetCurrentState(), "Scream");
    EXPECT_TRUE(animator.GetPendingTriggers().empty());
}

TEST_F(AnimationTest, ATriggerForTheStatePlayingNowKeepsItGoingWhereItIs) {
    // The monster says "Walk" again when a patrol becomes a chase: the stride goes on, no hitch.
    Animator& animator = AddAnimator(root);
    Frames(25);  // 0.5 s into the bob
    animator.SetTrigger("Walk");
    Frames(1);
    EXPECT_EQ(animator.GetCurrentState(), "Walk");
    // 0.5 s plus one frame of 0.02 s, at 1 unit a second; a restarted clip would leave the arm
    // near the bottom.
    EXPECT_NEAR(Arm().GetLocalPosition().y, 0.52F, 1e-3F) << "the clip started over";
    EXPECT_TRUE(animator.GetPendingTriggers().empty()) << "the trigger is taken, not left waiting";
    // Another state's trigger still moves on, and back to Walk starts its clip from the beginning.
    animator.SetTrigger("Search");
    Frames(1);
    EXPECT_EQ(animator.GetCurrentState(), "Search");
    animator.SetTrigger("Walk");
    Frames(1);
    // One frame into a fresh "bob": 0.02 s at 1 unit a second.
    EXPECT_NEAR(Arm().GetLocalPosition().y, 0.02F, 1e-3F);
}

TEST_F(AnimationTest, TheAnimatorStandsStillWhileGameTimeDoes) {
    AddAnimator(root);
    Frames(10);
    const float y = Arm().GetLocalPosition().y;
    Frames(50, 0.0F);
    // Compared exactly, without a tolerance: with no time passing, the same pose has to come out
    // each frame.
    EXPECT_EQ(Arm().GetLocalPosition().y, y);
}

TEST_F(AnimationTest, TheClipPlayerPlaysStopsAndEndsOnTheLastPose) {
    ClipPlayer& player = root.AddComponent<ClipPlayer>();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(player.Play("wave"));
    Frames(10);
    // 0.2 s of a 0.5 s move to x 2 gives 0.8.
    EXPECT_NEAR(root.GetLocalPosition().x, 0.8F, 1e-3F);
    // Stopping leaves the node in the pose it had reached, neither rewound nor moved to the end.
    player.Stop();
    Frames(10);
    EXPECT_NEAR(root.GetLocalPosition().x, 0.8F, 1e-3F);
    player.Play("wave");
    // 0.8 s in all, well past the clip's 0.5 s, so the player has stopped by itself on the last
    // key.
    Frames(40);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_NEAR(root.GetLocalPosition().x, 2.0F, 1e-3F);
    LogCapture log;
    EXPECT_FALSE(player.Play("missing"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(AnimationTest, ATimelinePlaysItsClipsFromTheirStartAndSwitchesInItsWindows) {
    auto timeline = std::make_unique<Timeline>();
    TimelineTrack walk;
    walk.target = "Arm";
    walk.clip = "wave";
    walk.start = 1.0F;
    TimelineTrack light;
    light.kind = "active";
    light.target = "Light";
    light.start = 0.5F;
    light.end = 1.2F;
    timeline->tracks = {walk, light};
    Timeline& played = static_cast<Timeline&>(root.AddComponent(std::move(timeline)));
    // The clip track sets no end, so until its clip is loaded only the light's end counts.
    // Afterwards the clip's end does: 1 + 0.5 = 1.5 s.
    EXPECT_FLOAT_EQ(played.GetLength(), 1.2F);  // clips are known once it plays
    played.Play();
    EXPECT_FLOAT_EQ(played.GetLength(), 1.5F);
    // No frame has run yet: Play itself already applies time 0, which lies before the light's
    // window.
    EXPECT_FALSE(root.Find("Light")->IsActiveSelf());
    Frames(30);  // 0.6 s
    EXPECT_TRUE(root.Find("Light")->IsActiveSelf());
    // Exactly zero, since the clip's track has not begun at 0.6 s.
    EXPECT_EQ(Arm().GetLocalPosition(), glm::vec3(0.0F));
    Frames(35);  // 1.3 s: 0.3 s into the clip
    EXPECT_NEAR(Arm().GetLocalPosition().x, 1.2F, 1e-3F);
    EXPECT_FALSE(root.Find("Light")->IsActiveSelf());
    EXPECT_TRUE(played.IsPlaying());
    // 90 frames in all would be 1.8 s; the time stops at the length, 1.5 s, with the arm left on
    // the clip's last pose.
    Frames(25);
    EXPECT_FALSE(played.IsPlaying());
    EXPECT_FLOAT_EQ(played.GetTime(), 1.5F);
    EXPECT_NEAR(Arm().GetLocalPosition().x, 2.0F, 1e-3F);
}

}  // namespace
}  // namespace engine::test
