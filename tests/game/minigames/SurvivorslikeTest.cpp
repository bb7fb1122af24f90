// The hunt on the real content: the same level at every difficulty, the kill count and where the prey
// goes, the hunter's push and the camera that follows it inside the field, a pause, a new screen's game,
// and the content it refuses.
#include "game/minigames/Survivorslike.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/scene/Node.h"
#include "game/core/Data.h"
#include "game/player/PlayerInput.h"
#include "game/world/ScreenWithMinigame.h"
#include "tests/game/core/TestContent.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace {

using game::Survivorslike;
using game_tests::Path;
using game_tests::TheGame;

constexpr float kTitle = 2.0F;

// The hunt linked to a store monitor.
class Hunt : public player_tests::PlayingTest {
protected:
    Survivorslike& hunt() { return *Path(session, "Minigames/Survivorslike").GetComponent<Survivorslike>(); }
    game::ScreenWithMinigame& monitor() {
        return *Path(session, "World/TaskObjects/Monitors/Monitor1").GetComponent<game::ScreenWithMinigame>();
    }
    engine::RigidBody2D& body() { return *hunt().characterRigidbody; }
    // A fresh game on the screen, as a screen does with a new medium; past the title when `pastTitle`.
    void Begin(int difficulty = 1, bool pastTitle = true) {
        game::Data::GetInstance()->UpdateDifficulty(difficulty);
        hunt().Revoke();
        hunt().Enable();
        hunt().BeginTransitionIn(player(), monitor());
        if (pastTitle) {
            Seconds(kTitle + 0.1F);
            ASSERT_TRUE(hunt().IsControlsEnabled());
        }
    }
    void Move(glm::vec2 axes) { player().GetInput()->OnMove(axes); }
    // Puts the hunter somewhere, standing still.
    void PlaceHunter(glm::vec2 at) {
        hunt().characterTransform->SetLocalPosition({at.x, at.y, 0.0F});
        Seconds(0.04F);
        body().SetVelocity(glm::vec2(0.0F));
    }
    bool IsSpot(glm::vec2 at) {
        const auto& spots = hunt().winSpawnPoints;
        return std::find(spots.begin(), spots.end(), at) != spots.end();
    }
};

// There is no difficulty setting: every level asks for the same kills.
class HuntDifficulty : public Hunt, public ::testing::WithParamInterface<int> {};

TEST_P(HuntDifficulty, EveryDifficultyAsksForFiveKills) {
    Begin(GetParam());
    EXPECT_EQ(hunt().GetCollectToWin(), 5);
    EXPECT_EQ(hunt().GetTaskText(), "Killed: 0/5");
    EXPECT_EQ(hunt().GetLifesText(), "") << "nothing to lose";
    EXPECT_EQ(hunt().GetTitleText(), "") << "no countdown after the title";
    EXPECT_EQ(hunt().GetCharacterPosition(), hunt().spawnPoint);
    EXPECT_TRUE(IsSpot(hunt().GetTargetPosition()));
}

INSTANTIATE_TEST_SUITE_P(Table, HuntDifficulty, ::testing::Values(0, 1, 2),
                         [](const auto& param) { return "Difficulty" + std::to_string(param.param); });

// Kills and what each one leaves: the count, where the prey stands, whether the hunt is won.
struct KillCase {
    int kills;
    int counted;
    std::string task;
    bool won;
};
std::ostream& operator<<(std::ostream& out, const KillCase& c) {
    return out << c.kills << " kills";
}

class HuntKills : public Hunt, public ::testing::WithParamInterface<KillCase> {};

TEST_P(HuntKills, EachTouchCountsAndOnlyTheFifthWins) {
    const KillCase c = GetParam();
    Begin();
    int notified = 0;
    TheGame().OnMinigameComplete.AddWithId(engine::CallbackId::Key(this), [&notified] { ++notified; });
    glm::vec2 before = hunt().GetTargetPosition();
    for (int kill = 1; kill <= c.kills; ++kill) {
        before = hunt().GetTargetPosition();
        hunt().OnWin();
    }
    TheGame().OnMinigameComplete.RemoveId(engine::CallbackId::Key(this));
    EXPECT_EQ(hunt().GetTaskText(), c.task);
    EXPECT_EQ(hunt().GetCollected(), c.counted);
    EXPECT_EQ(hunt().IsCompleted(), c.won);
    EXPECT_EQ(notified, c.won ? 1 : 0);
    EXPECT_TRUE(IsSpot(hunt().GetTargetPosition()));
    if (c.won) {
        EXPECT_EQ(hunt().GetTargetPosition(), before) << "the last kill leaves the prey where it fell";
        EXPECT_EQ(hunt().GetTitleText(), "YOU WIN!");
        EXPECT_FLOAT_EQ(hunt().GetOverlayAlpha(), 1.0F);
        EXPECT_EQ(hunt().GetScreenTip(), "");
    } else {
        EXPECT_EQ(hunt().GetScreenTip(), "Interact to continue");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HuntKills,
                         ::testing::Values(KillCase{1, 1, "Killed: 1/5", false},
                                           KillCase{4, 4, "Killed: 4/5", false},
                                           KillCase{5, 5, "Killed: 5/5", true},
                                           KillCase{6, 5, "Killed: 5/5", true}),
                         [](const auto& param) { return std::to_string(param.param.kills) + "Kills"; });

TEST_F(Hunt, ThePreyGoesToEverySpotAndOnlyToThem) {
    std::set<std::pair<float, float>> seen;
    for (int round = 0; round < 40; ++round) {
        Begin(1, false);
        for (int kill = 0; kill < 4; ++kill) {
            const glm::vec2 at = hunt().GetTargetPosition();
            ASSERT_TRUE(IsSpot(at)) << at.x << ", " << at.y;
            seen.insert({at.x, at.y});
            hunt().OnWin();
        }
        hunt().ForceExit(true);
    }
    EXPECT_EQ(seen.size(), hunt().winSpawnPoints.size());
}

TEST_F(Hunt, TheLastKillStopsTheHunterAtOnce) {
    Begin();
    for (int kill = 0; kill < 4; ++kill) {
        hunt().OnWin();
    }
    const glm::vec2 prey = hunt().GetTargetPosition();
    // Runs at the prey with the stick until the touch.
    float speed = 0.0F;
    ASSERT_TRUE(session.FramesUntil(
        [&] {
            if (hunt().IsCompleted()) {
                return true;
            }
            speed = glm::length(body().GetVelocity());
            Move(hunt().GetScriptedInput(false).move);
            return false;
        },
        500));
    EXPECT_GT(speed, 2.0F) << "the hunter ran into the prey";
    EXPECT_EQ(body().GetVelocity(), glm::vec2(0.0F));
    EXPECT_EQ(hunt().GetTargetPosition(), prey) << "the last kill leaves the prey where it fell";
    const glm::vec2 at = hunt().GetCharacterPosition();
    Seconds(0.5F);
    EXPECT_LT(glm::distance(hunt().GetCharacterPosition(), at), 1e-4F) << "a won hunt takes no input";
}

TEST_F(Hunt, TheTitleHoldsTheHunterAndTheCamera) {
    Begin(1, false);
    const glm::vec3 camera = hunt().GetCameraPosition();
    Move({1.0F, 1.0F});
    Seconds(kTitle - 0.2F);
    EXPECT_FALSE(hunt().IsControlsEnabled());
    EXPECT_EQ(hunt().GetCharacterPosition(), hunt().spawnPoint);
    EXPECT_EQ(hunt().GetCameraPosition(), camera);
    Seconds(1.2F);
    EXPECT_GT(hunt().GetCharacterPosition().x, hunt().spawnPoint.x + 0.5F);
    EXPECT_GT(hunt().GetCharacterPosition().y, hunt().spawnPoint.y + 0.5F);
    EXPECT_GT(hunt().GetCameraPosition().x, camera.x);
}

// The hunter runs where the axes point, and a held stick gives the same speed at any frame rate.
struct PushCase {
    glm::vec2 axes;
    double dt;
};
std::ostream& operator<<(std::ostream& out, const PushCase& c) {
    return out << "axes (" << c.axes.x << ", " << c.axes.y << ") at " << c.dt << " s a frame";
}

class HuntPush : public Hunt, public ::testing::WithParamInterface<PushCase> {};

TEST_P(HuntPush, TheAxesPushTheHunterTheirWayAtASteadySpeed) {
    const PushCase c = GetParam();
    Begin();
    Move(c.axes);
    session.Frames(static_cast<int>(std::lround(1.2 / c.dt)), c.dt);
    const glm::vec2 velocity = body().GetVelocity();
    const glm::vec2 way = glm::normalize(c.axes);
    EXPECT_GT(glm::dot(glm::normalize(velocity), way), 0.99F);
    // The field's drag and push make about four units a second for a full stick, whatever the frames.
    EXPECT_NEAR(glm::length(velocity), 4.0F * glm::length(c.axes), 0.5F);
    const glm::vec2 moved = hunt().GetCharacterPosition() - hunt().spawnPoint;
    EXPECT_GT(glm::dot(moved, way), 3.0F * glm::length(c.axes));
}

INSTANTIATE_TEST_SUITE_P(Table, HuntPush,
                         ::testing::Values(PushCase{{1.0F, 0.0F}, 0.02}, PushCase{{0.0F, -1.0F}, 0.05},
                                           PushCase{{-0.70710678F, 0.70710678F}, 0.005},
                                           PushCase{{0.5F, 0.0F}, 0.02}),
                         [](const auto& param) { return "Case" + std::to_string(param.index); });

// Where the camera eases to for a hunter at a spot: half its position, held inside the bounds, which
// are half the field less half the view (14 by 10.5 and 8 by 6 here).
struct FollowCase {
    glm::vec2 hunter;
    glm::vec2 goal;
};
std::ostream& operator<<(std::ostream& out, const FollowCase& c) {
    return out << "hunter at (" << c.hunter.x << ", " << c.hunter.y << ")";
}

class HuntCamera : public Hunt, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(HuntCamera, TheCameraEasesToHalfTheHunterInsideTheBounds) {
    const FollowCase c = GetParam();
    Begin();
    EXPECT_FLOAT_EQ(hunt().GetCameraBounds().x, 3.0F);
    EXPECT_FLOAT_EQ(hunt().GetCameraBounds().y, 2.25F);
    PlaceHunter(c.hunter);
    const glm::vec3 goal = hunt().GetCameraGoal();
    EXPECT_NEAR(goal.x, c.goal.x, 1e-3F);
    EXPECT_NEAR(goal.y, c.goal.y, 1e-3F);
    EXPECT_EQ(goal.z, 0.0F);
    Seconds(3.0F);
    EXPECT_NEAR(hunt().GetCameraPosition().x, c.goal.x, 0.01F);
    EXPECT_NEAR(hunt().GetCameraPosition().y, c.goal.y, 0.01F);
}

INSTANTIATE_TEST_SUITE_P(Table, HuntCamera,
                         ::testing::Values(FollowCase{{0.0F, 0.0F}, {0.0F, 0.0F}},
                                           FollowCase{{4.0F, -2.0F}, {2.0F, -1.0F}},
                                           FollowCase{{6.2F, 4.2F}, {3.0F, 2.1F}},
                                           FollowCase{{-6.2F, -4.55F}, {-3.0F, -2.25F}},
                                           FollowCase{{-2.0F, 4.58F}, {-1.0F, 2.25F}}),
                         [](const auto& param) { return "Spot" + std::to_string(param.index); });

TEST_F(Hunt, RunningIntoEachCornerTheViewNeverLeavesTheField) {
    Begin();
    const glm::vec2 bounds = hunt().GetCameraBounds();
    for (const glm::vec2 corner : {glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(-1, -1), glm::vec2(1, -1)}) {
        Move(glm::normalize(corner));
        for (int frame = 0; frame < 300; ++frame) {
            session.Frames(1);
            const glm::vec3 camera = hunt().GetCameraPosition();
            ASSERT_LE(std::abs(camera.x), bounds.x + 1e-4F) << "frame " << frame;
            ASSERT_LE(std::abs(camera.y), bounds.y + 1e-4F) << "frame " << frame;
        }
        // The walls hold the hunter in the field and in the view.
        const glm::vec2 at = hunt().GetCharacterPosition();
        EXPECT_LT(std::abs(at.x), 7.0F);
        EXPECT_LT(std::abs(at.y), 5.25F);
        const glm::vec3 camera = hunt().GetCameraPosition();
        EXPECT_LT(std::abs(at.x - camera.x), 4.0F);
        EXPECT_LT(std::abs(at.y - camera.y), 3.0F);
    }
}

TEST_F(Hunt, APauseKeepsTheHunterThePreyAndTheCount) {
    Begin();
    hunt().OnWin();
    hunt().OnWin();
    Move({-1.0F, 0.0F});
    Seconds(0.6F);
    Move({0.0F, 0.0F});
    hunt().OnExit();
    EXPECT_EQ(body().GetVelocity(), glm::vec2(0.0F)) << "leaving stops the hunter";
    EXPECT_EQ(hunt().GetTitleText(), "PAUSED");
    EXPECT_EQ(hunt().GetScreenTip(), "Interact to continue");
    hunt().GetCameraTransition().Out();
    const glm::vec2 hunter = hunt().GetCharacterPosition();
    const glm::vec2 prey = hunt().GetTargetPosition();
    // A touch on the way out is no kill.
    hunt().OnWin();
    EXPECT_EQ(hunt().GetTaskText(), "Killed: 2/5");
    Seconds(1.0F);
    ASSERT_FALSE(player().IsInMinigame());

    hunt().BeginTransitionIn(player(), monitor());
    EXPECT_EQ(hunt().GetTitleText(), "") << "no title and no countdown on the way back";
    EXPECT_TRUE(hunt().IsControlsEnabled());
    EXPECT_EQ(hunt().GetTaskText(), "Killed: 2/5");
    EXPECT_EQ(hunt().GetCharacterPosition(), hunter);
    EXPECT_EQ(hunt().GetTargetPosition(), prey);
}

// The scream pulls the player out mid-run; back at the screen the hunter stands where it was.
TEST_F(Hunt, AVisitCutShortLeavesNoPushForTheNextOne) {
    Begin();
    Move({1.0F, 0.0F});
    Seconds(0.5F);
    player().UnlinkScreens();
    Move({0.0F, 0.0F});
    ASSERT_FALSE(player().IsInMinigame());
    const glm::vec2 at = hunt().GetCharacterPosition();
    hunt().BeginTransitionIn(player(), monitor());
    Seconds(0.2F);
    EXPECT_LT(glm::distance(hunt().GetCharacterPosition(), at), 1e-4F);
}

TEST_F(Hunt, ANewScreensGameCountsFromZero) {
    // Unfinished, then the next screen takes the game.
    Begin();
    hunt().OnWin();
    hunt().OnWin();
    hunt().OnWin();
    Move({1.0F, 0.0F});
    Seconds(0.5F);
    Move({0.0F, 0.0F});
    hunt().ForceExit(true);
    Begin(1, false);
    EXPECT_TRUE(hunt().IsTitleShowing());
    EXPECT_EQ(hunt().GetTaskText(), "Killed: 0/5");
    EXPECT_EQ(hunt().GetCharacterPosition(), hunt().spawnPoint);
    // Won, then a new screen: one touch is not a win.
    Seconds(kTitle + 0.1F);
    for (int kill = 0; kill < 5; ++kill) {
        hunt().OnWin();
    }
    ASSERT_TRUE(hunt().IsCompleted());
    Seconds(1.0F);
    Begin();
    EXPECT_FALSE(hunt().IsCompleted());
    hunt().OnWin();
    EXPECT_EQ(hunt().GetTaskText(), "Killed: 1/5");
    EXPECT_FALSE(hunt().IsCompleted());
}

// The scripted player runs straight at the prey, and out of it first when it came back to the spot the
// hunter stands on (no frame runs between the placing and the asking, so no touch is counted).
TEST_F(Hunt, TheScriptedPlayerRunsAtThePreyWithBothAxes) {
    Begin(1, false);
    EXPECT_EQ(hunt().GetScriptedInput(false).move, glm::vec2(0.0F)) << "nothing to press during the title";
    Seconds(kTitle + 0.1F);
    engine::Node& prey = *hunt().winObstacle;
    hunt().characterTransform->SetLocalPosition({-1.0F, -2.0F, 0.0F});
    prey.SetLocalPosition({2.0F, 2.0F, 0.0F});
    const game::MinigameInput chase = hunt().GetScriptedInput(false);
    EXPECT_NEAR(chase.move.x, 0.6F, 1e-4F);
    EXPECT_NEAR(chase.move.y, 0.8F, 1e-4F);
    EXPECT_FALSE(chase.jump);
    prey.SetLocalPosition({-1.3F, -2.0F, 0.0F});
    EXPECT_NEAR(hunt().GetScriptedInput(false).move.x, 1.0F, 1e-4F) << "out of the prey first";
    EXPECT_EQ(hunt().GetScriptedInput(true).move, glm::vec2(0.0F)) << "there is no losing";
}

// Content the hunt cannot play is refused at load, naming the file, the place and what is wrong.
struct BadContentCase {
    const char* file;
    const char* place;
    const char* what;
};
std::ostream& operator<<(std::ostream& out, const BadContentCase& c) {
    return out << c.file;
}

class HuntContent : public ::testing::TestWithParam<BadContentCase> {};

TEST_P(HuntContent, IsAContentErrorNamingFileAndPlace) {
    const BadContentCase c = GetParam();
    game_tests::TestContent content(std::string("bad_minigames/") + c.file);
    testing_support::SessionFixture session(content.Path());
    try {
        session.Load();
        ADD_FAILURE() << "the bad hunt was not reported";
    } catch (const engine::ContentError& error) {
        EXPECT_NE(error.File().find("Interactive"), std::string::npos) << error.what();
        EXPECT_NE(error.Place().find(c.place), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find(c.what), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HuntContent,
    ::testing::Values(BadContentCase{"HuntNoSpots.json", "BrokenHunt/Survivorslike/winSpawnPoints", "empty"},
                      BadContentCase{"HuntNoPrey.json", "BrokenHunt/Survivorslike/winObstacle", "missing"},
                      BadContentCase{"HuntNoKills.json", "BrokenHunt/Survivorslike/collectToWin", "is 0"},
                      BadContentCase{"HuntNoSprite.json", "/sprite", "survivors-nothing"}),
    [](const auto& param) {
        std::string name = param.param.file;
        return name.substr(0, name.find('.'));
    });

}  // namespace
