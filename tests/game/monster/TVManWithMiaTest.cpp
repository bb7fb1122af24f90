// The TV man at Mia's PC on the real game, frame by frame at a fixed step: the glide, the watch, the
// dialogue, the hand-back and the strike, then the endless chase; the stun baton during the closing
// moments and before them; a run left in the middle; and the shake of the strike.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/Timeline.h"
#include "engine/navigation/NavAgent.h"
#include "engine/render/CameraRig.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/cutscenes/Storyboard.h"
#include "game/monster/Impulse.h"
#include "game/monster/Monster.h"
#include "game/monster/TVManWithMia.h"
#include "game/player/Inventory.h"
#include "game/player/ItemDTO.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/tasks/Task.h"
#include "game/tasks/Tasks.h"
#include "tests/game/core/TestContent.h"

namespace {

using game::MonsterState;
using game::TVManWithMia;
using game_tests::NewItem;
using game_tests::Path;
using game_tests::StartRun;
using game_tests::TheGame;
using game_tests::TraceValues;
using testing_support::SessionFixture;

constexpr double kDt = 0.02;
// A wait of the scene is two halves: in single precision each may end a frame late, and the second
// half is lengthened by the first's overshoot.
constexpr double kSlack = 3 * kDt + 1e-6;
constexpr int kStunBaton = 4;

std::vector<int> CurrentIds() {
    std::vector<int> ids;
    for (const game::Task* task : game::Tasks::GetInstance()->GetCurrentTasks()) {
        ids.push_back(task->GetTaskID());
    }
    return ids;
}

// A night continued at "Go to Mia's PC", playing, with the stun baton in hands.
class TVManScene : public ::testing::Test {
protected:
    void SetUp() override {
        session.Load();
        game::Data::GetInstance()->UpdateSave(std::to_string(kStunBaton) + ">>><<22<<");
        ASSERT_TRUE(StartRun(session, true));
        session.Frames(5);
        scene = Path(session, "Story/TVManScene").GetComponent<TVManWithMia>();
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(BatonsCarried(), 1);
        // The speed a chase walks at is the monster's agent's.
        if (Monster().GetNode().GetComponent<engine::NavAgent>() == nullptr) {
            Monster().GetNode().AddComponent<engine::NavAgent>();
        }
    }

    game::Player& Player() { return *TheGame().GetPlayer(); }
    game::Monster& Monster() { return *TheGame().GetMonster(); }
    engine::Node& Figure() { return scene->slapPC->GetNode().GetChild(0); }
    float ChaseSpeed() { return Monster().GetNode().GetComponent<engine::NavAgent>()->GetSpeed(); }
    int BatonsCarried() {
        int count = 0;
        for (const game::ItemRef& item : Player().GetInventory().GetSlots()) {
            count += item && item->item->id == kStunBaton ? 1 : 0;
        }
        return count;
    }
    std::string LastSaid() {
        const std::vector<std::string> said = TraceValues(session, "subtitle", "text");
        return said.empty() ? std::string() : said.back();
    }
    bool Ticked() {
        const auto& ticked = TheGame().GetTickables();
        return std::find(ticked.begin(), ticked.end(), scene) != ticked.end();
    }

    // Walks into the task's zone: the task ends and its end starts the scene.
    void EnterZone() {
        TheGame().OnTaskZoneEnter.Invoke(&Path(session, "Zones/Zone22"));
        ASSERT_TRUE(scene->IsPlaying());
    }
    // Runs frames until the scene's state is not `state`; the seconds that took.
    double SecondsIn(int state, double limit = 30.0) {
        int frames = 0;
        while (scene->IsPlaying() && scene->GetState() == state && frames * kDt < limit) {
            session.Frames(1, kDt);
            ++frames;
        }
        return frames * kDt;
    }
    // Pages through the dialogue on screen until it has ended.
    void ReadDialogue() {
        game::Storyboard& board = *game::Storyboard::GetInstance();
        ASSERT_TRUE(board.IsShow());
        for (int i = 0; i < 400 && board.IsShow(); ++i) {
            board.OnSkipClick();
            session.Frames(3, kDt);
        }
        ASSERT_FALSE(board.IsShow());
    }
    void Seconds(double seconds) { session.Frames(static_cast<int>(std::lround(seconds / kDt)), kDt); }

    SessionFixture session;
    TVManWithMia* scene = nullptr;
};

TEST_F(TVManScene, GlidesWatchesTalksHandsBackStrikesThenTheTVManChasesWithoutEnd) {
    const glm::vec3 started = Player().GetPosition();
    EnterZone();
    EXPECT_EQ(scene->GetState(), TVManWithMia::kGlide);
    EXPECT_FALSE(Player().IsSubscribed());
    EXPECT_FALSE(Player().GetInput()->IsEnabled());
    EXPECT_FALSE(Monster().IsEnabled());
    EXPECT_TRUE(Figure().IsActiveInHierarchy());
    EXPECT_EQ(CurrentIds(), std::vector<int>{23});

    // Half way through the glide the player is on the way to the point; at its end, there.
    Seconds(0.8);
    const glm::vec3 point = scene->cameraPosition->GetWorldPosition();
    const float halfWay = glm::length(Player().GetPosition() - started) / glm::length(point - started);
    EXPECT_GT(halfWay, 0.2F);
    EXPECT_LT(halfWay, 0.8F);
    EXPECT_NEAR(0.8 + SecondsIn(TVManWithMia::kGlide), 1.6, kSlack);
    EXPECT_EQ(scene->GetState(), TVManWithMia::kWatch);
    EXPECT_LT(glm::length(Player().GetPosition() - point), 1e-3F);
    const glm::vec3 looking = Player().GetCameraRoot()->Forward();
    EXPECT_GT(glm::dot(looking, scene->cameraPosition->Forward()), 0.9999F);
    EXPECT_NEAR(Player().GetTransform().Forward().y, 0.0F, 1e-5F);  // the body stays upright

    // The TV man walks to the PC; then the dialogue.
    EXPECT_NEAR(SecondsIn(TVManWithMia::kWatch), 4.74, kSlack);
    EXPECT_EQ(scene->GetState(), TVManWithMia::kDialogue);
    EXPECT_EQ(TraceValues(session, "dialogue", "name"), std::vector<std::string>{"TVManDialogue"});
    const glm::vec3 atPC = Figure().GetWorldPosition();
    EXPECT_LT(glm::length(glm::vec2(atPC.x, atPC.z) - glm::vec2(-14.85F, 11.15F)), 1.3F);
    EXPECT_FALSE(scene->IsListeningForStun());
    // The jump key reaches the dialogue; the player is still out of play.
    EXPECT_TRUE(Player().GetInput()->IsEnabled());
    EXPECT_FALSE(Player().IsSubscribed());
    Seconds(5.0);  // nobody reads: the scene waits
    EXPECT_EQ(scene->GetState(), TVManWithMia::kDialogue);

    ReadDialogue();
    EXPECT_EQ(scene->GetState(), TVManWithMia::kHandBack);
    EXPECT_TRUE(Player().IsSubscribed());
    EXPECT_TRUE(Player().GetInput()->IsEnabled());
    EXPECT_TRUE(scene->IsListeningForStun());
    // The dialogue's frames after its end action ran (its fade) are part of the hand-back.
    EXPECT_NEAR(SecondsIn(TVManWithMia::kHandBack), 2.0 - 3 * kDt, kSlack);
    EXPECT_EQ(scene->GetState(), TVManWithMia::kBlow);
    EXPECT_TRUE(scene->slapPC->IsPlaying());
    EXPECT_FALSE(Monster().IsEnabled());

    EXPECT_NEAR(SecondsIn(TVManWithMia::kBlow), 3.0, kSlack);
    EXPECT_FALSE(scene->IsPlaying());
    EXPECT_FALSE(scene->IsListeningForStun());
    EXPECT_FALSE(Ticked());
    EXPECT_FALSE(Figure().IsActiveSelf());
    EXPECT_TRUE(Monster().IsEnabled());
    EXPECT_EQ(Monster().GetState(), MonsterState::Chasing);
    EXPECT_FLOAT_EQ(ChaseSpeed(), TVManWithMia::kChasingSpeed);
    EXPECT_LT(glm::length(Monster().GetPosition() - scene->tvmanSpawnTransform->GetWorldPosition()), 0.5F);
    EXPECT_TRUE(Path(session, "World/Store/Boxes").IsActiveSelf());
    EXPECT_EQ(CurrentIds(), std::vector<int>{23});
    EXPECT_EQ(BatonsCarried(), 1);
    EXPECT_TRUE(Player().IsSubscribed());
}

// The baton used while the player has control: during the hand-back or the strike.
struct StunCase {
    const char* when;
    int state;
    double after;  // seconds into that state
};

void PrintTo(const StunCase& c, std::ostream* out) {
    *out << c.when;
}

class StunInTheClosingMoments : public TVManScene, public ::testing::WithParamInterface<StunCase> {};

TEST_P(StunInTheClosingMoments, StunsTheTVManGivesMiasTaskAndChasesElevenSecondsLater) {
    EnterZone();
    SecondsIn(TVManWithMia::kGlide);
    SecondsIn(TVManWithMia::kWatch);
    ReadDialogue();
    if (GetParam().state == TVManWithMia::kBlow) {
        SecondsIn(TVManWithMia::kHandBack);
    }
    ASSERT_EQ(scene->GetState(), GetParam().state);
    Seconds(GetParam().after);

    Player().OnUseItem();
    EXPECT_EQ(LastSaid(), "Looks like I have some time!");
    EXPECT_EQ(BatonsCarried(), 0);
    EXPECT_EQ(scene->GetState(), TVManWithMia::kDialogue);
    EXPECT_FALSE(scene->IsListeningForStun());
    EXPECT_FALSE(Figure().IsActiveSelf());
    EXPECT_TRUE(Monster().IsEnabled());
    EXPECT_LT(glm::length(Monster().GetPosition() - scene->tvmanSpawnTransform->GetWorldPosition()), 0.5F);
    EXPECT_EQ(CurrentIds(), (std::vector<int>{23, 27}));
    EXPECT_EQ(TraceValues(session, "task_registered", "id").back(), "27");
    EXPECT_TRUE(Path(session, "World/Store/Boxes").IsActiveSelf());

    // The stun lands at the next frame; when the strike would have ended, nothing chases.
    session.Frames(1, kDt);
    EXPECT_EQ(Monster().GetState(), MonsterState::Stunned);
    Seconds(3.5);
    EXPECT_EQ(Monster().GetState(), MonsterState::Stunned);
    EXPECT_TRUE(scene->IsPlaying());

    // 11 s after the stun: the endless chase at 3.5, and the scene is over.
    Seconds(11.0 - 3.5 - kDt);
    EXPECT_TRUE(scene->IsPlaying());
    session.Frames(2, kDt);
    EXPECT_FALSE(scene->IsPlaying());
    EXPECT_FALSE(Ticked());
    EXPECT_EQ(Monster().GetState(), MonsterState::Chasing);
    EXPECT_FLOAT_EQ(ChaseSpeed(), TVManWithMia::kChasingSpeed);
    EXPECT_FALSE(Figure().IsActiveSelf());
    // A second baton finds nobody listening.
    Player().GetInventory().PickupItem(NewItem(kStunBaton));
    Player().OnUseItem();
    EXPECT_EQ(LastSaid(), "For some reason I can't use it now...");
    EXPECT_EQ(BatonsCarried(), 1);
}

INSTANTIATE_TEST_SUITE_P(TVManScene, StunInTheClosingMoments,
                         ::testing::Values(StunCase{"as the hand-back begins", TVManWithMia::kHandBack, 0.0},
                                           StunCase{"late in the hand-back", TVManWithMia::kHandBack, 1.9},
                                           StunCase{"as the TV man strikes", TVManWithMia::kBlow, 1.3},
                                           StunCase{"in the strike's last frame", TVManWithMia::kBlow,
                                                    3.0 - 2 * kDt}));

// The baton before the dialogue has ended: nobody listens yet. Before the scene the use key hands it to
// the game; while the scene holds the view the key is off, and the game's own decision (what the key
// would reach) is asked directly.
struct EarlyCase {
    const char* when;
    int state;     // -1: before the scene
    double after;  // seconds into that state
};

void PrintTo(const EarlyCase& c, std::ostream* out) {
    *out << c.when;
}

class StunTooEarly : public TVManScene, public ::testing::WithParamInterface<EarlyCase> {};

TEST_P(StunTooEarly, GetsTheGamesAnswerKeepsTheBatonAndTheSceneGoesOn) {
    const bool beforeTheScene = GetParam().state < 0;
    if (!beforeTheScene) {
        EnterZone();
        for (int state : {TVManWithMia::kGlide, TVManWithMia::kWatch}) {
            if (scene->GetState() != GetParam().state) {
                SecondsIn(state);
            }
        }
        ASSERT_EQ(scene->GetState(), GetParam().state);
    }
    Seconds(GetParam().after);

    Player().OnUseItem();
    EXPECT_EQ(LastSaid(), beforeTheScene ? "For some reason I can't use it now..." : "");
    TheGame().OnStunBatonUsedNotify();
    EXPECT_EQ(LastSaid(), "For some reason I can't use it now...");
    EXPECT_EQ(BatonsCarried(), 1);
    EXPECT_EQ(scene->GetState(), beforeTheScene ? TVManWithMia::kGlide : GetParam().state);
    EXPECT_EQ(scene->IsPlaying(), !beforeTheScene);
    if (!beforeTheScene) {
        EXPECT_FALSE(Monster().IsEnabled());
    }

    // The rest plays as if nothing happened: the chase at the strike's end, no task for Mia.
    if (beforeTheScene) {
        EnterZone();
    }
    SecondsIn(TVManWithMia::kGlide);
    SecondsIn(TVManWithMia::kWatch);
    ReadDialogue();
    SecondsIn(TVManWithMia::kHandBack);
    SecondsIn(TVManWithMia::kBlow);
    EXPECT_FALSE(scene->IsPlaying());
    EXPECT_EQ(Monster().GetState(), MonsterState::Chasing);
    EXPECT_EQ(CurrentIds(), std::vector<int>{23});
    EXPECT_EQ(BatonsCarried(), 1);
}

INSTANTIATE_TEST_SUITE_P(TVManScene, StunTooEarly,
                         ::testing::Values(EarlyCase{"on the way to the PC", -1, 0.5},
                                           EarlyCase{"while the view glides", TVManWithMia::kGlide, 0.5},
                                           EarlyCase{"while the TV man walks", TVManWithMia::kWatch, 3.0},
                                           EarlyCase{"during the dialogue", TVManWithMia::kDialogue, 1.0}));

TEST_F(TVManScene, ARunLeftDuringTheSceneStopsItAndTheNextRunPlaysItFromTheStart) {
    EnterZone();
    SecondsIn(TVManWithMia::kGlide);
    SecondsIn(TVManWithMia::kWatch);
    ReadDialogue();
    ASSERT_EQ(scene->GetState(), TVManWithMia::kHandBack);
    TheGame().ToMainMenu(true);
    Seconds(6.0);
    EXPECT_FALSE(scene->IsPlaying());
    EXPECT_FALSE(Ticked());
    EXPECT_FALSE(scene->IsListeningForStun());
    EXPECT_FALSE(Monster().IsEnabled());
    EXPECT_FALSE(Path(session, "World/Store/Boxes").IsActiveSelf());
    EXPECT_FALSE(Path(session, "Story/TVManScene").IsActiveSelf());
    EXPECT_NE(TraceValues(session, "task_registered", "id").back(), "27");

    ASSERT_TRUE(StartRun(session, true));
    session.Frames(5, kDt);
    EnterZone();
    EXPECT_EQ(scene->GetState(), TVManWithMia::kGlide);
    EXPECT_TRUE(Figure().IsActiveSelf());
    EXPECT_NEAR(SecondsIn(TVManWithMia::kGlide), 1.6, kSlack);
    EXPECT_EQ(scene->GetState(), TVManWithMia::kWatch);
}

TEST_F(TVManScene, TheStrikeShakesTheViewOnceWhenItLands) {
    engine::CameraRig& camera = *Player().impulse;
    EnterZone();
    SecondsIn(TVManWithMia::kGlide);
    SecondsIn(TVManWithMia::kWatch);
    ReadDialogue();
    SecondsIn(TVManWithMia::kHandBack);
    ASSERT_EQ(scene->GetState(), TVManWithMia::kBlow);
    Seconds(1.2);
    EXPECT_EQ(camera.ActiveImpulses(), 0U);
    Seconds(0.2);
    EXPECT_EQ(camera.ActiveImpulses(), 1U);
    Seconds(1.0);
    EXPECT_EQ(camera.ActiveImpulses(), 0U);
}

TEST_F(TVManScene, AnImpulseShakesEachTimeItsNodeIsSwitchedOnAndNotWhileItStaysOn) {
    engine::CameraRig& camera = *Player().impulse;
    engine::Node& node = session.World().CreateRoot("Blow");
    node.SetActive(false);
    auto& impulse = node.AddComponent<game::Impulse>();
    impulse.duration = 0.3F;
    EXPECT_EQ(camera.ActiveImpulses(), 0U);
    node.SetActive(true);
    EXPECT_EQ(camera.ActiveImpulses(), 1U);
    Seconds(0.1);
    EXPECT_EQ(camera.ActiveImpulses(), 1U);
    node.SetActive(false);
    node.SetActive(true);
    EXPECT_EQ(camera.ActiveImpulses(), 2U);
    Seconds(0.5);
    EXPECT_EQ(camera.ActiveImpulses(), 0U);
}

}  // namespace
