// The second round of old screens, played as a person plays it: the videotape into the VCR monitor in
// the store (task 15), its game won, the second floppy found on the counter and played on a store
// monitor, Mia remembering (task 16); and later Mia's plan on the office PC (task 21).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/cutscenes/Storyboard.h"
#include "game/minigames/Collector.h"
#include "game/minigames/MinigameBase.h"
#include "game/minigames/ScriptedMinigamePlayer.h"
#include "game/player/Inventory.h"
#include "game/world/ScreenWithMinigame.h"
#include "tests/scenario/MinigameVisit.h"

namespace {

using game::ScriptedMinigamePlayer;
using testing_support::MinigameVisit;

constexpr const char* kVcr = "World/TaskObjects/VCRMonitor";
constexpr glm::vec2 kAtVcr{9.2F, -10.8F};
const glm::vec3 kVcrGlass{9.2F, 1.13F, -11.9F};
// The second floppy lies on the counter from task 16 on.
constexpr glm::vec2 kAtCounter{1.0F, -9.9F};
const glm::vec3 kFloppyOnCounter{1.0F, 1.02F, -11.1F};

class VideotapeRun : public MinigameVisit {
protected:
    game::ScreenWithMinigame& Vcr() {
        return *game.World().FindPath(kVcr)->GetComponent<game::ScreenWithMinigame>();
    }
    // The game on the screen is played by the scripted player until it is won; false if not in time.
    bool WinTheGameOn(game::ScreenWithMinigame& screen) {
        game::MinigameBase* played = screen.GetMinigame();
        EXPECT_NE(played, nullptr);
        if (played == nullptr) {
            return false;
        }
        ScriptedMinigamePlayer scripted;
        scripted.Start();
        game.FramesUntil([played] { return played->IsCompleted() || TheGame().GetStoryboard() != nullptr; },
                         8000, kDt);
        // A game whose win opens with a dialogue of its own (the collector's) is won once that is read.
        if (const game::Storyboard* board = TheGame().GetStoryboard();
            board != nullptr && !played->IsCompleted()) {
            const std::string own = board->GetDialogueName();
            for (int press = 0;
                 press < 80 && !played->IsCompleted() && TheGame().GetStoryboard() != nullptr &&
                 TheGame().GetStoryboard()->GetDialogueName() == own;
                 ++press) {
                walker.Play({{0.0, "jump"}}, 0.2);
            }
        }
        const bool won = played->IsCompleted();
        scripted.Stop();
        EXPECT_TRUE(won) << played->minigameName << " was not won in time";
        return won;
    }
    std::vector<std::string> Dialogues() const {
        std::vector<std::string> names;
        for (const auto& line : game.TraceEvents("dialogue")) {
            names.push_back(line["name"].get<std::string>());
        }
        return names;
    }
};

TEST_F(VideotapeRun, TheTapeInTheVcrTwoGamesWonAndMiaRemembers) {
    ContinueAt(15, "8>>>");
    ASSERT_EQ(CurrentIds(), std::vector<int>{15});

    // 15: the VCR monitor on its cart by the store's east wall takes the tape, and only the tape.
    ASSERT_TRUE(walker.WalkThrough({{5.5F, -7.1F}, {kAtVcr.x, -9.5F}, kAtVcr}));
    walker.LookAt(kVcrGlass);
    walker.Wait(0.5);
    EXPECT_EQ(Vcr().Tip(), "Insert videotape");
    walker.Use(kVcrGlass);
    ASSERT_EQ(CurrentIds(), std::vector<int>{16});
    EXPECT_TRUE(Player().GetInventory().GetItemInHands() == nullptr) << "the tape is used up";
    ASSERT_TRUE(Player().IsInMinigame());

    // 16: the tape's game won counts one of two; the view comes back and the floppy waits on the counter.
    ASSERT_TRUE(WinTheGameOn(Vcr()));
    ASSERT_TRUE(ViewBack());
    EXPECT_EQ(CurrentIds(), std::vector<int>{16}) << "one game of two";
    EXPECT_TRUE(Dialogues().empty());
    engine::Node* floppy = game.World().FindPath("World/DroppedItems/Floppy2");
    ASSERT_NE(floppy, nullptr);
    EXPECT_TRUE(floppy->IsActiveInHierarchy());

    ASSERT_TRUE(walker.WalkThrough({{kAtVcr.x, -9.5F}, {5.5F, -8.5F}, kAtCounter}));
    walker.Use(kFloppyOnCounter);
    ASSERT_NE(Player().GetInventory().GetItemInHands(), nullptr) << "the floppy was not picked up";
    ASSERT_EQ(Player().GetInventory().GetItemInHands()->item->id, game::ScreenWithMinigame::kFloppy);
    walker.Wait(0.3);

    // The VCR refuses the floppy with its reason; a store monitor takes it and hands out the next game.
    ASSERT_TRUE(walker.WalkThrough({{5.5F, -8.5F}, {kAtVcr.x, -9.5F}, kAtVcr}));
    walker.LookAt(kVcrGlass);
    walker.Wait(0.5);
    EXPECT_EQ(Vcr().Tip(), "This storage medium is not suitable");
    walker.Use(kVcrGlass);
    EXPECT_FALSE(Player().IsInMinigame());
    ASSERT_TRUE(walker.WalkThrough({{kAtVcr.x, -9.5F}, {kAtMonitor.x, -9.5F}, kAtMonitor}));
    walker.Use(kMonitorGlass);
    ASSERT_TRUE(Player().IsInMinigame());
    ASSERT_TRUE(WinTheGameOn(Monitor()));

    // Both won: Mia remembers, and the task ends with her dialogue.
    ASSERT_TRUE(game.FramesUntil([] { return TheGame().GetStoryboard() != nullptr; }, 200, kDt));
    std::vector<std::string> dialogues = Dialogues();
    std::erase(dialogues, std::string(game::Collector::kCutscene));  // the collector's win has its own
    EXPECT_EQ(dialogues, std::vector<std::string>{"MiaRemembers"});
    ReadDialogue();
    ASSERT_TRUE(ViewBack());
    EXPECT_EQ(CurrentIds(), std::vector<int>{17});
    EXPECT_EQ(game.TraceEvents("minigame").size(), 2U) << "two wins and nothing else";
}

TEST_F(VideotapeRun, MiaHearsThePlanOnHerMonitorOnce) {
    ContinueAt(21, ">>>");
    ASSERT_EQ(CurrentIds(), std::vector<int>{21});
    ASSERT_TRUE(walker.WalkThrough({{-12.5F, 9.0F}, {-13.3F, 9.4F}}));
    walker.Use({-14.0F, 1.08F, 11.05F});
    ASSERT_TRUE(Player().IsInMinigame());
    ASSERT_TRUE(game.FramesUntil([] { return TheGame().GetStoryboard() != nullptr; }, 100, kDt));
    EXPECT_EQ(Dialogues(), std::vector<std::string>{"MiaPlan"});
    ReadDialogue();
    ASSERT_TRUE(ViewBack());
    // Told, Mia's screen has nothing more to say; standing at her PC already is task 22's goal.
    std::vector<int> completed;
    for (const auto& line : game.TraceEvents("task_completed")) {
        completed.push_back(line["id"].get<int>());
    }
    EXPECT_EQ(completed, (std::vector<int>{21, 22}));
    auto* plan =
        game.World().FindPath("World/TaskObjects/MiaPlanScreen")->GetComponent<game::ScreenWithMinigame>();
    EXPECT_FALSE(plan->IsArmed());
}

}  // namespace
