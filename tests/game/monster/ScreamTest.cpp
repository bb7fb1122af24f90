// The scream on the real game: the view's glide onto the TV man's face and its snap, the flicker of the
// face's pictures, the static noise, the sounds, the crawling scream for a crouched player, a player at
// a code lock pulled out first, and the hand-over to the revive offer at 2.6 s.
#include "game/monster/Scream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/SoundEmitter.h"
#include "engine/render/CameraRig.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/Sounds.h"
#include "game/monster/Monster.h"
#include "game/player/Hands.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerInput.h"
#include "game/rendering/Postprocessing.h"
#include "game/ui/GameUI.h"
#include "game/ui/Tablet.h"
#include "game/ui/UI.h"
#include "game/world/Codelock.h"
#include "tests/game/core/TestContent.h"

namespace {

using game::Player;
using game::Scream;
using game_tests::Path;
using game_tests::TheGame;

// A binary fraction: the frames add up exactly, so each 0.2 s stretch ends on the 13th frame.
constexpr double kDt = 1.0 / 64.0;
// Each stretch of the sequence ends on the first frame at or past its time, and the next starts there.
constexpr double kLateBy = 0.05;
// Both Near overloads share this tolerance but in different units: a distance for points, and for
// rotations how far the quaternion dot product may fall short of 1.
constexpr float kNear = 1e-4F;

bool Near(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(a - b) < kNear;
}
bool Near(const glm::quat& a, const glm::quat& b) {
    return std::abs(glm::dot(a, b)) > 1.0F - kNear;
}

// One frame of the scream as the test saw it: the scream point before the frame (what the frame's glide
// reads), then the view and the rest after it.
struct Frame {
    double t = 0.0;  // seconds since DoScream, at the end of the frame
    glm::vec3 pointPosition{0.0F};
    glm::quat pointRotation{1.0F, 0.0F, 0.0F, 0.0F};
    glm::vec3 cameraPosition{0.0F};
    glm::quat cameraRotation{1.0F, 0.0F, 0.0F, 0.0F};
    int pictureChanges = 0;
    // The picture's address, kept just to tell one picture from the next. The frame does not own
    // it, and the tests compare it without reading through it.
    const void* sprite = nullptr;
    float noise = 0.0F;
    int state = 0;
    bool screamSounds = false;
    bool chasePaused = false;
    bool reviveOffered = false;
};

// How the player stands when caught, and what the scream does with it.
struct Posture {
    // Ends up in the name of the generated test as well, so it must be unique and hold only
    // letters, digits or underscores, as GoogleTest requires.
    const char* name;
    // Empty leaves the state the game itself has set by then.
    std::optional<Player::PlayerState> state;  // the move state written, if any
    bool crouchFirst;                          // crouched through the controller, then still
    // The expected outcome, not an input to the scream: it picks the point the test records and
    // the pose and eye height it checks.
    bool crouched;
};

// GoogleTest prints the parameter of a failing case through this; without it the struct would come
// out as raw bytes.
std::ostream& operator<<(std::ostream& out, const Posture& posture) {
    return out << posture.name;
}

// A new game on the real content with the TV man put right in front of the player, facing him.
class ScreamOnTheGame : public ::testing::Test {
protected:
    void SetUp() override {
        session.Load();
        // A fatal failure here ends SetUp and GoogleTest then skips the test's body, so the tests
        // may rely on a player and a monster being there.
        ASSERT_TRUE(game_tests::StartRun(session, false));
        session.Frames(5, kDt);
        engine::Node& body = player().GetNode();
        const glm::vec3 forward = body.GetWorldRotation() * glm::vec3(0.0F, 0.0F, 1.0F);
        const glm::vec3 up(0.0F, 1.0F, 0.0F);
        // He stands 1.4 units ahead and shares the player's rotation but for a half turn about the
        // vertical, which makes the two face each other.
        monster().GetNode().SetWorldPose(body.GetWorldPosition() + forward * 1.4F,
                                         body.GetWorldRotation() * glm::angleAxis(glm::pi<float>(), up));
        if (game::Sounds* sounds = game::Sounds::GetInstance()) {
            // The theme has to be on before the scream, or there would be nothing for it to pause
            // and the chasePaused checks would prove nothing.
            sounds->PlayChaseTheme(true);
        }
    }

    Player& player() { return *TheGame().GetPlayer(); }
    game::Monster& monster() { return *TheGame().GetMonster(); }
    Scream& scream() { return *Scream::GetInstance(); }
    engine::Animator& animator() { return *Path(session, "Monster/Body").GetComponent<engine::Animator>(); }
    // Only chooses which of the two points the test looks at. The scream picks its own, so a wrong
    // choice there shows up as a view that misses this point.
    engine::Node& point(bool crouched) {
        return Path(session, crouched ? "Monster/Body/Head/CrouchScream" : "Monster/Body/Head/StandScream");
    }
    float Noise() { return game::Postprocessing::GetInstance()->GetStaticNoiseAmount(); }

    // Screams at the player and records `seconds` of frames.
    // `beforeFrame` runs before each frame with the time since DoScream.
    std::vector<Frame> Run(double seconds, bool crouched,
                           const std::function<void(double)>& beforeFrame = {}) {
        // The pose the glide starts from, so it must be read before DoScream and with no frame in
        // between.
        base = player().GetCameraRoot()->GetWorldPosition();
        baseRotation = player().GetCameraRoot()->GetWorldRotation();
        scream().DoScream(animator(), player());
        std::vector<Frame> frames;
        double t = 0.0;
        // Records up to the first frame at or past the asked time: 0.1 s gives 7 frames, ending at
        // 0.109, while 1.0 s gives exactly 64.
        while (t < seconds) {
            if (beforeFrame) {
                // Comes before the point is read, so that a monster moved by the callback is
                // already in this frame's point, just as the glide will find it.
                beforeFrame(t);
            }
            Frame frame;
            frame.pointPosition = point(crouched).GetWorldPosition();
            frame.pointRotation = point(crouched).GetWorldRotation();
            session.Frames(1, kDt);
            t += kDt;
            frame.t = t;
            frame.cameraPosition = player().GetCameraRoot()->GetWorldPosition();
            frame.cameraRotation = player().GetCameraRoot()->GetWorldRotation();
            frame.pictureChanges = scream().GetPictureChanges();
            frame.sprite = scream().emotion->GetSprite().get();
            frame.noise = Noise();
            frame.state = scream().GetState();
            const game::Sounds& sounds = *game::Sounds::GetInstance();
            frame.screamSounds = sounds.scream->IsPlaying();
            frame.chasePaused = sounds.chaseTheme->IsPaused();
            // True only while the UI is in this one transition state, so a test that needs the
            // moment of the offer has to remember the first frame that shows it.
            frame.reviveOffered =
                game::UI::GetInstance()->GetTransitionState() == game::UI::kDarkeningForRevive;
            frames.push_back(frame);
        }
        return frames;
    }

    // The first frame at or after `t`.
    static const Frame& At(const std::vector<Frame>& frames, double t) {
        for (const Frame& frame : frames) {
            if (frame.t >= t - 1e-9) {
                return frame;
            }
        }
        return frames.back();
    }

    testing_support::SessionFixture session;
    // Written by Run; until then these hold just the defaults, so a test may compare against them
    // only after a run.
    glm::vec3 base{0.0F};
    glm::quat baseRotation{1.0F, 0.0F, 0.0F, 0.0F};
};

TEST_F(ScreamOnTheGame, TheViewGlidesAfterTheMovingPointUntilItSnapsOntoItAt04AndThenStaysPut) {
    // He lunges at the player while the view glides.
    const std::vector<Frame> frames = Run(1.0, false, [this](double t) {
        // The lunge stops with the glide. Each step is 0.01 along his own forward, which points at
        // the player.
        if (t < Scream::kGlideTime) {
            engine::Node& node = monster().GetNode();
            node.SetWorldPosition(node.GetWorldPosition() +
                                  node.GetWorldRotation() * glm::vec3(0.0F, 0.0F, 0.01F));
        }
    });
    // The first half of the glide (eased in) ends half way, on the point as the frame read it.
    const Frame& half = At(frames, 0.2);
    // Frame 13, at 0.203 s, closes the first half but must still belong to the glide; otherwise
    // the half-way checks below would be measuring the snap.
    ASSERT_EQ(half.state, Scream::kGlide);
    EXPECT_TRUE(Near(half.cameraPosition, base + (half.pointPosition - base) * 0.5F))
        << "at 0.2 s the view is half way from where it was to the point";
    EXPECT_TRUE(Near(half.cameraRotation, glm::slerp(baseRotation, half.pointRotation, 0.5F)));
    // Guards the checks above: with a point at rest, a glide toward its first position would pass
    // them too.
    EXPECT_FALSE(Near(half.pointPosition, frames.front().pointPosition))
        << "the point moves, and the glide follows it";

    const Frame& snap = At(frames, 0.4);
    EXPECT_EQ(snap.state, Scream::kFlicker);
    EXPECT_TRUE(Near(snap.cameraPosition, snap.pointPosition)) << "snapped at " << snap.t;
    EXPECT_TRUE(Near(snap.cameraRotation, snap.pointRotation));
    // The monster moving afterwards leaves the view where it was snapped.
    monster().GetNode().SetWorldPosition(monster().GetNode().GetWorldPosition() +
                                         glm::vec3(1.0F, 0.0F, 0.0F));
    // Ten frames give anything that still ties the view to the point time to drag it along by the
    // monster's one-unit step.
    session.Frames(10, kDt);
    EXPECT_TRUE(Near(player().GetCameraRoot()->GetWorldPosition(), snap.cameraPosition));
    EXPECT_TRUE(Near(player().GetCameraRoot()->GetWorldRotation(), snap.cameraRotation));
}

TEST_F(ScreamOnTheGame, ThePictureChangesAtTheStartTheSnapEveryFifthOfASecondTo18AndAt26) {
    const std::vector<Frame> frames = Run(3.0, false);
    // The first change happens inside DoScream, before any recorded frame, so it is entered by
    // hand and the counter is taken to stand at 1 when the first frame begins.
    std::vector<double> changes = {0.0};
    const void* shown = nullptr;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const int before = i == 0 ? 1 : frames[i - 1].pictureChanges;
        if (frames[i].pictureChanges != before) {
            changes.push_back(frames[i].t);
            EXPECT_EQ(frames[i].pictureChanges, before + 1) << "one change a moment, at " << frames[i].t;
            EXPECT_NE(frames[i].sprite, shown) << "a change shows another picture, at " << frames[i].t;
        }
        // Updated on every frame, so a change is compared with the picture of the frame just
        // before it.
        shown = frames[i].sprite;
    }
    const std::vector<double> expected = {0.0, 0.4, 0.6, 0.8, 1.0, 1.2, 1.4, 1.6, 1.8, 2.6};
    // Must be fatal, since the loop below indexes both lists by the same number.
    ASSERT_EQ(changes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_GE(changes[i], expected[i] - 1e-9) << "change " << i;
        // Lateness adds up because each stretch starts where the last one ended. Nine stretches of
        // 13 frames put the 1.8 change at 1.828, and the 0.8 s fade then takes 52 frames, which
        // puts the last change at 2.641, still under 2.65.
        EXPECT_LT(changes[i], expected[i] + kLateBy) << "change " << i;
    }
}

TEST_F(ScreamOnTheGame, TheNoiseFallsFromATenthDuringTheGlideIsGoneInTheFlickerAndEasesInToFullFrom18) {
    const std::vector<Frame> frames = Run(3.2, false);
    // The tight tolerance also checks the slow start: a straight fall over 0.4 s would already be
    // down to 0.096 on the first frame.
    EXPECT_NEAR(frames.front().noise, 0.1F, 0.001F);
    EXPECT_FLOAT_EQ(At(frames, 0.2).noise, 0.05F) << "half way through the glide";
    for (const Frame& frame : frames) {
        if (frame.state == Scream::kFlicker) {
            EXPECT_FLOAT_EQ(frame.noise, 0.0F) << frame.t;
        }
    }
    // The fade: from 0 to 1 over 0.8 s, slow at first.
    std::vector<const Frame*> fade;
    for (const Frame& frame : frames) {
        // Frames from 2.6 on are left out, so that the list covers the rise itself and its middle
        // element lies near half time.
        if (frame.state == Scream::kFade && frame.t < 2.6 - 1e-9) {
            fade.push_back(&frame);
        }
    }
    ASSERT_FALSE(fade.empty());
    EXPECT_GE(fade.front()->t, 1.8 - 1e-9);
    EXPECT_LT(fade.front()->t, 1.8 + kLateBy);
    for (std::size_t i = 1; i < fade.size(); ++i) {
        EXPECT_GE(fade[i]->noise, fade[i - 1]->noise);
    }
    // The list runs from about 1.83 to 2.59, so its middle is near 2.22, just short of half the
    // fade. A straight rise would read about 0.49 there and fail the upper bound.
    const Frame& middle = *fade[fade.size() / 2];
    EXPECT_LT(middle.noise, 0.25F) << "eased in: an eighth or so half way, at " << middle.t;
    EXPECT_GT(middle.noise, 0.05F);
    // The run goes on to 3.2 s, well past the end of the sequence, so this also shows that nothing
    // clears the noise afterwards.
    EXPECT_FLOAT_EQ(frames.back().noise, 1.0F) << "the screen is left drowned in static";
}

TEST_F(ScreamOnTheGame, TheScreamSoundsFromTheSnapToTheEndWhereTheReviveIsOfferedAndTheSequenceLeaves) {
    const std::vector<Frame> frames = Run(3.2, false);
    EXPECT_EQ(TheGame().GetState(), game::Game::kCaught) << "the revive offer keeps the player caught";
    // One catch must leave a single scream event in the trace, however many frames the sequence
    // takes.
    ASSERT_EQ(session.TraceEvents("scream").size(), 1U);
    const auto states = game_tests::TraceValues(session, "state", "to");
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), "-2");
    const double snap = At(frames, 0.4).t;
    std::optional<double> offered;
    for (const Frame& frame : frames) {
        const bool afterSnap = frame.t >= snap - 1e-9;
        // Checked on the frames after the offer too: the chase theme stays paused when the scream
        // itself stops.
        EXPECT_EQ(frame.chasePaused, afterSnap) << frame.t;
        // Set before the sound is checked, so the very frame that brings the offer already has to
        // be silent.
        if (!offered && frame.reviveOffered) {
            offered = frame.t;
        }
        if (!offered) {
            EXPECT_EQ(frame.screamSounds, afterSnap) << frame.t;
        } else {
            EXPECT_FALSE(frame.screamSounds) << "the scream stops as the offer comes, at " << frame.t;
        }
    }
    ASSERT_TRUE(offered.has_value());
    EXPECT_GE(*offered, 2.6 - 1e-9);
    EXPECT_LT(*offered, 2.6 + kLateBy);
    EXPECT_FALSE(scream().IsRunning());
    const auto& ticks = TheGame().GetTickables();
    // The Scream object outlives the sequence, but it must have taken itself off the game's tick
    // list.
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), &scream()), 0);
}

TEST_F(ScreamOnTheGame, ThePlayerIsTakenOutOfPlayAndTheViewShakesForFourSeconds) {
    // Puts the hint up first, so that finding it hidden afterwards is the scream's doing.
    game::UI::GetInstance()->ShowHint();
    // Seven frames are enough and still within the glide: the player has to be out of play from
    // the start, not from the snap.
    Run(0.1, false);
    EXPECT_FALSE(player().GetInput()->IsEnabled());
    EXPECT_FALSE(player().IsSubscribed());
    EXPECT_FALSE(player().GetController()->IsControlsEnabled());
    EXPECT_TRUE(player().GetHands()->IsHidden());
    EXPECT_FALSE(Path(session, "UI/Hint").IsActiveSelf()) << "the hint offer would hide the revive offer";
    engine::CameraRig& camera = *player().impulse;
    EXPECT_FLOAT_EQ(camera.GetImpulseDuration(), Scream::kShakeTime);
    EXPECT_GE(camera.ActiveImpulses(), 1U);
}

TEST_F(ScreamOnTheGame, APlayerReadingThePdaHasItsScreenClosedAndStaysOutOfPlayAsTheHandsGo) {
    ASSERT_TRUE(player().GetInventory().PickupItem(game_tests::NewItem(9)));
    session.Frames(30, kDt);
    game::Tablet& tablet = *game::Tablet::GetInstance();
    tablet.Show();
    session.Frames(30, kDt);
    // Confirms the starting point: the input is already off because of the tablet, so closing the
    // tablet is a moment when it could wrongly come back on.
    ASSERT_FALSE(player().GetInput()->IsEnabled()) << "reading rests the input";
    // A full second rather than a few frames, so that input handed back late, while the hands are
    // going away, would be caught too.
    Run(1.0, false);
    EXPECT_FALSE(tablet.IsShown());
    EXPECT_FALSE(player().GetInput()->IsEnabled()) << "putting the PDA away must not give the input back";
    EXPECT_FLOAT_EQ(player().GetHud()->_canvasGroup->GetAlpha(), 0.0F);
    EXPECT_FALSE(Path(session, "Tablet/Open").IsActiveSelf());
}

// A class of its own, because the parameter is needed only here and the TEST_F cases of the base
// should run once each.
class ScreamPosture : public ScreamOnTheGame, public ::testing::WithParamInterface<Posture> {};

TEST_P(ScreamPosture, CrouchedPlayersGetTheCrawlingScreamAtTheLowPointAndEveryoneElseTheStandingOne) {
    const Posture& posture = GetParam();
    if (posture.crouchFirst) {
        player().GetController()->OnCrouchClick();
        // Gives the controller 0.625 s to get down; the assertion then makes sure the case does
        // not go on with a standing player.
        session.Frames(40, kDt);
        ASSERT_TRUE(player().GetController()->IsCrouching());
    }
    if (posture.state) {
        // Must come right before Run, with no frame between, or the state under test could be
        // overwritten before the scream reads it.
        player().SetPlayerState(*posture.state);
    }
    // Read before the scream's first frame: a still player's physics step writes Idle again.
    const std::vector<Frame> frames = Run(0.5, posture.crouched);
    EXPECT_EQ(scream().IsCrouched(), posture.crouched);
    EXPECT_EQ(animator().GetCurrentState(), posture.crouched ? "ScreamCrawl" : "Scream");
    const Frame& snap = At(frames, 0.4);
    EXPECT_TRUE(Near(snap.cameraPosition, snap.pointPosition));
    // Measured from the player's own node, so the floor's height in the world does not matter. The
    // gap between the two limits keeps a view at an in-between height from passing as either pose.
    const float eye = snap.cameraPosition.y - player().GetNode().GetWorldPosition().y;
    if (posture.crouched) {
        EXPECT_LT(eye, 1.25F) << "face to face with the crawling TV man";
    } else {
        EXPECT_GT(eye, 1.4F);
    }
}

// The last two cases reach the crouched scream by different ways: one through the move state
// alone, the other through the controller while the state says Idle. Either has to be enough.
INSTANTIATE_TEST_SUITE_P(
    Postures, ScreamPosture,
    ::testing::Values(Posture{"Standing", std::nullopt, false, false},
                      Posture{"Walking", Player::PlayerState::Walk, false, false},
                      Posture{"Sprinting", Player::PlayerState::Sprint, false, false},
                      Posture{"CreepingCrouched", Player::PlayerState::Crouch, false, true},
                      Posture{"CrouchedAndStill", Player::PlayerState::Idle, true, true}),
    [](const ::testing::TestParamInfo<Posture>& param) { return std::string(param.param.name); });

TEST_F(ScreamOnTheGame, APlayerAtACodeLockIsPulledOutBeforeTheViewMoves) {
    game::Codelock& lock = *Path(session, "World/Locks/Codelock").GetComponent<game::Codelock>();
    lock.Enable();
    ASSERT_TRUE(lock.OnInteract(player()));
    // Thirteen frames, 0.203 s, stop the lock's own camera move part of the way. Run then takes
    // that half-moved view as its base.
    session.Frames(13, kDt);
    ASSERT_TRUE(lock.IsMoving()) << "caught half way onto the keypad";
    const std::vector<Frame> frames = Run(0.6, false);
    EXPECT_EQ(player().GetLinkedCodelock(), nullptr);
    EXPECT_FALSE(lock.IsMoving());
    EXPECT_FALSE(lock.codeCanvas->IsActiveSelf()) << "the keypad panel goes";
    EXPECT_TRUE(Near(At(frames, 0.2).cameraPosition, base + (At(frames, 0.2).pointPosition - base) * 0.5F))
        << "the glide starts where the lock's move was cut off";
    const Frame& snap = At(frames, 0.4);
    EXPECT_TRUE(Near(snap.cameraPosition, snap.pointPosition));
    // The last frame is at 0.609 s, 13 frames after the snap. A lock move still running would have
    // pulled the view off the point by then.
    EXPECT_TRUE(Near(frames.back().cameraPosition, snap.cameraPosition))
        << "the lock no longer moves the view";
}

}  // namespace
