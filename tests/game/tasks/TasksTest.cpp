// The task manager and the pickup task on the real game: registration, save points, the move to the
// next tasks, the HUD's objective text and a second run.
#include "game/tasks/Tasks.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "game/base/GameError.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/player/Player.h"
#include "game/tasks/Task.h"
#include "game/ui/TaskWindow.h"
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

// Copies the ids out, so the result can still be compared after the manager's own list has
// changed.
std::vector<int> CurrentIds() {
    std::vector<int> ids;
    for (const Task* task : TheTasks().GetCurrentTasks()) {
        ids.push_back(task->GetTaskID());
    }
    return ids;
}

std::string HudText() {
    return TheGame().GetPlayer()->GetTaskWindow()->GetText();
}

// A task the test moves along by hand.
class CountedTask final : public Task {
public:
    // Makes the base class's setter callable from a test. Fractions are allowed, which the
    // truncation case below depends on.
    void SetProgress(float value) { SetCurrent(value); }
    // One step of progress; the step that reaches the required amount also completes the task.
    void Count() { AddProgress(); }
};

// A task that keeps itself out of the HUD.
class UnlistedTask final : public Task {
public:
    // No value means no line at all, which is different from an empty objective.
    std::optional<std::string> GetFormattedObjective() const override { return std::nullopt; }
};

// A run at task 0 of the task-chain content: 0 leads to 1 ("A", 5 to pick) and 2 ("B", no counter).
class TasksOnTheChain : public ::testing::Test {
protected:
    void SetUp() override {
        session.Load();
        ASSERT_TRUE(StartRun(session, false));
    }
    // Calls the player's success handler directly, so the item need not be in the scene or within
    // reach.
    void PickUp(int itemId) { TheGame().GetPlayer()->OnItemPickupSuccess(game_tests::Item(itemId)); }
    std::vector<std::string> Registered() const { return TraceValues(session, "task_registered", "id"); }
    std::vector<std::string> Saves() const { return TraceValues(session, "save", "value"); }

    // Must stay above the session: members are built in order of declaration, and the session
    // takes its path from this one. They are destroyed in reverse, so the content also outlasts
    // the session that uses it.
    game_tests::TestContent content{game_tests::kTaskChain};
    SessionFixture session{content.Path()};
};

TEST_F(TasksOnTheChain, AMissingTaskIsAnErrorAndChangesNothing) {
    const std::string text = HudText();
    // Ids without a task in this content, a negative one and one far too large, all end in the
    // same error and not in an access outside the table.
    for (int id : {4, 5, 24, -1, 1000}) {
        SCOPED_TRACE(id);
        try {
            TheTasks().RegisterTask(id, true);
            ADD_FAILURE() << "no error";
        } catch (const game::GameError& error) {
            EXPECT_STREQ(error.what(), "Task is null");
        }
    }
    // The overload that takes a pointer refuses null with the same error type.
    EXPECT_THROW(TheTasks().RegisterTask(nullptr, true), game::GameError);

    // The refusals come before anything is changed: task 0 is still the only current one, nothing
    // was traced or saved, and the HUD text is what it was.
    EXPECT_EQ(CurrentIds(), std::vector<int>{0});
    EXPECT_EQ(Registered(), std::vector<std::string>{"0"});
    EXPECT_TRUE(Saves().empty());
    EXPECT_EQ(HudText(), text);
}

TEST_F(TasksOnTheChain, ASavePointSavesBeforeTheTaskStartsAndOnlyDuringPlay) {
    game_tests::HideSceneItems(session);
    engine::Node& broom = Path(session, "World/DroppedItems/Broom");  // task 9 brings it out when it starts

    // The same task 9 that saves further down writes nothing here, because the flag is false.
    TheTasks().RegisterTask(9, false);
    EXPECT_TRUE(Saves().empty());
    // The flag alone is not enough either: 10 and 3 are registered with it and still leave no
    // save.
    TheTasks().RegisterTask(10, true);
    TheTasks().RegisterTask(3, true);
    EXPECT_TRUE(Saves().empty());

    // The first registration of 9 brought the broom out. It is put away again so that the next
    // save can show whether it was written before or after the task's start.
    broom.SetActive(false);
    TheTasks().RegisterTask(9, true);
    // The save has the id and no entry after it, although the broom is out one line later, so it
    // was written first. Saving after the start would have added an entry here.
    EXPECT_EQ(Saves(), std::vector<std::string>{">>><<9<<"});
    EXPECT_TRUE(broom.IsActiveSelf());
    EXPECT_EQ(game::Data::GetInstance()->GetSave(), ">>><<9<<");

    // The broom is out this time, and the save for 14 carries an entry behind the id.
    TheTasks().RegisterTask(14, true);
    EXPECT_EQ(Saves().size(), 2U);
    EXPECT_EQ(Saves().back(), ">>><<14<<0_2_0.1_-4_0_30_90>");
}

TEST_F(TasksOnTheChain, TwoNextTasksAreBothCurrentAndHintsGoToTheLast) {
    // Item 0 is what task 0 waits for, so this completes it and brings in both of its next tasks
    // in one go.
    PickUp(0);

    EXPECT_EQ(CurrentIds(), (std::vector<int>{1, 2}));
    EXPECT_EQ(HudText(), "A 0/5<br><size=75%>- B <br>");
    // The text last traced has to be the text on screen, or tests that read the trace would check
    // something the player does not see.
    EXPECT_EQ(TraceValues(session, "task_text", "text").back(), HudText());

    // One hint event, two current tasks: only the one registered last takes it as used.
    TheGame().OnHintsShow.Invoke();
    EXPECT_FALSE(TheTasks().GetTask(1)->IsHintUsed());
    EXPECT_TRUE(TheTasks().GetTask(2)->IsHintUsed());
}

TEST_F(TasksOnTheChain, ACountingTaskShowsEachCountAndCompletesAtTheRequiredAmount) {
    // Not part of the content table, so it is registered by pointer; its fields are set first
    // because the HUD text is built from them on registering.
    CountedTask& task = session.World().CreateRoot("Counted").AddComponent<CountedTask>();
    task.objective = "Sweep";
    task.required = 2.0F;
    task.taskId = 11;
    TheTasks().RegisterTask(&task, false);
    EXPECT_EQ(HudText(), "Take the broom <br><size=75%>- Sweep 0/2<br>");

    task.Count();
    EXPECT_EQ(HudText(), "Take the broom <br><size=75%>- Sweep 1/2<br>");
    EXPECT_EQ(CurrentIds(), (std::vector<int>{0, 11}));
    task.Count();
    // The finished task leaves the list alone; task 0, registered earlier, stays current.
    EXPECT_EQ(CurrentIds(), std::vector<int>{0});
    EXPECT_FLOAT_EQ(task.GetCurrent(), 2.0F);
}

TEST_F(TasksOnTheChain, ASecondRunAfterQuittingRegistersTheNextTasksOnce) {
    // Leaves a mark on the first run that the second must not inherit.
    TheGame().OnHintsShow.Invoke();
    ASSERT_TRUE(TheTasks().GetTask(0)->IsHintUsed());
    TheGame().ToMainMenu(true);
    ASSERT_TRUE(StartRun(session, false));
    EXPECT_FALSE(TheTasks().GetTask(0)->IsHintUsed());
    PickUp(0);

    EXPECT_EQ(CurrentIds(), (std::vector<int>{1, 2}));
    // The trace spans both runs: 0 for each start, then 1 and 2 once. A listener left over from
    // the first run would have registered them twice.
    EXPECT_EQ(Registered(), (std::vector<std::string>{"0", "0", "1", "2"}));
    EXPECT_EQ(TraceValues(session, "task_completed", "id"), std::vector<std::string>{"0"});
}

TEST(PickupItemTask, WaitsForItsOwnItemOnly) {
    SessionFixture session;  // the real content: task 0 waits for the broom, then the sweeping follows
    session.Load();
    ASSERT_TRUE(StartRun(session, false));
    const std::string text = HudText();
    game::Player& player = *TheGame().GetPlayer();

    // Another item leaves both the list and the HUD as they were.
    player.OnItemPickupSuccess(game_tests::Item(3));
    EXPECT_EQ(CurrentIds(), std::vector<int>{0});
    EXPECT_EQ(HudText(), text);
    player.OnItemPickupSuccess(game_tests::Item(0));
    EXPECT_EQ(CurrentIds(), std::vector<int>{1});
    const std::string next = HudText();
    // The broom again, after its task is done: no second completion, and the sweeping task does
    // not react to it.
    player.OnItemPickupSuccess(game_tests::Item(0));

    EXPECT_EQ(TraceValues(session, "task_completed", "id"), std::vector<std::string>{"0"});
    EXPECT_EQ(CurrentIds(), std::vector<int>{1});
    EXPECT_EQ(HudText(), next);
}

struct TextCase {
    // Also becomes part of the test's name through the generator at the end, so it may hold only
    // letters, digits and underscores.
    const char* name;
    std::vector<std::vector<float>> tasks;  // {required, current}, or {} for a task out of the HUD
    const char* text;
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

class TasksText : public ::testing::TestWithParam<TextCase> {};

// Needs no session or run: the text is built by a static function from a plain list of tasks.
TEST_P(TasksText, FirstAtFullSizeTheRestSmallerAfterADash) {
    engine::World world;
    engine::Node& root = world.CreateRoot("Tasks");
    std::vector<Task*> tasks;
    for (std::size_t i = 0; i < GetParam().tasks.size(); ++i) {
        const std::vector<float>& numbers = GetParam().tasks[i];
        if (numbers.empty()) {
            // Still takes up a place in the list, so the tasks behind it keep their positions.
            tasks.push_back(&root.AddComponent<UnlistedTask>());
            continue;
        }
        CountedTask& task = root.AddComponent<CountedTask>();
        // The letter comes from the position, unlisted tasks included: in SecondUnlisted the third
        // entry is "C" although it is the second one shown.
        task.objective = std::string(1, static_cast<char>('A' + i));
        task.required = numbers[0];
        task.SetProgress(numbers[1]);
        tasks.push_back(&task);
    }
    EXPECT_EQ(Tasks::BuildTasksText(tasks), GetParam().text);
}

// Both numbers are cut to whole ones: 2.9 of 5 reads 2/5 and a required 2.5 reads 2. A required 0
// drops the counter but keeps the space before the break. The size tag is written once, before the
// second position and not before the second visible line, so FirstUnlisted starts with it.
INSTANTIATE_TEST_SUITE_P(
    Lists, TasksText,
    ::testing::Values(TextCase{"None", {}, ""}, TextCase{"ProgressIsTruncated", {{5, 2.9F}}, "A 2/5<br>"},
                      TextCase{"NoCounterKeepsTheSpace", {{0, 0}}, "A <br>"},
                      TextCase{"Two", {{5, 2}, {0, 0}}, "A 2/5<br><size=75%>- B <br>"},
                      TextCase{"Three", {{5, 2}, {0, 0}, {3, 1}}, "A 2/5<br><size=75%>- B <br>- C 1/3<br>"},
                      TextCase{"FirstUnlisted", {{}, {0, 0}}, "<size=75%>- B <br>"},
                      TextCase{"SecondUnlisted", {{5, 5}, {}, {2.5F, 0}}, "A 5/5<br><size=75%>- C 0/2<br>"}),
    [](const ::testing::TestParamInfo<TextCase>& param) { return std::string(param.param.name); });

}  // namespace
