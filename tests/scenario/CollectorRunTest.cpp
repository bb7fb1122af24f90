// The star collector played through the real game on a store monitor: won by the scripted player with
// both move axes, its "Greetings" dialogue read through before the view comes back, a task's own
// dialogue after it, and escape pausing a level that the next visit goes on with at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/core/Data.h"
#include "game/cutscenes/Storyboard.h"
#include "game/minigames/Collector.h"
#include "game/minigames/ScriptedMinigamePlayer.h"
#include "tests/scenario/MinigameVisit.h"

namespace {

using game::CameraTransition;
using game::Collector;
using game::ScriptedMinigamePlayer;
using testing_support::MinigameVisit;

class CollectorRun : public MinigameVisit {
protected:
    static constexpr const char* kName = "Collector";

    Collector& Game() { return Minigame<Collector>("Minigames/Collector"); }
    std::vector<std::string> Dialogues() const {
        std::vector<std::string> names;
        for (const auto& line : game.TraceEvents("dialogue")) {
            names.push_back(line["name"].get<std::string>());
        }
        return names;
    }
    // Waits up to `seconds` of game time for the dialogue `name` to show.
    bool WaitForDialogue(const std::string& name, double seconds) {
        const double until = game.Session().RunTime() + seconds;
        const auto shown = [&name] {
            const game::Storyboard* board = TheGame().GetStoryboard();
            return board != nullptr && board->GetDialogueName() == name;
        };
        game.FramesUntil([&] { return shown() || game.Session().RunTime() > until; }, 1000000, kDt);
        return shown();
    }
};

TEST_F(CollectorRun, TheScriptedPlayerCollectsEveryStarAndGreetingsShowsBeforeTheViewComesBack) {
    // Task 16 wants two games won: one win shows no dialogue of the task's own.
    ContinueAt(16);
    game::Data::GetInstance()->UpdateDifficulty(1);
    Visit(Game());
    EXPECT_EQ(Game().GetTitleText(), "\"Collector\"");
    ScriptedMinigamePlayer scripted;
    scripted.Start();
    ASSERT_TRUE(WaitForControls(Game()));
    EXPECT_EQ(Game().GetTaskText(), "Collected: 0/8");
    EXPECT_EQ(Game().GetLifesText(), "") << "a collector has no lives";

    ASSERT_TRUE(WaitForDialogue("Greetings", 90.0)) << Game().GetTaskText();
    EXPECT_EQ(Game().GetTaskText(), "Collected: 8/8");
    EXPECT_EQ(Dialogues(), std::vector<std::string>{"Greetings"});
    EXPECT_TRUE(Results(kName).empty()) << "the win waits for the dialogue's end";
    ReadDialogue();
    scripted.Stop();
    EXPECT_EQ(Results(kName), std::vector<std::string>{"win"});
    EXPECT_EQ(Game().GetTitleText(), "YOU WIN!");
    EXPECT_TRUE(Game().IsCompleted());
    ASSERT_TRUE(ViewBack());
    EXPECT_TRUE(Player().IsSubscribed());
    EXPECT_EQ(Game().GetScreenTip(), "");
    EXPECT_EQ(game.TraceEvents("dialogue_end").size(), 1U);
    EXPECT_EQ(CurrentIds(), std::vector<int>{16}) << "one of the two games";
}

// A win that completes a task with a dialogue of its own: the task's dialogue follows Greetings instead
// of taking its place.
TEST_F(CollectorRun, ATaskDialogueAfterTheWinFollowsGreetings) {
    ContinueAt(10);
    game::Data::GetInstance()->UpdateDifficulty(0);
    Visit(Game());
    ScriptedMinigamePlayer scripted;
    scripted.Start();
    ASSERT_TRUE(WaitForControls(Game()));
    ASSERT_TRUE(WaitForDialogue("Greetings", 60.0)) << Game().GetTaskText();
    // The whole of Greetings is read before the task's dialogue comes.
    ASSERT_NE(TheGame().GetStoryboard(), nullptr);
    int pressed = 0;
    while (TheGame().GetStoryboard() != nullptr &&
           TheGame().GetStoryboard()->GetDialogueName() == "Greetings" && pressed < 60) {
        walker.Play({{0.0, "jump"}}, 0.2);
        ++pressed;
    }
    EXPECT_GE(pressed, 8) << "Greetings has eight frames to read";
    ASSERT_TRUE(WaitForDialogue("MiaAwakens", 1.0));
    EXPECT_EQ(Results(kName), std::vector<std::string>{"win"});
    ReadDialogue();
    scripted.Stop();
    EXPECT_EQ(Dialogues(), (std::vector<std::string>{"Greetings", "MiaAwakens"}));
    ASSERT_TRUE(ViewBack());
    EXPECT_TRUE(Player().IsSubscribed());
    EXPECT_EQ(CurrentIds(), std::vector<int>{11});
}

TEST_F(CollectorRun, EscapePausesAndTheNextVisitGoesOnWithoutACountdown) {
    ContinueAt(16);
    game::Data::GetInstance()->UpdateDifficulty(1);
    Visit(Game());
    ScriptedMinigamePlayer scripted;
    scripted.Start();
    // The move axes do nothing while the title shows.
    ASSERT_TRUE(game.FramesUntil(
        [this] { return Game().GetCameraTransition().State() == CameraTransition::kAtScreen; }, 100, kDt));
    EXPECT_TRUE(Game().IsTitleShowing());
    EXPECT_LT(glm::distance(Game().GetCharacterPosition(), Game().spawnPoint), 1e-3F);
    ASSERT_TRUE(game.FramesUntil([this] { return Game().GetCollected() >= 2; }, 1000, kDt));
    scripted.Stop();

    walker.Play({{0.0, "escape"}}, 0.1);
    EXPECT_EQ(Game().GetTitleText(), "PAUSED");
    EXPECT_EQ(Results(kName), std::vector<std::string>{"exit"});
    ASSERT_TRUE(ViewBack());
    EXPECT_TRUE(Player().IsSubscribed());
    EXPECT_FALSE(Game().GetNode().IsActiveSelf()) << "a paused game stands still";
    EXPECT_EQ(Game().GetScreenTip(), "Interact to continue");
    const int collected = Game().GetCollected();
    const glm::vec2 at = Game().GetCharacterPosition();

    Game().BeginTransitionIn(Player(), Monitor());
    ASSERT_TRUE(Player().IsInMinigame());
    EXPECT_EQ(Game().GetTitleText(), "");
    EXPECT_EQ(Game().GetCollected(), collected);
    EXPECT_LT(glm::distance(Game().GetCharacterPosition(), at), 1e-3F);
    scripted.Start();
    walker.Wait(0.4);
    EXPECT_EQ(Game().GetCameraTransition().State(), CameraTransition::kMovingIn);
    EXPECT_GT(glm::distance(Game().GetCharacterPosition(), at), 0.05F)
        << "played from the start of the flight in";
    ASSERT_TRUE(WaitForDialogue("Greetings", 90.0)) << Game().GetTaskText();
    ReadDialogue();
    scripted.Stop();
    EXPECT_EQ(Results(kName), (std::vector<std::string>{"exit", "win"}));
    ASSERT_TRUE(ViewBack());
}

}  // namespace
