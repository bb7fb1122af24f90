// A dialogue shown from an input script during a run: it types, the jump and its own button turn its
// pages, the world stands still meanwhile and goes on after; and the PDA's tablet over a run.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>

#include "engine/input/InputScript.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/Game.h"
#include "game/cutscenes/Storyboard.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/player/Stamina.h"
#include "game/ui/Tablet.h"
#include "game/ui/TabletItem.h"
#include "game/ui/TabletPage.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using game::Game;
using testing_support::SessionFixture;

// Timed input scripts drive a whole game session frame by frame, and the tests stop it at chosen
// moments to look at the storyboard, the player and the trace. A script is parsed here and goes to
// the session before the frames that play it; text that does not parse fails the test and gives an
// empty script. RunUntil then takes the session on to a moment on its clock, so the stops within a
// test must go forward. The tablet test uses its script only to start the run and then calls the
// tablet directly.
engine::InputScript Script(const std::string& text) {
    auto parsed = engine::InputScript::Parse(text, "dialogue.txt");
    if (const auto* error = std::get_if<engine::ParseError>(&parsed)) {
        ADD_FAILURE() << error->message;
        return {};
    }
    return std::get<engine::InputScript>(std::move(parsed));
}

// Takes a moment on the session's real-time clock, not a length of time: a stop at 2.55 followed
// by one at 3.5 plays about a second between them, and a moment already past plays nothing. The
// small margin keeps rounding in the clock from costing an extra frame.
void RunUntil(SessionFixture& session, double runTime) {
    while (session.Session().GetClock().RealTime() < runTime - 1e-9) {
        session.Frames(1, 0.05);
    }
}

TEST(DialogueRun, MiaAwakensTypesTurnsOnJumpAndTheWorldWaitsUntilItEnds) {
    SessionFixture session;
    // Twelve frames: each takes one press to complete its caption and one to move on. Most presses are
    // the jump; two are the panel's own button, as a touch would press it.
    std::string script = "0.9 ui menu.new\n2.5 dialogue MiaAwakens\n2.6 move 0 1\n";
    double t = 4.0;
    // The presses fall at 4.0, 4.25 and so on to 9.75, and leave t at 10.0, from which the later
    // stops are counted. Presses 5 and 6 come at 5.25 and 5.5: one turns the third frame, the
    // other completes the fourth's caption, so the button is tried for both jobs.
    for (int press = 0; press < 24; ++press, t += 0.25) {
        script += std::to_string(t) + (press == 5 || press == 6 ? " ui story.next\n" : " jump\n");
    }
    session.Session().SetInputScript(Script(script));
    session.Load();
    engine::test::LogCapture log;
    // The dialogue is up since 2.5 and the move comes at 2.6, so the position and stamina taken
    // here are from before the held input.
    RunUntil(session, 2.55);
    Game& game = *Game::GetInstance();
    game::Storyboard& board = *game::Storyboard::GetInstance();
    ASSERT_EQ(game.GetStoryboard(), &board);
    const glm::vec3 start = game.GetPlayer()->GetPosition();
    const float stamina = game.GetPlayer()->GetStamina()->GetCurrent();

    RunUntil(session, 3.5);
    // Typing on its own: part of the first caption, not all of it.
    EXPECT_FALSE(board.GetShownText().empty());
    EXPECT_FALSE(board.IsTextShown());
    // The press at 4.0 completes the first caption; the one at 4.25 turns to the second frame,
    // whose name is checked at 4.3.
    RunUntil(session, 4.05);
    EXPECT_TRUE(board.IsTextShown());
    RunUntil(session, 4.3);
    EXPECT_EQ(board.GetCurrentName(), "Mia");

    // At 9.7 only the press of 9.75 is left, so the last frame must still be up.
    RunUntil(session, t - 0.3);
    EXPECT_TRUE(board.IsShow());
    // Held forward the whole time, the player did not move, nor jump, while the dialogue showed.
    EXPECT_LT(glm::distance(game.GetPlayer()->GetPosition(), start), 1e-4F);
    EXPECT_FLOAT_EQ(game.GetPlayer()->GetStamina()->GetCurrent(), stamina);
    RunUntil(session, t + 0.1);
    EXPECT_FALSE(board.IsShow());
    EXPECT_EQ(game.GetStoryboard(), nullptr);
    ASSERT_EQ(session.TraceEvents("dialogue").size(), 1U);
    const auto ends = session.TraceEvents("dialogue_end");
    ASSERT_EQ(ends.size(), 1U);
    EXPECT_EQ(ends[0]["name"], "MiaAwakens");
    // The end carries the time of the last press, 10.0 - 0.25 = 9.75.
    EXPECT_NEAR(ends[0]["t"].get<double>(), t - 0.25, 1e-6);

    // The script never lets go of the move from 2.6, so the player walks once the dialogue is
    // over.
    RunUntil(session, t + 1.0);
    EXPECT_GT(glm::distance(game.GetPlayer()->GetPosition(), start), 0.5F);
    EXPECT_TRUE(log.AtLeast(engine::LogLevel::Warning).empty());
}

TEST(DialogueRun, AnUnknownDialogueFromAScriptIsRefusedAndThePlayGoesOn) {
    SessionFixture session;
    session.Session().SetInputScript(Script("0.9 ui menu.new\n2.5 dialogue NoSuchDialogue\n2.6 move 0 1\n"));
    session.Load();
    engine::test::LogCapture log;
    RunUntil(session, 3.5);
    EXPECT_EQ(Game::GetInstance()->GetStoryboard(), nullptr);
    const auto errors = log.AtLeast(engine::LogLevel::Warning);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_NE(errors[0].text.find("NoSuchDialogue"), std::string::npos);
    EXPECT_GT(glm::distance(Game::GetInstance()->GetPlayer()->GetPosition(), glm::vec3(0.0F, 0.0F, -6.0F)),
              0.5F);
    // A refused dialogue still traces one end, though nothing was shown.
    EXPECT_EQ(session.TraceEvents("dialogue_end").size(), 1U);
    EXPECT_FALSE(session.Session().GetScriptError().has_value());
}

TEST(DialogueRun, ADialogueLeftThroughThePauseMenuDoesNotFollowIntoTheNextRun) {
    SessionFixture session;
    session.Session().SetInputScript(
        Script("0.9 ui menu.new\n2.5 dialogue MiaTalk\n3.0 escape\n3.5 ui pause.menu\n4.0 ui menu.new\n"));
    session.Load();
    RunUntil(session, 3.6);
    EXPECT_EQ(Game::GetInstance()->GetStoryboard(), nullptr);
    // The panel's own flag is checked, since an inactive parent alone would also hide it.
    EXPECT_FALSE(session.World().FindPath("Storyboard/Panel")->IsActiveSelf());
    RunUntil(session, 5.5);
    EXPECT_EQ(Game::GetInstance()->GetState(), Game::kPlaying);
    EXPECT_EQ(Game::GetInstance()->GetStoryboard(), nullptr);
    // Leaving for the menu drops the dialogue without tracing an end, then or during the new run.
    EXPECT_TRUE(session.TraceEvents("dialogue_end").empty());
}

TEST(TabletRun, PagesTurnWithinTheirRangeAndTheTabletRestsThePlayersInputUntilPutAway) {
    SessionFixture session;
    session.Session().SetInputScript(Script("0.9 ui menu.new\n"));
    session.Load();
    RunUntil(session, 2.0);
    game::Tablet& tablet = *game::Tablet::GetInstance();
    game::PlayerInput& input = *Game::GetInstance()->GetPlayer()->GetInput();
    EXPECT_FALSE(session.World().FindPath("Tablet/Open")->IsActiveSelf());

    tablet.Show();
    EXPECT_FALSE(input.IsEnabled());
    RunUntil(session, 2.5);
    EXPECT_FLOAT_EQ(
        session.World().FindPath("Tablet/Device")->GetComponent<engine::CanvasGroup>()->GetAlpha(), 1.0F);
    tablet.OpenPreviousPage();
    EXPECT_EQ(tablet.GetCurrentPageIndex(), 0);
    // Pages run from 0 to 2: a step back from 0 stays on 0, and the third step forward stays on 2.
    tablet.OpenNextPage();
    tablet.OpenNextPage();
    EXPECT_EQ(tablet.GetCurrentPageIndex(), 2);
    tablet.OpenNextPage();
    EXPECT_EQ(tablet.GetCurrentPageIndex(), 2);
    EXPECT_TRUE(session.World().FindPath("Tablet/Device/Screen/Page2")->IsActiveSelf());
    EXPECT_FALSE(session.World().FindPath("Tablet/Device/Screen/Page0")->IsActiveSelf());

    // Page 1 is not the current page, so its items change while another page is open, and item 3
    // is judged by its own flag.
    game::TabletPage& page = *tablet.GetPage(1);
    page.SetDoneItem(0);
    EXPECT_TRUE(page.GetItem(0)->IsDone());
    page.EnableItem(3);
    EXPECT_TRUE(page.GetItem(3)->GetNode().IsActiveSelf());
    page.SetDoneItem(99);  // an index the page lacks does nothing
    game::TabletItem& bare = session.World().CreateRoot("Bare").AddComponent<game::TabletItem>();
    bare.SetDone(false);  // no done mark: nothing
    EXPECT_FALSE(bare.IsDone());

    tablet.Hide();
    EXPECT_TRUE(input.IsEnabled());
}

}  // namespace
