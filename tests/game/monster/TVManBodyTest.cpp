// The TV man's body as the content builds it: every part the monster, the scream and the cutscenes
// reach by path is there with its component, each trigger of the body's animator reaches its pose, the
// face's emotion clips each show their own picture, and the scream poses carry the camera points with
// the head.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "engine/animation/AnimationLibrary.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Template.h"
#include "tests/support/SessionFixture.h"

namespace {

using testing_support::SessionFixture;

constexpr double kDt = 0.02;

// The figures of the building that are copies of the TV man, by path from their scene's roots.
const char* const kPlacedFigures[] = {"World/TaskObjects/FirstCutscene/TVManAppearance/TVMan",
                                      "Story/TVManScene/WaltToPC/SlapPC/TVMan"};

// The pictures the face shows, one node each under Head/Screen/Emotions.
const char* const kFaces[] = {"Idle", "Attention", "Chase", "ChaseStatic", "ChaseEnd", "Stun"};

class TVManBody : public ::testing::Test {
protected:
    void SetUp() override {
        session.Load();
        session.Frames(1, kDt);
    }

    // A fresh copy of the body standing at the origin of the world.
    engine::Node& NewBody() {
        auto body = session.World().FindTemplate("monster/TVMan");
        EXPECT_TRUE(body) << "no template monster/TVMan";
        engine::Node& copy = body->Instantiate(session.World(), nullptr);
        copy.SetWorldPosition(glm::vec3(0.0F, -50.0F, 0.0F));
        return copy;
    }

    std::shared_ptr<const engine::AnimationClip> Clip(const std::string& name) {
        return session.World().GetServices().animations->Get(name, "the TV man's test");
    }

    // Fails for every track of the clip that names no node below `root`: such a track is skipped
    // without a word when the clip plays.
    void ExpectEveryTrackFindsItsNode(const std::string& clipName, engine::Node& root) {
        auto clip = Clip(clipName);
        ASSERT_TRUE(clip) << "no clip " << clipName;
        for (const engine::AnimationTrack& track : clip->tracks) {
            EXPECT_TRUE(track.path.empty() || root.Find(track.path) != nullptr)
                << clipName << " moves '" << track.path << "', which " << root.GetName() << " lacks";
        }
    }

    // The body's own placement turns the world into its frame: how far in front of it and how high.
    static glm::vec3 InBody(const engine::Node& body, const engine::Node& part) {
        return glm::inverse(body.GetWorldRotation()) * (part.GetWorldPosition() - body.GetWorldPosition());
    }

    // The faces shown under the screen now.
    static std::vector<std::string> ShownFaces(engine::Node& screen) {
        std::vector<std::string> shown;
        for (const char* face : kFaces) {
            engine::Node* node = screen.Find(std::string("Emotions/") + face);
            if (node != nullptr && node->IsActiveInHierarchy()) {
                shown.emplace_back(face);
            }
        }
        return shown;
    }

    SessionFixture session;
};

// What the monster, the scream and the story reach inside every copy of the body.
void ExpectTheContractsParts(engine::Node& body) {
    SCOPED_TRACE(body.GetPath());
    EXPECT_NE(body.GetComponent<engine::Animator>(), nullptr);
    engine::Node* screen = body.Find("Head/Screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->GetComponent<engine::SpriteRenderer>(), nullptr);
    EXPECT_NE(screen->GetComponent<engine::ClipPlayer>(), nullptr);
    EXPECT_NE(body.Find("Head/StandScream"), nullptr);
    EXPECT_NE(body.Find("Head/CrouchScream"), nullptr);
    engine::Node* sparks = body.Find("StunParticles");
    ASSERT_NE(sparks, nullptr);
    EXPECT_NE(sparks->GetComponent<engine::ParticleEffect>(), nullptr);
    for (const char* face : kFaces) {
        engine::Node* node = screen->Find(std::string("Emotions/") + face);
        ASSERT_NE(node, nullptr) << face;
        const auto* picture = node->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(picture, nullptr) << face;
        EXPECT_EQ(picture->sprite.rfind("monster/", 0), 0U) << face << " shows " << picture->sprite;
    }
}

TEST_F(TVManBody, EveryCopyHasThePartsTheMonsterTheScreamAndTheStoryReach) {
    ExpectTheContractsParts(NewBody());
    for (const char* path : kPlacedFigures) {
        engine::Node* figure = session.World().FindPath(path);
        ASSERT_NE(figure, nullptr) << path;
        ExpectTheContractsParts(*figure);
    }
    // The monster's own body, once the monster stands in the building with one.
    if (engine::Node* monsterBody = session.World().FindPath("Monster/Body")) {
        ExpectTheContractsParts(*monsterBody);
    }
}

TEST_F(TVManBody, EveryClipOfTheBodyAndTheFaceMovesOnlyPartsThatExist) {
    engine::Node& body = NewBody();
    const auto& animator = *body.GetComponent<engine::Animator>();
    for (const engine::AnimatorState& state : animator.states) {
        ExpectEveryTrackFindsItsNode(state.clip, body);
    }
    for (const char* clip : {"tvManAppear", "waltToPC", "slapPC"}) {
        ExpectEveryTrackFindsItsNode(clip, body);
    }
    engine::Node& screen = *body.Find("Head/Screen");
    for (const char* clip : {"idleMonsterEmotion", "attentionMonsterEmotion", "chaseMonsterEmotion",
                             "chaseEndMonsterEmotion", "stunMonsterEmotion"}) {
        ExpectEveryTrackFindsItsNode(clip, screen);
    }
}

struct TriggerCase {
    const char* trigger;
    bool loops;      // walk, search and stun go on until the monster changes its mind
    bool faceShown;  // the scream hides the emotion so that its own pictures flicker on the screen
};

void PrintTo(const TriggerCase& c, std::ostream* out) {
    *out << c.trigger;
}

class TVManTrigger : public TVManBody, public ::testing::WithParamInterface<TriggerCase> {};

// Each trigger leaves the standing pose for its own state, from any state the monster may be in.
TEST_P(TVManTrigger, ReachesItsStateFromEveryOther) {
    const TriggerCase& c = GetParam();
    for (const char* before : {"", "Walk", "Search", "Stun", "Scream", "ScreamCrawl"}) {
        SCOPED_TRACE(std::string("from ") + (*before == 0 ? "the start" : before));
        engine::Node& body = NewBody();
        auto& animator = *body.GetComponent<engine::Animator>();
        if (*before != 0) {
            animator.SetTrigger(before);
            session.Frames(3, kDt);
        }
        animator.SetTrigger(c.trigger);
        session.Frames(3, kDt);
        EXPECT_EQ(animator.GetCurrentState(), c.trigger);
        const engine::AnimatorState* state = nullptr;
        for (const engine::AnimatorState& s : animator.states) {
            state = s.name == c.trigger ? &s : state;
        }
        ASSERT_NE(state, nullptr);
        auto clip = Clip(state->clip);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->loop, c.loops);
        EXPECT_EQ(body.Find("Head/Screen/Emotions")->IsActiveInHierarchy(), c.faceShown);
        session.World().DestroyImmediate(body);
    }
}

INSTANTIATE_TEST_SUITE_P(Body, TVManTrigger,
                         ::testing::Values(TriggerCase{"Walk", true, true}, TriggerCase{"Search", true, true},
                                           TriggerCase{"Stun", true, true},
                                           TriggerCase{"Scream", false, false},
                                           TriggerCase{"ScreamCrawl", false, false}),
                         [](const ::testing::TestParamInfo<TriggerCase>& row) { return row.param.trigger; });

// The walk moves the legs: a stride that left both feet where they stood would slide over the floor.
TEST_F(TVManBody, WalkSwingsTheLegsInTurnAndSearchTurnsTheHead) {
    engine::Node& body = NewBody();
    auto& animator = *body.GetComponent<engine::Animator>();
    animator.SetTrigger("Walk");
    session.Frames(2, kDt);
    engine::Node& left = *body.Find("Hips/LegLeft/KneeLeft/Foot");
    engine::Node& right = *body.Find("Hips/LegRight/KneeRight/Foot");
    float leftAhead = 0.0F;
    float rightAhead = 0.0F;
    for (int frame = 0; frame < 50; ++frame) {
        session.Frames(1, kDt);
        const float ahead = InBody(body, left).z - InBody(body, right).z;
        leftAhead = std::max(leftAhead, ahead);
        rightAhead = std::max(rightAhead, -ahead);
    }
    EXPECT_GT(leftAhead, 0.4F);
    EXPECT_GT(rightAhead, 0.4F);

    animator.SetTrigger("Search");
    session.Frames(2, kDt);
    engine::Node& head = *body.Find("Head");
    float leftmost = 0.0F;
    float rightmost = 0.0F;
    for (int frame = 0; frame < 200; ++frame) {
        session.Frames(1, kDt);
        const glm::vec3 facing = glm::inverse(body.GetWorldRotation()) * head.Forward();
        leftmost = std::min(leftmost, facing.x);
        rightmost = std::max(rightmost, facing.x);
    }
    EXPECT_LT(leftmost, -0.5F) << "the head never looks to one side";
    EXPECT_GT(rightmost, 0.5F) << "the head never looks to the other";
}

struct ScreamCase {
    const char* trigger;
    const char* point;
    float lowest;  // how high the point may be at most, above the floor, once the pose is reached
    float highest;
};

void PrintTo(const ScreamCase& c, std::ostream* out) {
    *out << c.trigger;
}

class TVManScream : public TVManBody, public ::testing::WithParamInterface<ScreamCase> {};

// The camera ends at the scream point: it must come toward the victim with the head, at the height
// of a standing or a crouching player's eyes, and look back at the face.
TEST_P(TVManScream, PointComesForwardWithTheHeadAndLooksAtTheFace) {
    const ScreamCase& c = GetParam();
    engine::Node& body = NewBody();
    engine::Node& point = *body.Find(std::string("Head/") + c.point);
    engine::Node& screen = *body.Find("Head/Screen");
    const glm::vec3 atRest = InBody(body, point);
    body.GetComponent<engine::Animator>()->SetTrigger(c.trigger);
    session.Frames(150, kDt);
    const glm::vec3 posed = InBody(body, point);
    EXPECT_GT(posed.z, atRest.z + 0.2F) << "the point stays where the standing head was";
    EXPECT_GE(posed.y, c.lowest);
    EXPECT_LE(posed.y, c.highest);
    const glm::vec3 toFace = glm::normalize(screen.GetWorldPosition() - point.GetWorldPosition());
    EXPECT_GT(glm::dot(point.Forward(), toFace), 0.9F) << "the camera would not look at the face";
    const float distance = glm::length(screen.GetWorldPosition() - point.GetWorldPosition());
    EXPECT_GT(distance, 0.3F) << "the camera would be inside the set";
    EXPECT_LT(distance, 1.0F) << "the face would be too far away to fill the view";
}

INSTANTIATE_TEST_SUITE_P(Body, TVManScream,
                         ::testing::Values(ScreamCase{"Scream", "StandScream", 1.5F, 2.3F},
                                           ScreamCase{"ScreamCrawl", "CrouchScream", 0.6F, 1.3F}),
                         [](const ::testing::TestParamInfo<ScreamCase>& row) { return row.param.trigger; });

// The scream snaps the camera onto the point 0.4 s in, with the body's clip at the jumpscare's half
// speed, and keeps it there: from then on the face must stay whole in the player's view (60 degrees
// high, a wide screen) while the TV man trembles, until the static has drowned it at 2.6 s.
TEST_P(TVManScream, TheFaceStaysWholeInTheViewOnceTheCameraHasSnapped) {
    const ScreamCase& c = GetParam();
    engine::Node& body = NewBody();
    auto& animator = *body.GetComponent<engine::Animator>();
    animator.SetSpeed(0.5F);
    animator.SetTrigger(c.trigger);
    const int snapFrames = static_cast<int>(std::lround(0.4 / kDt));
    session.Frames(snapFrames, kDt);
    const engine::Node& point = *body.Find(std::string("Head/") + c.point);
    const glm::vec3 eye = point.GetWorldPosition();
    const glm::quat view = point.GetWorldRotation();
    const engine::Node& glass = *body.Find("Head/Glass");
    const float tanHalfHigh = std::tan(glm::radians(30.0F));
    const float tanHalfWide = tanHalfHigh * 16.0F / 9.0F;
    float worst = 0.0F;  // how far out of the view a corner got, as a share of the view's half-width
    for (int frame = snapFrames; frame <= static_cast<int>(std::lround(2.6 / kDt)); ++frame) {
        for (const glm::vec2 corner :
             {glm::vec2(-1, -1), glm::vec2(-1, 1), glm::vec2(1, -1), glm::vec2(1, 1)}) {
            const glm::vec3 local(corner.x * 0.5F, corner.y * 0.5F, 0.0F);
            const glm::vec3 world =
                glass.GetWorldPosition() + glass.GetWorldRotation() * (local * glass.GetLocalScale());
            const glm::vec3 seen = glm::inverse(view) * (world - eye);
            ASSERT_GT(seen.z, 0.05F) << "the face came through the camera at " << frame * kDt << " s";
            worst = std::max(
                {worst, std::abs(seen.x) / seen.z / tanHalfWide, std::abs(seen.y) / seen.z / tanHalfHigh});
        }
        session.Frames(1, kDt);
    }
    EXPECT_LT(worst, 1.0F) << "a corner of the face left the view";
}

struct EmotionCase {
    const char* clip;
    const char* face;
};

void PrintTo(const EmotionCase& c, std::ostream* out) {
    *out << c.clip;
}

class TVManFace : public TVManBody, public ::testing::WithParamInterface<EmotionCase> {};

// Whatever the face showed before, the emotion's clip shows its own picture and that one alone.
TEST_P(TVManFace, EmotionClipShowsItsPictureAlone) {
    const EmotionCase& c = GetParam();
    engine::Node& body = NewBody();
    engine::Node& screen = *body.Find("Head/Screen");
    auto& face = *screen.GetComponent<engine::ClipPlayer>();
    for (const char* before : {"stunMonsterEmotion", "chaseMonsterEmotion", "idleMonsterEmotion"}) {
        SCOPED_TRACE(std::string("after ") + before);
        ASSERT_TRUE(face.Play(before));
        session.Frames(5, kDt);
        ASSERT_TRUE(face.Play(c.clip));
        session.Frames(1, kDt);
        EXPECT_EQ(ShownFaces(screen), std::vector<std::string>{c.face});
    }
}

INSTANTIATE_TEST_SUITE_P(Body, TVManFace,
                         ::testing::Values(EmotionCase{"idleMonsterEmotion", "Idle"},
                                           EmotionCase{"attentionMonsterEmotion", "Attention"},
                                           EmotionCase{"chaseMonsterEmotion", "Chase"},
                                           EmotionCase{"chaseEndMonsterEmotion", "ChaseEnd"},
                                           EmotionCase{"stunMonsterEmotion", "Stun"}),
                         [](const ::testing::TestParamInfo<EmotionCase>& row) { return row.param.face; });

// The chase face is never still: it keeps breaking into static, and always shows one picture.
TEST_F(TVManBody, ChaseFaceFlickersBetweenItsPictureAndStatic) {
    engine::Node& body = NewBody();
    engine::Node& screen = *body.Find("Head/Screen");
    ASSERT_TRUE(screen.GetComponent<engine::ClipPlayer>()->Play("chaseMonsterEmotion"));
    int withStatic = 0;
    int plain = 0;
    for (int frame = 0; frame < 150; ++frame) {
        session.Frames(1, kDt);
        const std::vector<std::string> shown = ShownFaces(screen);
        ASSERT_EQ(shown.size(), 1U) << "frame " << frame;
        withStatic += shown[0] == "ChaseStatic" ? 1 : 0;
        plain += shown[0] == "Chase" ? 1 : 0;
    }
    EXPECT_GT(withStatic, 10);
    EXPECT_GT(plain, withStatic);
}

}  // namespace
