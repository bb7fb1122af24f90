// The task table as the building's content has it: every id at its own place, every link to a task
// that is there, and a link to a missing task refused by the loader with the file and the place.
#include <gtest/gtest.h>

#include <string>

#include "engine/content/ContentError.h"
#include "game/core/Game.h"
#include "game/tasks/Task.h"
#include "game/tasks/Tasks.h"
#include "tests/game/core/TestContent.h"

namespace {

using testing_support::SessionFixture;

TEST(TaskTable, EveryTaskOfTheStoryStandsAtItsIdAndLinksOnlyToTasksOfTheTable) {
    SessionFixture session;
    session.Load();
    const game::Tasks& tasks = *game::Tasks::GetInstance();
    ASSERT_EQ(tasks.GetTaskCount(), 28U);
    for (int id = 0; id < 28; ++id) {
        SCOPED_TRACE(id);
        const game::Task* task = tasks.GetTask(id);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetTaskID(), id);
        EXPECT_NE(task->GetPlayerSpawnPoint(), nullptr);
        EXPECT_EQ(task->GetPatrolPath() != nullptr, id >= 6) << "the monster walks from task 6 on";
        for (const game::Task* next : task->GetNextTasks()) {
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(tasks.GetTask(next->GetTaskID()), next);
        }
    }
    // The chain runs 0 to 26 in order; 27 (Mia saved) leads to the way out.
    for (int id = 0; id < 26; ++id) {
        ASSERT_EQ(tasks.GetTask(id)->GetNextTasks().size(), 1U) << id;
        EXPECT_EQ(tasks.GetTask(id)->GetNextTasks().front()->GetTaskID(), id + 1);
    }
    EXPECT_TRUE(tasks.GetTask(26)->GetNextTasks().empty());
    EXPECT_EQ(tasks.GetTask(27)->GetNextTasks().front()->GetTaskID(), 26);
}

TEST(TaskTable, ANextTaskThatIsNotThereIsAContentErrorNamingFileAndPlace) {
    game_tests::TestContent content("bad_next_task/InteractiveRoots.json");
    SessionFixture session(content.Path());
    try {
        session.Load();
        ADD_FAILURE() << "the missing task was not reported";
    } catch (const engine::ContentError& error) {
        EXPECT_NE(error.File().find("Interactive"), std::string::npos) << error.what();
        EXPECT_NE(error.Place().find("nextTasks"), std::string::npos) << error.what();
    }
}

}  // namespace
