// The game controller on the real game: the tick list, how a run is armed for the task it starts at,
// awareness, the frame rate, the stun item and the per-state frame step.
#include "game/core/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/AppServices.h"
#include "game/core/Data.h"
#include "game/core/DroppedItems.h"
#include "game/core/Lights.h"
#include "game/cutscenes/Storyboard.h"
#include "game/monster/Monster.h"
#include "game/monster/PatrolPath.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"
#include "game/rendering/Postprocessing.h"
#include "game/tasks/Task.h"
#include "game/tasks/Tasks.h"
#include "game/ui/MainMenuCamera.h"
#include "game/ui/Subtitles.h"
#include "game/ui/UI.h"
#include "game/world/DoorSlider.h"
#include "tests/game/core/TestContent.h"

namespace {

using game::Game;
using game_tests::Path;
using game_tests::StartRun;
using game_tests::TheGame;
using testing_support::SessionFixture;

// Writes its name into a shared log at each tick and then runs what the test asks of it.
class Recorder final : public game::ITickable {
public:
    Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void Tick(float deltaTime) override {
        (void)deltaTime;
        // The name is logged before the callback runs, so an object that takes itself off the list
        // during its own tick still appears in that frame's log.
        log_.push_back(name_);
        if (onTick) {
            // The callback is moved out and the member cleared before the call, so it runs at one
            // tick only. A moved-from std::function may still hold something, which is why it is
            // also set to null.
            std::function<void()> once = std::move(onTick);
            onTick = nullptr;
            once();
        }
    }
    std::function<void()> onTick;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class GameTickList : public ::testing::Test {
protected:
    void SetUp() override { session.Load(); }
    // Runs exactly one frame on an emptied log and returns a copy, so each expected list is the
    // tick order of that frame alone.
    std::vector<std::string> Frame() {
        log.clear();
        session.Frames(1);
        return log;
    }

    SessionFixture session;
    // Declared before the recorders, which keep a reference to it. Members are destroyed in
    // reverse order, so the log outlives them.
    std::vector<std::string> log;
    Recorder a{"a", log}, b{"b", log}, c{"c", log}, d{"d", log}, added{"added", log};
};

TEST_F(GameTickList, RunsFromTheLastToTheFirstAndAnObjectMayLeaveDuringItsOwnTick) {
    for (Recorder* r : {&a, &b, &c, &d}) {
        TheGame().AddTickable(*r);
    }
    // c leaves while it is being ticked. d then moves into c's place in the list, and a pass that
    // visited that place again would log d twice or miss b.
    c.onTick = [this] { TheGame().RemoveTickable(c); };

    EXPECT_EQ(Frame(), (std::vector<std::string>{"d", "c", "b", "a"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"d", "b", "a"}));
}

TEST_F(GameTickList, AnObjectMayRemoveOneRegisteredAfterItWithoutDisturbingThePass) {
    for (Recorder* r : {&a, &b, &c, &d}) {
        TheGame().AddTickable(*r);
    }
    // Two entries go at once, the one being ticked and one whose turn has passed. Only a is still
    // to come, and it must get exactly one turn although the list has shrunk from four entries to
    // two.
    b.onTick = [this] {
        TheGame().RemoveTickable(b);
        TheGame().RemoveTickable(d);
    };

    EXPECT_EQ(Frame(), (std::vector<std::string>{"d", "c", "b", "a"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"c", "a"}));
}

TEST_F(GameTickList, AnObjectAddedDuringThePassIsFirstTickedNextFrame) {
    TheGame().AddTickable(a);
    TheGame().AddTickable(b);
    // a was registered first, so it ticks last and the list grows at the very end of the pass. In
    // the next frame the new object comes first, because the pass starts from the latest
    // registration.
    a.onTick = [this] { TheGame().AddTickable(added); };

    EXPECT_EQ(Frame(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"added", "b", "a"}));
}

TEST_F(GameTickList, AnObjectTakingOffOneNotYetTickedLeavesEveryOtherTurnAlone) {
    for (Recorder* r : {&a, &b, &c, &d}) {
        TheGame().AddTickable(*r);
    }
    // The harder removal, of an entry still ahead in the pass. With a gone from index 0 the list
    // is b, c, d, so a plain countdown that went on from index 3 to index 2 would tick d again.
    // The expected order has no second d, and a loses its turn in this same frame.
    d.onTick = [this] { TheGame().RemoveTickable(a); };

    EXPECT_EQ(Frame(), (std::vector<std::string>{"d", "c", "b"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"d", "c", "b"}));
}

TEST_F(GameTickList, AddedTwiceIsTickedOnceAndOneRemovalTakesItOff) {
    TheGame().AddTickable(a);
    TheGame().AddTickable(b);
    // The second registration must neither add an entry nor move the first one. Had a moved to the
    // end, the frame would log a before b.
    TheGame().AddTickable(a);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"b", "a"}));

    TheGame().RemoveTickable(a);
    EXPECT_FALSE(a.IsTicking());
    EXPECT_EQ(Frame(), (std::vector<std::string>{"b"}));

    // A copy, so that it can be compared with the list after the two calls. a has already been
    // removed and c was never added, and removing either must change nothing.
    const std::vector<game::ITickable*> before = TheGame().GetTickables();
    TheGame().RemoveTickable(a);
    TheGame().RemoveTickable(c);
    EXPECT_EQ(TheGame().GetTickables(), before);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"b"}));
}

TEST_F(GameTickList, ADoorDestroyedDuringThePassIsNeitherTickedNorKept) {
    session.Frames(1);  // the doors join the list when they start
    engine::Node& door = Path(session, "World/Doors/GeneratorDoor");
    const game::ITickable* slider = door.GetComponent<game::DoorSlider>();
    // Held by reference, because the searches after the frame must see the list as it is then.
    // From there on slider is only compared as an address, since the component behind it has been
    // destroyed.
    const auto& ticked = TheGame().GetTickables();
    ASSERT_NE(std::find(ticked.begin(), ticked.end(), slider), ticked.end());
    // d is registered last and so runs first, which destroys the door before its slider's turn in
    // the same pass. Only recorders write to the log, so the door's removal is checked in the list
    // itself, including that no null entry was left in its place.
    TheGame().AddTickable(d);
    d.onTick = [this, &door] { session.World().DestroyImmediate(door); };

    EXPECT_EQ(Frame(), (std::vector<std::string>{"d"}));
    EXPECT_EQ(std::find(ticked.begin(), ticked.end(), slider), ticked.end());
    EXPECT_EQ(std::find(ticked.begin(), ticked.end(), nullptr), ticked.end());
    EXPECT_EQ(Frame(), (std::vector<std::string>{"d"}));
}

// What a continued run at a task id arms, on its own or after an earlier run at another task in the same
// program (the scene is not loaded again between runs).
struct ArmCase {
    int taskId;
    bool lightsOff;
    bool monsterEnabled;
    bool boxesShown;
    glm::vec3 spawn;
    // Negative means no earlier run: the test then starts directly at taskId and PrintTo leaves
    // the second half of the text out.
    int earlierRun = -1;
};

// GoogleTest finds this overload through the argument's namespace and uses it to describe the row
// in a failure, instead of dumping the bytes of the struct.
void PrintTo(const ArmCase& c, std::ostream* out) {
    *out << "task " << c.taskId;
    if (c.earlierRun >= 0) {
        *out << " after a run at " << c.earlierRun;
    }
}

class GameArmsTheTask : public ::testing::TestWithParam<ArmCase> {};

TEST_P(GameArmsTheTask, ContinuingAtTheTaskSetsLightsMonsterBoxesAndSpawn) {
    const ArmCase c = GetParam();
    // The session is loaded from this object's path, so the content is declared first and is
    // destroyed after the session.
    game_tests::TestContent content(game_tests::kTaskChain);
    SessionFixture session(content.Path());
    session.Load();
    // The earlier run is really started and then left through the main menu in the same session.
    // Whatever it switched in the scene is still there when the second run arms its own task.
    if (c.earlierRun >= 0) {
        game::Data::GetInstance()->UpdateSave(">>><<" + std::to_string(c.earlierRun) + "<<");
        ASSERT_TRUE(StartRun(session, true));
        TheGame().ToMainMenu(true);
    }
    // The office light already off: a run below 9 must leave the lights exactly as they are.
    Path(session, "World/Lights/Office").SetActive(false);
    // The task id goes between the last two pairs of angle brackets, so id 14 gives the save text
    // >>><<14<<.
    game::Data::GetInstance()->UpdateSave(">>><<" + std::to_string(c.taskId) + "<<");
    ASSERT_TRUE(StartRun(session, true));

    const game::Tasks& tasks = *game::Tasks::GetInstance();
    ASSERT_EQ(tasks.GetCurrentTasks().size(), 1U);
    const game::Task& task = *tasks.GetCurrentTasks().front();
    EXPECT_EQ(task.GetTaskID(), c.taskId);
    EXPECT_EQ(Path(session, "World/Lights/Store").IsActiveSelf(), !c.lightsOff);
    // Off in every row, but for two reasons: at tasks 14 and 23 the run turns the lights off,
    // while at task 3 it must not touch the light that was switched off above.
    EXPECT_FALSE(Path(session, "World/Lights/Office").IsActiveSelf());
    EXPECT_EQ(Path(session, "World/Lights/Generator").IsActiveSelf(), !c.lightsOff);
    EXPECT_EQ(Path(session, "World/Store/Boxes").IsActiveSelf(), c.boxesShown);
    // The wall figure and the monster exclude each other: the figure is shown exactly while the
    // monster is not enabled.
    EXPECT_EQ(Path(session, "World/Store/WallWithTVMan").IsActiveSelf(), !c.monsterEnabled);

    const game::Monster& monster = *TheGame().GetMonster();
    // The monster's node stays active in every row, so whether he is out has to be read from
    // IsEnabled and not from the node.
    EXPECT_TRUE(monster.GetNode().IsActiveSelf());
    EXPECT_EQ(monster.IsEnabled(), c.monsterEnabled);
    if (c.monsterEnabled) {
        // Checked first because two null paths would compare equal and let the next line pass
        // without a patrol path being set.
        ASSERT_NE(task.GetPatrolPath(), nullptr);
        EXPECT_EQ(monster.GetPatrolPath(), task.GetPatrolPath());
    }
    const glm::vec3 at = TheGame().GetPlayerSceneObject()->GetWorldPosition();
    EXPECT_FLOAT_EQ(at.x, c.spawn.x);
    EXPECT_FLOAT_EQ(at.y, c.spawn.y);
    EXPECT_FLOAT_EQ(at.z, c.spawn.z);
}

// The last two rows repeat the first two after a run at task 23. That run shows the boxes and
// enables the monster, so going back to 3 must undo both, and going back to 14 must hide the boxes
// again.
INSTANTIATE_TEST_SUITE_P(SavedTasks, GameArmsTheTask,
                         ::testing::Values(ArmCase{3, false, false, false, {-3, 0, 2}},
                                           ArmCase{14, true, true, false, {3, 0, 5}},
                                           ArmCase{23, true, true, true, {6, 0, -1}},
                                           ArmCase{3, false, false, false, {-3, 0, 2}, 23},
                                           ArmCase{14, true, true, false, {3, 0, 5}, 23}));

TEST(GameAwareness, NeverNegativeAndAboveTwentyEveryCallSendsTheMonster) {
    game_tests::TestContent content(game_tests::kTaskChain);
    SessionFixture session(content.Path());
    session.Load();
    // Task 14 is one of those that enable the monster, which the chase checks below depend on.
    game::Data::GetInstance()->UpdateSave(">>><<14<<");
    ASSERT_TRUE(StartRun(session, true));
    game::Monster& monster = *TheGame().GetMonster();
    ASSERT_TRUE(monster.IsEnabled());

    TheGame().UpdateAwareness(-5.0F);
    EXPECT_FLOAT_EQ(TheGame().GetAwareness(), 0.0F);
    // Exactly 20 does not send the monster, because the limit itself is still allowed. The next
    // call brings the value to 20.5, and that does.
    TheGame().UpdateAwareness(20.0F);
    EXPECT_FLOAT_EQ(TheGame().GetAwareness(), 20.0F);
    EXPECT_FALSE(monster.IsChasing());
    TheGame().UpdateAwareness(0.5F);
    EXPECT_FLOAT_EQ(TheGame().GetAwareness(), 20.5F);
    EXPECT_TRUE(monster.IsChasing());

    // The chase does not reset awareness: the next call, even of nothing, starts another.
    monster.EndChase();
    TheGame().UpdateAwareness(0.0F);
    EXPECT_TRUE(monster.IsChasing());
    // 20.5 minus 100 would be -79.5, but the value stops at zero, just as it did for the first
    // call of the test.
    TheGame().UpdateAwareness(-100.0F);
    EXPECT_FLOAT_EQ(TheGame().GetAwareness(), 0.0F);
}

TEST(GameCreation, AimsForAThousandFramesAndAddsTheTwoScenesInOrder) {
    SessionFixture session;
    session.Load();
    EXPECT_EQ(session.Session().GetAppServices().TargetFrameRate(), 1000);
    std::vector<std::string> scenes;
    // Neighbouring roots of the same scene are folded into one name. A scene whose roots were
    // split by another's would therefore be listed twice and fail the comparison.
    for (const auto& root : session.World().GetRoots()) {
        if (scenes.empty() || scenes.back() != root->GetSceneName()) {
            scenes.push_back(root->GetSceneName());
        }
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"Main", "Interactive", "Graybox2"}));
    EXPECT_EQ(TheGame().GetState(), Game::kMainMenu);
    EXPECT_EQ(TheGame().GetEndingType(), 0);
}

TEST(GameFramerate, FollowsTheSettingsValue) {
    SessionFixture session;
    session.Load();
    engine::AppServices& app = session.Session().GetAppServices();

    struct Case {
        int value;
        int expected;
    };
    // This rate is not the expected result of any value that sets one, so it marks the rows in
    // which the call must leave the rate alone. It is put back before each row, so no row sees the
    // result of the one before.
    constexpr int kBefore = 45;
    for (const Case c :
         {Case{-1, 999}, Case{-2, 60}, Case{-3, kBefore}, Case{-100, kBefore}, Case{0, 0}, Case{30, 30}}) {
        SCOPED_TRACE(c.value);
        app.SetTargetFrameRate(kBefore);
        Game::ApplyFramerate(c.value);
        EXPECT_EQ(app.TargetFrameRate(), c.expected);
    }
}

class GameStunItem : public ::testing::Test {
protected:
    // Leaves item 4 in the player's hands, one subtitle on screen and a second one waiting. Both
    // tests can then see what the stun item's own message does to a line being shown and to the
    // queue. A fatal failure here keeps the test body from running.
    void SetUp() override {
        session.Load();
        ASSERT_TRUE(StartRun(session, false));
        inventory().PickupItem(game_tests::NewItem(4));
        game::Subtitles& subtitles = *game::Subtitles::GetInstance();
        subtitles.Show("What was that?", 5.0F);
        subtitles.Show("Queued line", 5.0F);
    }
    static game::Inventory& inventory() { return TheGame().GetPlayer()->GetInventory(); }
    // Lists the texts from the session's trace in the order they came up. A line that was queued
    // but never shown is missing from it.
    std::vector<std::string> Subtitles() const {
        return game_tests::TraceValues(session, "subtitle", "text");
    }

    SessionFixture session;
};

TEST_F(GameStunItem, WithNothingWaitingItSaysSoAndTheItemStays) {
    TheGame().OnStunBatonUsedNotify();
    session.Frames(95);
    EXPECT_EQ(game::Subtitles::GetInstance()->GetCurrentText(), "For some reason I can't use it now...");
    session.Frames(30);  // past its 2 s and the fades either side
    EXPECT_EQ(game::Subtitles::GetInstance()->GetCurrentText(), "");
    session.Frames(400);  // long enough for anything still queued to come up

    // The message replaced the line on screen and also dropped the one behind it, since the queued
    // text is absent even after the long wait.
    EXPECT_EQ(Subtitles(),
              (std::vector<std::string>{"What was that?", "For some reason I can't use it now..."}));
    ASSERT_NE(inventory().GetItemInHands(), nullptr);
    EXPECT_EQ(inventory().GetItemInHands()->item->id, 4);
}

TEST_F(GameStunItem, WithAListenerTheItemIsUsedUpBeforeTheEventIsRaised) {
    int raised = 0;
    bool itemGoneFirst = false;
    std::string subtitleSeen;
    // The state is sampled inside the listener because the order matters. After the frames have
    // run, an item used up before the event looks the same as one used up after it. The locals are
    // captured by reference, so the event has to be raised before this body returns.
    TheGame().OnStunBatonUsed.AddWithId(engine::CallbackId::Key(this), [&] {
        ++raised;
        // Both the hands and the first slot must be empty, so that a listener never finds the
        // spent item in either place.
        itemGoneFirst = inventory().GetItemInHands() == nullptr && inventory().GetSlots()[0] == nullptr;
        subtitleSeen = game::Subtitles::GetInstance()->GetCurrentText();
    });

    TheGame().OnStunBatonUsedNotify();
    session.Frames(500);

    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(itemGoneFirst);
    EXPECT_EQ(subtitleSeen, "Looks like I have some time!");
    EXPECT_EQ(Subtitles(), (std::vector<std::string>{"What was that?", "Looks like I have some time!"}));
    EXPECT_EQ(inventory().GetSlots()[0], nullptr);
}

TEST(GameBeginGame, ASecondRunReplacesThePlayerAndAnnouncesNoneFirst) {
    SessionFixture session;
    session.Load();
    // Keeps every announcement, the null one included. The first run adds one entry and the second
    // adds a null and then the new player, which makes three.
    std::vector<game::Player*> announced;
    TheGame().OnPlayerInit.AddWithId(engine::CallbackId::Key(&announced),
                                     [&announced](game::Player* player) { announced.push_back(player); });

    ASSERT_TRUE(StartRun(session, true));
    ASSERT_EQ(announced.size(), 1U);
    game::Player* first = announced[0];
    EXPECT_EQ(first, TheGame().GetPlayer());
    // Gives the first player an item that is not in the save below. If the inventory were carried
    // over, item 1 would turn up in the second run.
    first->GetInventory().PickupItem(game_tests::NewItem(1));

    // This save holds item 3 and task 0, and the checks at the end expect item 3 in the first slot
    // and nothing in the second.
    game::Data::GetInstance()->UpdateSave(">3>><<0<<");
    TheGame().BeginGame(true);
    // BeginGame does not finish the switch at once, so frames are run until the third announcement
    // has arrived.
    ASSERT_TRUE(session.FramesUntil([&announced] { return announced.size() == 3; }));

    // Listeners get null before the new player, which gives them the chance to let go of the old
    // pointer first.
    EXPECT_EQ(announced[1], nullptr);
    EXPECT_EQ(announced[2], TheGame().GetPlayer());
    int players = 0;
    for (const auto& root : session.World().GetRoots()) {
        players += root->GetComponentInChildren<game::Player>(true) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(players, 1);
    const auto& slots = TheGame().GetPlayer()->GetInventory().GetSlots();
    ASSERT_NE(slots[0], nullptr);
    EXPECT_EQ(slots[0]->item->id, 3);
    EXPECT_EQ(slots[1], nullptr);
}

TEST(GameBeginGame, ASecondPressDuringTheTransitionStartsOneRun) {
    SessionFixture session;
    session.Load();
    int players = 0;
    // Counts null announcements too. A second run would raise the count to three, not two, as it
    // announces null before its own player.
    TheGame().OnPlayerInit.AddWithId(engine::CallbackId::Key(&players),
                                     [&players](game::Player*) { ++players; });
    TheGame().BeginGame(false);
    session.Frames(10);
    TheGame().BeginGame(false);
    session.Frames(200);

    EXPECT_EQ(players, 1);
    EXPECT_EQ(session.TraceEvents("task_registered").size(), 1U);
    EXPECT_EQ(TheGame().GetState(), Game::kPlaying);
}

// Whether the monster's frame step runs, seen through its stun running down.
struct StepCase {
    // Holds one of the Game state constants, and the test passes it to SetState unchanged.
    int state;
    bool storyboardLinked;
    bool monsterTicks;
};

void PrintTo(const StepCase& c, std::ostream* out) {
    *out << "state " << c.state << (c.storyboardLinked ? " with a storyboard" : "");
}

class GameFrameStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(GameFrameStep, AdvancesTheMonsterOnlyWhilePlayingWithoutACutscene) {
    const StepCase c = GetParam();
    SessionFixture session;
    session.Load();
    ASSERT_TRUE(StartRun(session, false));
    // Created in every row and linked only in some, so that the link is the only difference
    // between rows with the same state.
    game::Storyboard& storyboard = session.World().CreateRoot("Cutscene").AddComponent<game::Storyboard>();
    TheGame().SetState(c.state);
    TheGame().LinkStoryboard(c.storyboardLinked ? &storyboard : nullptr);
    game::Monster& monster = *TheGame().GetMonster();
    monster.Enable();  // a new game starts before his entrance
    monster.Stun(5.0F);

    session.Frames(10);

    // The stun time serves as the probe. Any step of the monster brings it below 5, and without
    // one it must still be exactly what Stun set.
    if (c.monsterTicks) {
        EXPECT_LT(monster.GetStunTime(), 5.0F);
    } else {
        EXPECT_FLOAT_EQ(monster.GetStunTime(), 5.0F);
    }
    // The storyboard belongs to this session's world and goes with it, so the game lets go of the
    // pointer before the session is torn down.
    TheGame().LinkStoryboard(nullptr);
}

// Only the first row expects a step: playing with no storyboard linked. A linked storyboard stops
// it while playing, and the other states stop it without one.
INSTANTIATE_TEST_SUITE_P(
    States, GameFrameStep,
    ::testing::Values(StepCase{Game::kPlaying, false, true}, StepCase{Game::kPlaying, true, false},
                      StepCase{Game::kCaught, false, false}, StepCase{Game::kCaught, true, false},
                      StepCase{Game::kEnded, false, false}, StepCase{Game::kMainMenu, false, false}));

// A continued run at task 14 of the task-chain content: lights off, the monster out.
class GameRunEnd : public ::testing::Test {
protected:
    void SetUp() override {
        session.Load();
        game::Data::GetInstance()->UpdateSave(">>><<14<<");
        ASSERT_TRUE(StartRun(session, true));
        session.Frames(100);  // the start transition is over
    }
    bool Shown(std::string_view path) { return Path(session, path).IsActiveSelf(); }

    // Members are initialised in the order they are declared, and the session takes its path from
    // the content, so these two must not change places.
    game_tests::TestContent content{game_tests::kTaskChain};
    SessionFixture session{content.Path()};
};

TEST_F(GameRunEnd, BackToTheMenuPutsThePlayerAndMonsterAwayAndTheLightsOn) {
    // Both ways back to the menu run in one session. The lines up to SetState rebuild a run in
    // progress each time, so the second round cannot pass on what the first one left behind.
    for (const bool fromPause : {true, false}) {
        SCOPED_TRACE(fromPause ? "from the pause panel" : "after the revive was declined");
        game::UI& ui = *game::UI::GetInstance();
        ui.HideMenu();
        ui.ShowPause();
        game::Postprocessing::GetInstance()->SetStaticNoiseAmount(0.5F);
        TheGame().GetPlayerSceneObject()->SetActive(true);
        TheGame().GetMonster()->Enable();
        TheGame().GetMainMenuCamera()->Stop();
        TheGame().SetState(Game::kPlaying);

        TheGame().ToMainMenu(fromPause);

        EXPECT_EQ(TheGame().GetState(), Game::kMainMenu);
        EXPECT_FALSE(TheGame().GetPlayerSceneObject()->IsActiveSelf());
        EXPECT_FALSE(TheGame().GetMonster()->IsEnabled());
        EXPECT_FLOAT_EQ(game::Postprocessing::GetInstance()->GetStaticNoiseAmount(), 0.0F);
        EXPECT_TRUE(TheGame().GetMainMenuCamera()->IsRunning());
        // From the pause panel the menu is shown at once and the panel goes. After a declined
        // revive the call leaves the UI alone, so the menu stays hidden and the pause panel opened
        // above is still up.
        EXPECT_EQ(Shown("UI/MainMenu"), fromPause);
        EXPECT_EQ(Shown("UI/Pause"), !fromPause);
        EXPECT_TRUE(Shown("World/Lights/Store") && Shown("World/Lights/Office") &&
                    Shown("World/Lights/Generator"));
    }
}

TEST_F(GameRunEnd, TheEndingStopsThePlayerAndTakesTheMonsterAway) {
    TheGame().EndGame();
    EXPECT_EQ(TheGame().GetState(), Game::kEnded);
    EXPECT_FALSE(TheGame().GetPlayer()->IsSubscribed());
    // The ending deactivates the monster's whole node, whereas arming a task without him leaves
    // the node active and only disables him.
    EXPECT_FALSE(TheGame().GetMonster()->GetNode().IsActiveSelf());
    EXPECT_TRUE(Shown("UI/Ending"));
    const auto endings = session.TraceEvents("ending");
    ASSERT_EQ(endings.size(), 1U);
    EXPECT_EQ(endings[0]["type"], "bad");
}

TEST_F(GameRunEnd, AReviveStunsTheMonsterAndResumesBehindTheTransition) {
    // Builds the caught state by hand: the state is set and the player unsubscribed, and GameOver
    // then brings up the revive panel within 45 frames.
    TheGame().SetState(Game::kCaught);
    TheGame().GetPlayer()->Unsubscribe();
    TheGame().GameOver(*TheGame().GetPlayer());
    session.Frames(45);
    ASSERT_TRUE(Shown("UI/Revive"));

    TheGame().OnRevive();
    // The stun is set during the call itself, while the state, the panel and the player's
    // subscription change only later, behind the transition.
    EXPECT_FLOAT_EQ(TheGame().GetMonster()->GetStunTime(), 10.0F);
    session.Frames(30);  // still darkening
    EXPECT_EQ(TheGame().GetState(), Game::kCaught);
    EXPECT_TRUE(Shown("UI/Revive"));
    // 30 frames have passed without a change and at most 20 more are allowed, so play must resume
    // between the 31st and the 50th frame after the revive.
    ASSERT_TRUE(session.FramesUntil([] { return TheGame().GetState() == Game::kPlaying; }, 20));
    EXPECT_FALSE(Shown("UI/Revive"));
    EXPECT_TRUE(TheGame().GetPlayer()->IsSubscribed());
    EXPECT_EQ(session.TraceEvents("revive").size(), 1U);
}

TEST(SceneProps, ItemTableIsIndexedByIdAndLightsSwitchByGroup) {
    SessionFixture session;
    session.Load();
    session.Frames(1);  // the lights register before their first frame
    const game::DroppedItems& table = *game::DroppedItems::GetInstance();
    // GetItem takes an id and the table is read by position, so each entry's id must equal its
    // index. Inserting an item in the middle breaks this unless the ids after it are renumbered.
    for (std::size_t i = 0; i < table.items.size(); ++i) {
        EXPECT_EQ(table.items[i].id, static_cast<int>(i)) << table.items[i].nametag;
    }
    const int length = static_cast<int>(table.items.size());
    // The first index past the end and the one before the start both give null. The last valid
    // index gives the address of the table's own entry, not a copy.
    EXPECT_EQ(table.GetItem(length), nullptr);
    EXPECT_EQ(table.GetItem(-1), nullptr);
    EXPECT_EQ(table.GetItem(length - 1), &table.items.back());

    game::Lights& lights = *game::Lights::GetInstance();
    lights.TurnOff();
    // Switching one group back on after all are off must relight the office alone, which shows
    // that the groups do not share a switch.
    lights.SwitchOffice(true);
    EXPECT_FALSE(Path(session, "World/Lights/Store").IsActiveSelf());
    EXPECT_TRUE(Path(session, "World/Lights/Office").IsActiveSelf());
    EXPECT_FALSE(Path(session, "World/Lights/Generator").IsActiveSelf());
}

}  // namespace
