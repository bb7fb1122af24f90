// The TV man at Mia's PC played through the real game as a person plays it, continued at "Go to Mia's
// PC" with the stun baton in hands: into the office and the task's zone, the scene plays, the dialogue is
// paged through with the jump key, the player steps back while the view is theirs again, and then either
// nothing (the TV man chases, the warehouse is the next task) or the baton during the strike (he is
// stunned and saving Mia is the next task). And the boxes the chase leaves in the store's doorway.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/cutscenes/Storyboard.h"
#include "game/monster/Monster.h"
#include "game/monster/TVManWithMia.h"
#include "game/player/Player.h"
#include "tests/scenario/StoryWalker.h"
#include "tests/support/SessionFixture.h"

namespace {

using game::TVManWithMia;
using testing_support::SessionFixture;
using testing_support::StoryWalker;

constexpr double kDt = 0.05;

game::Game& TheGame() {
    return *game::Game::GetInstance();
}

class TVManSceneRun : public ::testing::Test {
protected:
    // A run continued at the task, with the stun baton in hands (and whatever else the slots hold).
    void ContinueAt(int taskId, const std::string& slots = "4>>>") {
        game.Load();
        game::Data::GetInstance()->UpdateSave(slots + "<<" + std::to_string(taskId) + "<<");
        game.Session().StartAtFirstFrame(true);
        ASSERT_TRUE(game.FramesUntil([] { return TheGame().GetState() == game::Game::kPlaying; }, 1000, kDt));
        walker.Wait(1.7);  // the view fades in
        // Nothing in the player's way but the building: the scene switches him off anyway.
        TheGame().GetMonster()->Disable();
    }
    engine::Node& Node(std::string_view path) { return *game.World().FindPath(path); }
    TVManWithMia& Scene() { return *Node("Story/TVManScene").GetComponent<TVManWithMia>(); }
    // The monster's states since the scene began.
    std::vector<std::string> MonsterStatesSince(std::size_t count) const {
        const std::vector<std::string> all = Values("monster_state", "to");
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(count, all.size())), all.end()};
    }
    std::vector<std::string> Values(std::string_view event, const char* field) const {
        std::vector<std::string> values;
        for (const auto& line : game.TraceEvents(event)) {
            values.push_back(line[field].is_string() ? line[field].get<std::string>() : line[field].dump());
        }
        return values;
    }

    // From the hall into the office and on toward the chair before Mia's PC: the zone there ends the
    // task and the scene takes the view.
    void WalkIntoTheScene() {
        ASSERT_TRUE(walker.WalkThrough({{-7.0F, 5.0F}, {-10.0F, 5.0F}, {-11.8F, 7.2F}}));
        ASSERT_FALSE(Scene().IsPlaying());
        walker.LookAt({-14.0F, 1.6F, 9.2F});
        walker.Play({{0.0, "move 0 1"}, {0.6, "move 0 0"}}, 0.0);
        ASSERT_TRUE(Scene().IsPlaying());
        EXPECT_EQ(Values("task_completed", "id"), std::vector<std::string>{"22"});
    }
    // Waits out the glide and the walk, then pages through the dialogue with the jump key as in every
    // other dialogue, a press at a time until it has gone: the hand-back began within the last press.
    void WatchAndReadTheDialogue() {
        walker.Wait(6.5);
        ASSERT_EQ(Scene().GetState(), TVManWithMia::kDialogue);
        const game::Storyboard& board = *game::Storyboard::GetInstance();
        ASSERT_TRUE(board.IsShow());
        const glm::vec3 standing = walker.Where();
        for (int press = 0; press < 60 && board.IsShow(); ++press) {
            walker.Play({{0.0, "jump"}}, 0.15);
        }
        ASSERT_FALSE(board.IsShow());
        ASSERT_EQ(Scene().GetState(), TVManWithMia::kHandBack);
        const glm::vec3 after = walker.Where();
        EXPECT_LT(glm::distance(glm::vec2(after.x, after.z), glm::vec2(standing.x, standing.z)), 1e-3F);
        EXPECT_LT(after.y - standing.y, 0.1F) << "the pages' presses made the player jump";
        EXPECT_EQ(Values("dialogue", "name"), std::vector<std::string>{"TVManDialogue"});
    }

    // From the office, running flat out with the TV man behind, down the west corridor to the
    // warehouse, into it as far as its zone, back to its back room's console door and on to the back
    // door: the zones of tasks 23 to 26 on the way.
    void RunToTheBackDoor() {
        ASSERT_TRUE(walker.RunThrough({{-10.0F, 5.0F},
                                       {-6.6F, 5.0F},
                                       {-6.6F, -8.0F},
                                       {-10.6F, -8.8F},
                                       {-13.6F, -8.8F},
                                       {-11.0F, -6.6F},
                                       {-9.7F, -6.2F}}));
        // The back room's door opens from its console.
        walker.Use({-9.3F, 1.5F, -5.14F});
        walker.Wait(1.0);
        ASSERT_TRUE(walker.RunThrough({{-11.0F, -6.0F}, {-11.0F, -3.4F}, {-16.5F, -3.0F}}));
        // On into the doorway, where the night ends and the keys stop answering.
        walker.Play({{0.0, "move 0 1"}, {1.0, "move 0 0"}});
    }
    // The ending's slides run out and the main menu is back.
    void WatchTheEnding() {
        ASSERT_TRUE(game.FramesUntil([] { return TheGame().GetState() == game::Game::kMainMenu; }, 1200, kDt))
            << "the ending did not come back to the menu";
    }

    SessionFixture game;
    StoryWalker walker{game, kDt};
};

TEST_F(TVManSceneRun, LeftAloneTheTVManStrikesThePCAndChasesAndTheWarehouseIsNext) {
    ContinueAt(22);
    WalkIntoTheScene();
    const std::size_t before = Values("monster_state", "to").size();
    const glm::vec3 held = walker.Where();
    walker.Wait(1.0);
    EXPECT_LT(glm::distance(walker.Where(), held), 1.0F) << "the view glides, the player is not walking";
    WatchAndReadTheDialogue();
    // The scene's 2 s of control and 3 s of the strike: the player steps back from the desk.
    const glm::vec3 standing = walker.Where();
    walker.Play({{0.0, "move 0 -1"}, {0.8, "move 0 0"}});
    EXPECT_GT(glm::distance(walker.Where(), standing), 1.0F);
    EXPECT_EQ(MonsterStatesSince(before), std::vector<std::string>{});
    walker.Wait(5.0);
    EXPECT_FALSE(Scene().IsPlaying());
    const std::vector<std::string> states = MonsterStatesSince(before);
    ASSERT_GE(states.size(), 2U);
    EXPECT_EQ(states[0], "Patroling");  // switched on at the spawn point
    EXPECT_EQ(states[1], "Chasing");
    EXPECT_EQ(Values("task_registered", "id"), (std::vector<std::string>{"22", "23"}));
    EXPECT_TRUE(Node("World/Store/Boxes").IsActiveSelf());
}

TEST_F(TVManSceneRun, TheBatonDuringTheStrikeStunsTheTVManAndSavingMiaIsNext) {
    ContinueAt(22);
    WalkIntoTheScene();
    const std::size_t before = Values("monster_state", "to").size();
    WatchAndReadTheDialogue();
    walker.Wait(2.2);
    ASSERT_EQ(Scene().GetState(), TVManWithMia::kBlow);
    walker.Play({{0.0, "use"}}, 0.2);
    EXPECT_EQ(Values("subtitle", "text").back(), "Looks like I have some time!");
    EXPECT_EQ(Values("task_registered", "id"), (std::vector<std::string>{"22", "23", "27"}));
    EXPECT_EQ(TheGame().GetMonster()->GetState(), game::MonsterState::Stunned);
    const std::vector<std::string> stunned = MonsterStatesSince(before);
    ASSERT_GE(stunned.size(), 2U);
    EXPECT_EQ(stunned.front(), "Patroling");  // switched on at the spawn point
    EXPECT_EQ(stunned.back(), "Stunned");
    // When the strike would have ended, and for a while after, he stands stunned.
    walker.Wait(5.0);
    EXPECT_EQ(TheGame().GetMonster()->GetState(), game::MonsterState::Stunned);
    walker.Wait(6.5);
    EXPECT_FALSE(Scene().IsPlaying());
    const std::vector<std::string> states = MonsterStatesSince(before);
    EXPECT_NE(
        std::find(states.begin() + static_cast<std::ptrdiff_t>(stunned.size()), states.end(), "Chasing"),
        states.end());
}

TEST_F(TVManSceneRun, OutrunThroughTheWarehouseTheBackDoorEndsTheNightWithoutMia) {
    ContinueAt(22);
    WalkIntoTheScene();
    WatchAndReadTheDialogue();
    walker.Play({{0.0, "move 0 -1"}, {0.8, "move 0 0"}});
    ASSERT_TRUE(game.FramesUntil([this] { return !Scene().IsPlaying(); }, 200, kDt));
    ASSERT_EQ(TheGame().GetMonster()->GetState(), game::MonsterState::Chasing);
    RunToTheBackDoor();
    EXPECT_EQ(Values("task_completed", "id"), (std::vector<std::string>{"22", "23", "24", "25", "26"}));
    EXPECT_TRUE(game.TraceEvents("scream").empty()) << "caught on the way";
    ASSERT_EQ(Values("ending", "type"), std::vector<std::string>{"bad"});
    WatchTheEnding();
}

TEST_F(TVManSceneRun, MiaOnThePdaWhileTheTVManIsStunnedMakesTheEndingGood) {
    ContinueAt(22, "4>9>>");
    walker.Play({{0.0, "slot 1"}}, 0.3);
    WalkIntoTheScene();
    WatchAndReadTheDialogue();
    walker.Wait(2.2);
    ASSERT_EQ(Scene().GetState(), TVManWithMia::kBlow);
    walker.Play({{0.0, "use"}}, 0.2);
    ASSERT_EQ(TheGame().GetMonster()->GetState(), game::MonsterState::Stunned);

    // 27, while he stands stunned: the PDA in hand, Mia goes onto it from her PC.
    walker.Play({{0.0, "slot 2"}}, 0.3);
    ASSERT_TRUE(walker.WalkTo(-13.3F, 9.4F));
    walker.Use(Node("World/TaskObjects/MiaPC").GetWorldPosition() + glm::vec3(0.0F, 0.3F, 0.0F));
    EXPECT_EQ(Values("task_completed", "id").back(), "27");
    EXPECT_EQ(Values("task_registered", "id").back(), "26");
    EXPECT_EQ(TheGame().GetEndingType(), 1);

    // The run's zones on the way are gone with the tasks that saving Mia set aside: the night ends at
    // the back door, not at the warehouse's.
    RunToTheBackDoor();
    EXPECT_EQ(Values("task_completed", "id"), (std::vector<std::string>{"22", "27", "26"}));
    ASSERT_EQ(Values("ending", "type"), std::vector<std::string>{"good"});
    WatchTheEnding();
}

// The store's west doorway, from the corridor: open until the chase, blocked by the boxes after.
struct DoorwayCase {
    const char* when;
    int task;
    bool blocked;
};

void PrintTo(const DoorwayCase& c, std::ostream* out) {
    *out << c.when;
}

class StoreDoorway : public TVManSceneRun, public ::testing::WithParamInterface<DoorwayCase> {};

TEST_P(StoreDoorway, TheBoxesKeepThePlayerOutOfTheStoreOnlyOnceTheChaseHasBegun) {
    ContinueAt(GetParam().task);
    // In the west corridor before the doorway, facing it.
    walker.Player().SetPosition({-7.0F, 0.0F, 0.0F});
    walker.Player().SetRotation(glm::angleAxis(glm::radians(90.0F), glm::vec3(0.0F, 1.0F, 0.0F)));
    walker.Wait(0.3);
    walker.Play({{0.0, "move 0 1"}, {1.5, "move 0 0"}});
    EXPECT_EQ(Node("World/Store/Boxes").IsActiveSelf(), GetParam().blocked);
    if (GetParam().blocked) {
        EXPECT_LT(walker.Where().x, -6.0F) << "walked through the boxes";
    } else {
        EXPECT_GT(walker.Where().x, -5.5F) << "the doorway is not clear";
    }
}

INSTANTIATE_TEST_SUITE_P(TVManSceneRun, StoreDoorway,
                         ::testing::Values(DoorwayCase{"before the TV man comes for Mia", 22, false},
                                           DoorwayCase{"while he chases to the warehouse", 23, true}));

}  // namespace
