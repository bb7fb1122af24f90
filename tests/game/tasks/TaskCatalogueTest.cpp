// The story's task classes on the real game: what each waits for, what it ignores, what it says and
// does when it completes, and the scripted sequences of the first cutscene and the hiding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Timeline.h"
#include "engine/audio/SoundEmitter.h"
#include "engine/render/CameraRig.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/core/Sounds.h"
#include "game/cutscenes/Storyboard.h"
#include "game/monster/Monster.h"
#include "game/monster/PatrolPath.h"
#include "game/player/Player.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerInput.h"
#include "game/tasks/BroomingTask.h"
#include "game/tasks/CompleteMinigamesTask.h"
#include "game/tasks/ConnectTvTask.h"
#include "game/tasks/EndTask.h"
#include "game/tasks/FirstCutsceneTask.h"
#include "game/tasks/HiddenTravelTask.h"
#include "game/tasks/HideInOfficeTask.h"
#include "game/tasks/PlayFloppyTask.h"
#include "game/tasks/RunTask.h"
#include "game/tasks/SaveMiaTask.h"
#include "game/tasks/SolvePuzzleTask.h"
#include "game/tasks/TalkToMiaTask.h"
#include "game/tasks/Tasks.h"
#include "game/tasks/TravelTask.h"
#include "game/tasks/TurnOnElectricityTask.h"
#include "game/ui/Subtitles.h"
#include "game/ui/TaskWindow.h"
#include "game/ui/UI.h"
#include "game/world/IInteractable.h"
#include "tests/game/core/TestContent.h"

namespace {

using game::Task;
using game::Tasks;
using game_tests::Path;
using game_tests::StartRun;
using game_tests::TheGame;
using game_tests::TraceValues;
using testing_support::SessionFixture;

Tasks& TheTasks() {
    return *Tasks::GetInstance();
}

// Ids come out in the manager's own order, and the tests compare whole vectors, so a change in the
// order of registration fails them as surely as a missing task.
std::vector<int> CurrentIds() {
    std::vector<int> ids;
    for (const Task* task : TheTasks().GetCurrentTasks()) {
        ids.push_back(task->GetTaskID());
    }
    return ids;
}

// Something aimed at and used, known to the tasks only by its kind tag.
class Thing final : public game::IInteractable {
public:
    // The node is held by reference and has to outlive the thing; the tag is taken by value and
    // moved in.
    Thing(engine::Node& node, std::string tag) : node_(node), tag_(std::move(tag)) {}
    std::string_view Tip() const override { return ""; }
    std::string ExtraData() const override { return tag_; }
    bool IsInteracted() const override { return false; }
    engine::Node& SceneObject() const override { return node_; }
    bool OnInteract(game::Player& player) override {
        (void)player;
        return true;
    }
    void OnHighlight(game::Player& player, bool enable) override {
        (void)player;
        (void)enable;
    }

private:
    engine::Node& node_;
    std::string tag_;
};

// A new game on the real content, playing.
class Catalogue : public ::testing::Test {
protected:
    // Content has to be loaded before a run can start on it. A run that does not start is a fatal
    // failure here, so the test body is skipped instead of running on singletons that were not set
    // up.
    void SetUp() override {
        session.Load();
        ASSERT_TRUE(StartRun(session, false));
        session.Frames(5);
    }
    // A task of that class made for the test, with its id and count, registered as a new run's is.
    template <typename T>
    T& Make(int id, float required, const std::string& objective = "Objective") {
        // The component sits on a root node of its own in the session's world, so tests keep just
        // a reference, which is good for as long as the session.
        T& task = session.World().CreateRoot("TestTask" + std::to_string(id)).AddComponent<T>();
        task.taskId = id;
        task.required = required;
        task.objective = objective;
        return task;
    }
    // Raises the game's interaction event directly, with no aiming or key press. The thing lives
    // on the stack and is gone when the call returns, so a listener may look at the pointer only
    // while the event runs. Every call also leaves one more "Thing" node in the world.
    void Use(const std::string& tag) {
        Thing thing(session.World().CreateRoot("Thing"), tag);
        TheGame().OnInteract.Invoke(&thing);
    }
    // The zone is a fresh node that no task was told about, so a task that completes on this does
    // not check which zone was entered.
    void EnterZone() { TheGame().OnTaskZoneEnter.Invoke(&session.World().CreateRoot("Zone")); }
    std::string Hud() { return TheGame().GetPlayer()->GetTaskWindow()->GetText(); }
    // Reads the trace and not the screen, so captions that have already gone are still in the
    // list, in the order they were spoken, from the start of the session.
    std::vector<std::string> Said() { return TraceValues(session, "subtitle", "text"); }
    // One frame is 0.02 s of game time: 9.0 becomes 450 frames and 0.1 becomes 5. Rounding, where
    // a plain cast would truncate, keeps a quotient that lands just under a whole number from
    // losing a frame.
    void Seconds(double seconds) { session.Frames(static_cast<int>(std::lround(seconds / 0.02))); }
    // Clicks through the dialogue on screen until it has ended.
    void ReadDialogue() {
        game::Storyboard& board = *game::Storyboard::GetInstance();
        // Either sign of a dialogue keeps the loop going: the board being shown or the game still
        // holding a storyboard. The bound of 400 clicks, three frames apart, is 24 s of frames, so
        // a dialogue that cannot end fails the check below and does not hang the run. If neither
        // sign is up yet the loop ends at once, which is why callers run a few frames first.
        for (int i = 0; i < 400 && (board.IsShow() || TheGame().GetStoryboard() != nullptr); ++i) {
            board.OnSkipClick();
            session.Frames(3);
        }
        // A fatal check in a helper leaves the helper only; the calling test goes on with its own
        // expectations.
        ASSERT_FALSE(board.IsShow());
    }

    SessionFixture session;
};

// A counting task fed interactions: the HUD shows each count, other kinds count for nothing.
struct CountCase {
    // Goes into the failure output through PrintTo.
    const char* what;
    // Does two jobs: it picks the task class in MakeFor and is the kind that Use sends.
    std::string tag;
};

// GoogleTest finds this by argument lookup and prints the sentence where it would otherwise dump
// the bytes of the struct.
void PrintTo(const CountCase& c, std::ostream* out) {
    *out << c.what;
}

// Catalogue is a plain fixture, so the parameter comes in through the separate interface class.
class CountingTasks : public Catalogue, public ::testing::WithParamInterface<CountCase> {
protected:
    // Maps a kind tag to the task that counts it. A tag that is neither of the first two falls
    // through to the electricity task, so a new CountCase needs its own branch here. The objective
    // and the count of 3 are the same for each class, which lets one test body expect the same HUD
    // text for all of them.
    Task& MakeFor(const std::string& tag) {
        if (tag == "TrashPile") {
            return Make<game::BroomingTask>(1, 3.0F, "Sweep");
        }
        if (tag == "TVWithWire") {
            return Make<game::ConnectTvTask>(2, 3.0F, "Sweep");
        }
        return Make<game::TurnOnElectricityTask>(4, 3.0F, "Sweep");
    }
};

TEST_P(CountingTasks, CountOnlyTheirOwnKindAndCompleteAtTheRequiredCount) {
    // Clears the task the new game began with; otherwise its line would stand first in the HUD and
    // its id in the current list.
    TheTasks().Unsubscribe();
    Task& task = MakeFor(GetParam().tag);
    TheTasks().RegisterTask(&task, false);
    EXPECT_EQ(Hud(), "Sweep 0/3<br>");
    // The list holds all three counted kinds, two kinds that none of these tasks count and an
    // empty tag. The case's own tag is skipped, so five foreign uses must leave the count at 0/3.
    for (const char* other : {"DroppedItem", "GeneratorTask", "TrashPile", "TVWithWire", "Mia", ""}) {
        if (other != GetParam().tag) {
            Use(other);
        }
    }
    EXPECT_EQ(Hud(), "Sweep 0/3<br>");
    Use(GetParam().tag);
    EXPECT_EQ(Hud(), "Sweep 1/3<br>");
    Use(GetParam().tag);
    EXPECT_EQ(Hud(), "Sweep 2/3<br>");
    EXPECT_FALSE(task.IsCompleted());
    Use(GetParam().tag);
    EXPECT_TRUE(task.IsCompleted());
    // A task made by the test has no next tasks, so completing it leaves the manager with nothing
    // current.
    EXPECT_TRUE(CurrentIds().empty());
    Use(GetParam().tag);  // no longer listening
    // The fourth use came after completion; had the task still been subscribed, the count would be
    // 4.
    EXPECT_FLOAT_EQ(task.GetCurrent(), 3.0F);
}

INSTANTIATE_TEST_SUITE_P(Tasks, CountingTasks,
                         ::testing::Values(CountCase{"sweeping counts trash piles", "TrashPile"},
                                           CountCase{"connecting counts TVs", "TVWithWire"},
                                           CountCase{"the electricity counts generator parts",
                                                     "GeneratorTask"}));

TEST_F(Catalogue, SweepingSpeaksAtItsStartAndOnlyAFinishedSweepSpeaksAtItsEnd) {
    auto& broom = Make<game::BroomingTask>(1, 2.0F);
    // The manager is not cleared first, so the run's own first task stays current beside this one.
    // That does not matter here, as only the captions are compared.
    TheTasks().RegisterTask(&broom, false);
    const std::vector<std::string> start{"So much work to do... And it's just a beginning...",
                                         "Where is everyone?",
                                         "Ugh... it's not that important, I have work to do"};
    // Leaves time for the three opening lines to follow one another; they are not all shown on the
    // first frame.
    Seconds(9.0);
    EXPECT_EQ(Said(), start);

    // Left half way (a new run clears the manager): nothing about the TVs.
    TheTasks().Unsubscribe();
    // Long enough for a closing line to be heard if leaving the task were taken for finishing it.
    Seconds(4.0);
    EXPECT_EQ(Said(), start);

    // The same object is registered again and speaks its opening again, as its start does not
    // remember the earlier one.
    TheTasks().RegisterTask(&broom, false);
    Use("TrashPile");
    Use("TrashPile");
    Seconds(20.0);
    const std::vector<std::string> said = Said();
    // Three lines from the first start, three from the second and three from the finish make nine;
    // the abandoned first round added none.
    ASSERT_EQ(said.size(), 9U);
    EXPECT_EQ(std::vector<std::string>(said.end() - 3, said.end()),
              (std::vector<std::string>{"Who unplugged all the TVs? Next time I need to punish them...",
                                        "I don't know how I am going to do it.", "I guess it's illegal"}));
}

TEST_F(Catalogue, TheLastTVTakesTheGridDownWithTheBlackoutAndTwoLines) {
    TheTasks().Unsubscribe();
    auto& tvs = Make<game::ConnectTvTask>(2, 1.0F);
    TheTasks().RegisterTask(&tvs, false);
    // The emitter is fetched once and asked again later, before and after the last TV.
    engine::SoundEmitter& blackout = *game::Sounds::GetInstance()->blackout;
    TheTasks().Unsubscribe();  // a run left with the TVs half done is quiet
    EXPECT_FALSE(blackout.IsPlaying());
    TheTasks().RegisterTask(&tvs, false);
    Use("TVWithWire");
    // No frame has run since the use, so the sound starts inside the completion itself, while the
    // captions need the seconds that follow.
    EXPECT_TRUE(blackout.IsPlaying());
    Seconds(6.0);
    EXPECT_EQ(Said(), (std::vector<std::string>{"It seems like electricity grid couldn't stand it.",
                                                "It looks like something is loading her above its limits"}));
}

TEST_F(Catalogue, TheFloppyTaskWaitsForAScreenAndTheZoneTasksForAnyZone) {
    TheTasks().Unsubscribe();
    // A required count of 0 means there is no counter, so this kind of task completes on its first
    // matching event.
    auto& floppy = Make<game::PlayFloppyTask>(9, 0.0F, "Insert");
    TheTasks().RegisterTask(&floppy, false);
    Use("TrashPile");
    Use("Mia");
    EXPECT_FALSE(floppy.IsCompleted());
    Use("MinigamePlayer");
    EXPECT_TRUE(floppy.IsCompleted());

    auto& travel = Make<game::TravelTask>(13, 0.0F, "Go");
    auto& hidden = Make<game::HiddenTravelTask>(25, 0.0F, "Hidden");
    engine::Node& shown = session.World().CreateRoot("Shown");
    // Switched off first, so that finding it on at the end can only come from the travel task's
    // step.
    shown.SetActive(false);
    game::TaskAction step;
    step.action = "activate";
    step.target = engine::NodeRef{&shown};
    travel.afterComplete.push_back(step);
    TheTasks().RegisterTask(&travel, false);
    TheTasks().RegisterTask(&hidden, false);
    // The smaller size opens before the second task even when it is not listed.
    EXPECT_EQ(Hud(), "Go <br><size=75%>") << "the hidden task stays out of the HUD";
    // Both tasks hear the same single event. The first one completing and leaving in the middle of
    // it must not keep the second from being told.
    EnterZone();
    EXPECT_TRUE(travel.IsCompleted());
    EXPECT_TRUE(hidden.IsCompleted());
    EXPECT_TRUE(shown.IsActiveSelf()) << "the travel task's after-complete step ran";
}

TEST_F(Catalogue, AnyZoneWhileTheEndTaskIsCurrentEndsTheNight) {
    TheTasks().Unsubscribe();
    auto& end = Make<game::EndTask>(26, 0.0F, "Leave");
    TheTasks().RegisterTask(&end, false);
    EnterZone();
    EXPECT_EQ(TheGame().GetState(), game::Game::kEnded);
    // Nothing in this test saves Mia, so the ending traced is the bad one, and it is traced once.
    EXPECT_EQ(TraceValues(session, "ending", "type"), std::vector<std::string>{"bad"});
}

TEST_F(Catalogue, TheMinigamesTaskCompletesOnlyWhenItsDialogueHasEnded) {
    TheTasks().Unsubscribe();
    auto& games = Make<game::CompleteMinigamesTask>(16, 2.0F, "Win");
    // The name decides how the task ends. With one set, reaching the count opens that dialogue and
    // completion waits for it; left empty, as for the second task below, the count itself
    // completes it.
    games.dialogueName = "MiaRemembers";
    TheTasks().RegisterTask(&games, false);
    TheGame().OnMinigameCompleteNotify();
    EXPECT_EQ(Hud(), "Win 1/2<br>");
    TheGame().OnMinigameCompleteNotify();
    EXPECT_EQ(Hud(), "Win 2/2<br>");
    // The counter already reads 2/2 here, so a full count and a completed task are separate
    // states, and code that asks for one must not assume the other.
    EXPECT_FALSE(games.IsCompleted());
    EXPECT_EQ(TraceValues(session, "dialogue", "name"), std::vector<std::string>{"MiaRemembers"});
    TheGame().OnMinigameCompleteNotify();  // a win while Mia talks shows nothing more
    // Gives the dialogue time to come up, since ReadDialogue stops at once when it finds none.
    session.Frames(5);
    ReadDialogue();
    EXPECT_TRUE(games.IsCompleted());
    // Still one entry after three wins: the third neither restarted the dialogue nor queued a
    // second one.
    EXPECT_EQ(TraceValues(session, "dialogue", "name").size(), 1U);

    auto& quick = Make<game::CompleteMinigamesTask>(10, 1.0F, "Win once");
    TheTasks().RegisterTask(&quick, false);
    TheGame().OnMinigameCompleteNotify();
    EXPECT_TRUE(quick.IsCompleted()) << "without a dialogue it completes at the count";
}

TEST_F(Catalogue, TheTalkThatFollowsADialogueWaitsForItsOwn) {
    // The real chain: 10 ends with Mia waking; 11 is the talk at her PC, which that ending must not
    // complete.
    TheTasks().Unsubscribe();
    // Registered by id, so the task comes from the content table with its real dialogue and its
    // real link to 11.
    TheTasks().RegisterTask(10, false);
    TheGame().OnMinigameCompleteNotify();
    session.Frames(5);
    ReadDialogue();
    EXPECT_EQ(CurrentIds(), std::vector<int>{11});
    // Opens her talk on the board directly, without walking to the PC, because the end of the
    // dialogue is what task 11 listens for.
    game::Storyboard::GetInstance()->Show("MiaTalk", {});
    session.Frames(5);
    ReadDialogue();
    EXPECT_EQ(CurrentIds(), std::vector<int>{12});
}

TEST_F(Catalogue, ThePuzzleTaskOnlyListensAndCounts) {
    TheTasks().Unsubscribe();
    auto& puzzle = Make<game::SolvePuzzleTask>(12, 1.0F, "Shelves");
    engine::Node& prop = session.World().CreateRoot("Prop");
    prop.SetActive(false);
    // A listed scene object that stays off shows that registering this task does not switch its
    // objects on.
    puzzle.taskSceneObjects.push_back(engine::NodeRef{&prop});
    TheTasks().RegisterTask(&puzzle, false);
    EXPECT_FALSE(prop.IsActiveSelf()) << "it arms nothing itself";
    TheGame().OnPuzzleCompleteNotify();
    EXPECT_TRUE(puzzle.IsCompleted());
}

TEST_F(Catalogue, SavingMiaClearsTheManagerLeavesItsNextTaskAndEarnsTheGoodEnding) {
    TheTasks().Unsubscribe();
    // Two tasks are current on purpose. 22 is the bystander that must go when Mia is saved,
    // although it was not completed.
    TheTasks().RegisterTask(22, false);
    TheTasks().RegisterTask(27, false);
    Use("TrashPile");
    EXPECT_EQ(CurrentIds(), (std::vector<int>{22, 27}));
    Use("Mia");
    // 26 is the next task of 27. It survives because the manager is cleared before it is
    // registered; in the other order the clearing would take it away too.
    EXPECT_EQ(CurrentIds(), std::vector<int>{26});
    // The ending type changes at the moment she is saved, well before a zone ends the night.
    EXPECT_EQ(TheGame().GetEndingType(), 1);
    EXPECT_EQ(TraceValues(session, "task_completed", "id").back(), "27");
    Seconds(0.5);
    EXPECT_EQ(Said().back(), "Well, get into the PDA...");
    TheGame().OnHintsShow.Invoke();
    EXPECT_FALSE(TheTasks().GetTask(26)->IsHintUsed()) << "hints are not heard until the next run";
}

TEST_F(Catalogue, HidingWaitsBehindTheTransitionThenSendsTheMonsterOnTheNextPatrol) {
    TheTasks().Unsubscribe();
    TheTasks().RegisterTask(7, false);
    game::Monster& monster = *TheGame().GetMonster();
    monster.Enable();
    // With 9999 s on the chase clock it cannot run out during the test, so a chase that has ended
    // was ended by the task.
    monster.BeginChase(*TheGame().GetPlayer(), 9999.0F);
    EnterZone();
    // The second entry comes while the first is still being handled; the single "7" in the
    // completion trace below shows that it started nothing new.
    EnterZone();
    // At 0.1 s the transition text is up but task 7 is still current: the work waits until the
    // screen covers it. By 0.3 s it has been done.
    Seconds(0.1);
    EXPECT_EQ(game::UI::GetInstance()->GetTransitionText(), "A little while later...");
    EXPECT_EQ(CurrentIds(), std::vector<int>{7});
    Seconds(0.2);
    EXPECT_EQ(CurrentIds(), std::vector<int>{8});
    EXPECT_EQ(TraceValues(session, "task_completed", "id"), std::vector<std::string>{"7"});
    // Sent to patrol with his chase clock run out, he searches a moment before he walks on.
    EXPECT_FALSE(monster.IsChasing());
    EXPECT_EQ(monster.GetState(), game::MonsterState::Idle);
    // Two paths are involved: the first point of task 7's path is where he is put, and task 8's
    // path is the one he walks afterwards.
    const game::PatrolPath& hiding = *TheTasks().GetTask(7)->GetPatrolPath();
    // He sets off from there at once.
    EXPECT_LT(glm::length(monster.GetNode().GetWorldPosition() - hiding.GetPoint(0).GetWorldPosition()),
              0.5F);
    EXPECT_EQ(monster.GetPatrolPath(), TheTasks().GetTask(8)->GetPatrolPath());
    EXPECT_FALSE(Path(session, "World/Lights/Office").IsActiveSelf());
    // 2.8 s after the zone the transition has gone again, and after another 1.6 s his idle search
    // has given way to the patrol.
    Seconds(2.5);
    EXPECT_FALSE(game::UI::GetInstance()->IsTransitionShown());
    Seconds(1.6);
    EXPECT_EQ(monster.GetState(), game::MonsterState::Patroling);
}

TEST_F(Catalogue, AHidingLeftWhileTheScreenDarkensCompletesNothing) {
    TheTasks().Unsubscribe();
    TheTasks().RegisterTask(7, false);
    EnterZone();
    // Inside the gap between the zone and the completion, which the test above places between 0.1
    // s and 0.3 s.
    Seconds(0.1);
    TheTasks().Unsubscribe();  // the run is left, as a new one clears the manager
    // Now 0.6 s after the zone, past the point where a hiding that was not left would have
    // completed and put out the office lights.
    Seconds(0.5);
    EXPECT_TRUE(TraceValues(session, "task_completed", "id").empty());
    EXPECT_TRUE(Path(session, "World/Lights/Office").IsActiveSelf());
}

TEST_F(Catalogue, TheFirstCutsceneHoldsThePlayerThenTheTVManStepsOutAndChasesForGood) {
    TheTasks().Unsubscribe();
    TheTasks().RegisterTask(6, false);
    // The cast relies on the content having this class at id 6; with another class there it gives
    // null and the dereference is invalid.
    auto& scene = *dynamic_cast<game::FirstCutsceneTask*>(TheTasks().GetTask(6));
    game::Player& player = *TheGame().GetPlayer();
    // A player who plays with a wide view: the scene keeps its own lens, and the wide view comes back.
    game::Data::GetInstance()->UpdateFieldOfView(90.0F);
    player.ApplyPlayFieldOfView();
    const engine::CameraRig& rig = *player.GetNode().GetComponent<game::PlayerController>()->GetCamera();
    EnterZone();
    EXPECT_TRUE(scene.IsPlaying());
    EXPECT_FALSE(player.GetInput()->IsEnabled());
    Seconds(1.0);
    EnterZone();  // the scene walks the player into its zone: it goes on, it does not start again
    EXPECT_FALSE(player.IsSubscribed());
    // The figure is the first child of the appearance node. It is fetched before the loop so that
    // its place can be compared after the scene has switched it off.
    const engine::Node& figure = scene.tvManAppearnce->GetNode().GetChild(0);
    std::vector<int> stages;
    float widestInTheScene = 0.0F;
    // At most 320 frames, or 6.4 s, so a scene that gets stuck ends the loop and fails on the
    // stage list.
    for (int frame = 0; frame < 320 && scene.IsPlaying(); ++frame) {
        session.Frames(1);
        // Asked again after the frame, because the frame that ends the scene also brings back the
        // 90 degree view, which would break the limit of 60 below.
        if (scene.IsPlaying()) {
            widestInTheScene = std::max(widestInTheScene, rig.GetFieldOfView());
        }
        // Keeps changes only, so a stage of many frames appears once. A scene started over by the
        // second zone entry would put another 0 into the list.
        if (stages.empty() || stages.back() != scene.GetState()) {
            stages.push_back(scene.GetState());
        }
    }
    EXPECT_EQ(stages, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_LE(widestInTheScene, 60.0F);
    EXPECT_FLOAT_EQ(rig.GetFieldOfView(), 90.0F);
    EXPECT_EQ(CurrentIds(), std::vector<int>{7});
    EXPECT_TRUE(player.GetInput()->IsEnabled());
    EXPECT_TRUE(player.IsSubscribed());
    game::Monster& monster = *TheGame().GetMonster();
    EXPECT_FALSE(figure.IsActiveSelf());
    // Where the figure stood, put on his navmesh (which lies a little above the floor).
    EXPECT_LT(glm::length(monster.GetNode().GetWorldPosition() - figure.GetWorldPosition()), 0.1F);
    // The test did not enable him, so both his presence and his chase are the work of the scene.
    EXPECT_TRUE(monster.IsEnabled());
    EXPECT_TRUE(monster.IsChasing());
    // The player is left where the scene's camera stood, so handing the view back does not jump.
    const glm::vec3 stood = scene.cameraPosition->GetWorldPosition();
    EXPECT_LT(glm::length(player.GetPosition() - stood), 0.05F);
}

TEST_F(Catalogue, ACutsceneLeftWithItsRunStopsAndTheNextRunStartsItFromTheBeginning) {
    TheTasks().Unsubscribe();
    TheTasks().RegisterTask(6, false);
    auto& scene = *dynamic_cast<game::FirstCutsceneTask*>(TheTasks().GetTask(6));
    EnterZone();
    Seconds(1.0);
    TheTasks().Unsubscribe();
    EXPECT_FALSE(scene.IsPlaying());
    // A reference to the live list. The scene has to take itself off it when left, or it would go
    // on ticking through its stages.
    const auto& ticked = TheGame().GetTickables();
    EXPECT_EQ(std::find(ticked.begin(), ticked.end(), &scene), ticked.end());
    // Longer than the whole scene needs in the test above, so a timer that was still running would
    // have completed the task by now.
    Seconds(8.0);
    EXPECT_TRUE(TraceValues(session, "task_completed", "id").empty());
}

TEST_F(Catalogue, TheRunTaskTicksOnceHoweverOftenItStartsAndChasesAStepAfterAsked) {
    TheTasks().Unsubscribe();
    auto& run = Make<game::RunTask>(23, 0.0F, "Run");
    // Start, leave and start again on one object: a task that added itself at each start and did
    // not leave properly would be on the tick list twice.
    TheTasks().RegisterTask(&run, false);
    TheTasks().Unsubscribe();
    TheTasks().RegisterTask(&run, false);
    const auto& ticked = TheGame().GetTickables();
    EXPECT_EQ(std::count(ticked.begin(), ticked.end(), &run), 1);
    game::Monster& monster = *TheGame().GetMonster();
    monster.Enable();
    // Only asks for the chase. The task's next tick starts it, hence no chase yet on the line
    // below and one after a single frame.
    run.StartChase();
    EXPECT_FALSE(monster.IsChasing());
    session.Frames(1);
    EXPECT_TRUE(monster.IsChasing());
    TheTasks().Unsubscribe();
    // The reference taken earlier sees the list as it is now, with the task gone from it.
    EXPECT_EQ(std::count(ticked.begin(), ticked.end(), &run), 0);
}

}  // namespace
