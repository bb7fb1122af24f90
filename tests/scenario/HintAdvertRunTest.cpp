// Hints bought with the house advert, on the real content: the hint panel, the advert with its
// countdown, and the pointers over the current task's objects.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/HouseAdvertService.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Game.h"
#include "game/tasks/HintPointer.h"
#include "game/tasks/Hints.h"
#include "game/tasks/Task.h"
#include "game/tasks/Tasks.h"
#include "tests/support/GameProcess.h"
#include "tests/support/SessionFixture.h"

namespace {

using game::HintPointer;
using game::Hints;
using testing_support::SessionFixture;
using testing_support::TempDir;

// Seconds per frame, so every check time below is met to within one twentieth of a second.
constexpr double kDt = 0.05;

// A text that does not parse marks the test as failed but does not stop it: the empty script
// returned instead lets the run go on with no input, so later checks fail as well.
engine::InputScript Script(const std::string& text) {
    auto parsed = engine::InputScript::Parse(text, "hints.txt");
    if (const auto* error = std::get_if<engine::ParseError>(&parsed)) {
        ADD_FAILURE() << error->message;
        return {};
    }
    return std::get<engine::InputScript>(std::move(parsed));
}

// Counts real time, because game time stands still under the advert and a loop on it would never
// end. The times are absolute, from the start of the run, so an earlier time than the present one
// runs nothing. The small tolerance keeps rounding in the summed steps from adding a frame.
void RunUntil(SessionFixture& session, double runTime) {
    while (session.Session().GetClock().RealTime() < runTime - 1e-9) {
        session.Frames(1, kDt);
    }
}

// A node counts only if all its parents are on too, so Skip and Close are not shown once
// Advert/Screen is off. A path that finds no node also counts as not shown.
bool Shown(SessionFixture& session, std::string_view path) {
    const engine::Node* node = session.World().FindPath(path);
    return node != nullptr && node->IsActiveInHierarchy();
}

// The pointers out of the pool (active below the hint canvas).
std::vector<HintPointer*> ActivePointers() {
    std::vector<HintPointer*> pointers;
    Hints::GetInstance()->GetNode().GetComponentsInChildren<HintPointer>(pointers, false);
    return pointers;
}

// Puts a space after each result, the last one included, so that one comparison checks both number
// and order: a skip followed by a full watch gives "skipped completed ".
std::string ResultOfAdverts(const SessionFixture& session) {
    std::string results;
    for (const auto& line : session.TraceEvents("advert")) {
        results += line["result"].get<std::string>() + " ";
    }
    return results;
}

// A new game at the broom (the start transition has cleared by 3 s), the hint panel opened and its offer
// taken at 3.1 s.
class HintAdvertRun : public ::testing::Test {
protected:
    // The added lines carry times from the start of the run, not from the offer, and each needs
    // its own line end. The script is handed over before loading.
    void Start(const std::string& afterOffer) {
        session.Session().SetInputScript(Script("3.0 ui hud.hint\n3.1 ui hint.accept\n" + afterOffer));
        session.Load();
        session.Session().StartAtFirstFrame(false);
    }

    SessionFixture session;
};

TEST_F(HintAdvertRun, AWatchedAdvertPointsAtTheBroomAtTheEdgeThenOverItAndThePickupTakesThePointerBack) {
    // Closed once the countdown has run out; then the player steps up to the broom, turns to look
    // straight at it and picks it up.
    Start("8.4 ui advert.close\n9.0 move 0 1\n9.4 move 0 0\n9.6 look 730 356\n10.5 interact\n");
    // Between the press that opens the panel at 3.0 and the offer taken at 3.1.
    RunUntil(session, 3.05);
    EXPECT_TRUE(Shown(session, "UI/Hint"));
    RunUntil(session, 3.2);
    ASSERT_TRUE(Shown(session, "Advert/Screen"));
    EXPECT_TRUE(Shown(session, "Advert/Screen/Skip"));
    EXPECT_FALSE(Shown(session, "Advert/Screen/Close"));
    EXPECT_FLOAT_EQ(session.World().GetTimeScale(), 0.0F) << "the game stands still under the advert";
    // The last look before the close at 8.4. The advert has been up for about 5.2 s by now, and
    // Close has taken the place of Skip.
    RunUntil(session, 8.3);
    EXPECT_TRUE(Shown(session, "Advert/Screen/Close")) << "the countdown has run out";
    EXPECT_FALSE(Shown(session, "Advert/Screen/Skip"));
    EXPECT_TRUE(ActivePointers().empty()) << "nothing is granted before the advert is closed";

    RunUntil(session, 8.6);
    EXPECT_FALSE(Shown(session, "Advert/Screen"));
    EXPECT_FALSE(Shown(session, "UI/Hint")) << "a granted hint closes the panel";
    EXPECT_FLOAT_EQ(session.World().GetTimeScale(), 1.0F);
    EXPECT_EQ(ResultOfAdverts(session), "completed ");
    // Must stop the test on failure, since front() on an empty list is undefined.
    ASSERT_EQ(ActivePointers().size(), 1U);
    HintPointer& pointer = *ActivePointers().front();
    const engine::Node* broom = session.World().FindPath("World/DroppedItems/Broom");
    EXPECT_EQ(pointer.GetTarget(), broom);
    // From the spawn point the broom lies low to the right, beyond the bottom of the view.
    const glm::vec2 screen = session.Session().GetUi().GetScreenSize();
    EXPECT_TRUE(pointer.IsVisible());
    EXPECT_TRUE(pointer.IsOnEdge());
    // Heights count up from the bottom of the screen, so a target below the view pins the pointer
    // at the lower border.
    EXPECT_FLOAT_EQ(pointer.GetScreenPosition().y, HintPointer::BORDER_SIZE);
    EXPECT_GT(pointer.GetScreenPosition().x, screen.x / 2.0F);
    // Half size marks a pointer held at the edge; over its object it has full size, as checked
    // below.
    EXPECT_FLOAT_EQ(pointer.GetScale().x, 0.5F);

    // After the look at 9.6 and before the pickup at 10.5, while the pointer is still in use.
    RunUntil(session, 10);
    EXPECT_TRUE(pointer.IsVisible());
    EXPECT_FALSE(pointer.IsOnEdge()) << "looking at it, the pointer sits over the broom";
    EXPECT_FLOAT_EQ(pointer.GetScale().x, 1.0F);
    // Strict comparisons on all four sides: a pointer held on a border would fail one of them.
    EXPECT_GT(pointer.GetScreenPosition().x, HintPointer::BORDER_SIZE);
    EXPECT_LT(pointer.GetScreenPosition().x, screen.x - HintPointer::BORDER_SIZE);
    EXPECT_GT(pointer.GetScreenPosition().y, HintPointer::BORDER_SIZE);
    EXPECT_LT(pointer.GetScreenPosition().y, screen.y - HintPointer::BORDER_SIZE);

    RunUntil(session, 11);
    ASSERT_EQ(session.TraceEvents("task_completed").size(), 1U) << "the broom was picked up";
    EXPECT_TRUE(ActivePointers().empty());
    EXPECT_EQ(Hints::GetInstance()->GetPooledCount(), 1U) << "the pointer waits in the pool";
}

TEST_F(HintAdvertRun, AnAdvertClosedBeforeItsCountdownEndsGrantsNothing) {
    Start("5.0 ui advert.skip\n");
    // The skip comes 1.9 s after the offer, while the advert still counts down.
    RunUntil(session, 5.5);
    EXPECT_FALSE(Shown(session, "Advert/Screen"));
    EXPECT_EQ(ResultOfAdverts(session), "skipped ");
    EXPECT_TRUE(ActivePointers().empty());
    // The trace must be empty too, so a hint granted and taken back at once would not go
    // unnoticed.
    EXPECT_TRUE(session.TraceEvents("hints").empty());
    EXPECT_TRUE(Shown(session, "UI/Hint")) << "the offer stays open";
    EXPECT_FLOAT_EQ(session.World().GetTimeScale(), 1.0F);
}

TEST_F(HintAdvertRun, ASecondOfferAfterASkipShowsAFreshAdvertAndGrantsWhenWatched) {
    // The second offer needs no new press on hud.hint, because a skip leaves the panel open. Its
    // advert is closed 5.5 s after it began, long enough for the countdown, which had run out
    // within 5.2 s in the first test.
    Start("4.0 ui advert.skip\n4.5 ui hint.accept\n10.0 ui advert.close\n");
    RunUntil(session, 10.3);
    EXPECT_EQ(ResultOfAdverts(session), "skipped completed ");
    EXPECT_EQ(ActivePointers().size(), 1U);
}

TEST_F(HintAdvertRun, OnTheKeyboardTheHintKeyOpensTheOfferAndFreesThePointerToAnswerIt) {
    // Sets its own script instead of calling Start, since the panel has to be opened by the key
    // and no offer is taken.
    session.Session().SetInputScript(Script("3.0 key H down\n3.05 key H up\n4.0 ui hint.close\n"));
    session.Load();
    session.Session().StartAtFirstFrame(false);
    RunUntil(session, 2.9);
    EXPECT_TRUE(session.Session().GetInput().IsCursorLocked()) << "in play the pointer is locked";
    RunUntil(session, 3.2);
    EXPECT_TRUE(Shown(session, "UI/Hint"));
    EXPECT_FALSE(session.Session().GetInput().IsCursorLocked());
    RunUntil(session, 4.2);
    EXPECT_FALSE(Shown(session, "UI/Hint"));
    EXPECT_TRUE(session.Session().GetInput().IsCursorLocked());
}

// Drives the pool directly, without starting a game or showing an advert. The pool has room for
// sixteen, so the seventeenth pointer given back is one too many.
TEST_F(HintAdvertRun, SeventeenPointersGivenBackKeepSixteenInThePoolAndDestroyTheLast) {
    session.Load();
    session.Frames(2, kDt);
    Hints& hints = *Hints::GetInstance();
    std::vector<HintPointer*> taken;
    for (int i = 0; i < 17; ++i) {
        taken.push_back(hints.GetHintPointer());
        ASSERT_NE(taken.back(), nullptr);
    }
    for (HintPointer* pointer : taken) {
        hints.ReturnHintPointer(*pointer);
    }
    EXPECT_EQ(hints.GetPooledCount(), Hints::kMaxPooled);
    // A destroyed node goes only at the end of its frame, so one more frame must run before the
    // children are counted.
    session.Frames(1, kDt);
    std::vector<HintPointer*> all;
    // With true, switched-off pointers are counted as well, which takes in those waiting in the
    // pool.
    hints.GetNode().GetComponentsInChildren<HintPointer>(all, true);
    EXPECT_EQ(all.size(), Hints::kMaxPooled) << "the seventeenth is destroyed";
    EXPECT_TRUE(ActivePointers().empty());
    // A pointer fresh from the pool has to start unseen: fully transparent and parked off the
    // screen.
    HintPointer* again = hints.GetHintPointer();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsVisible());
    EXPECT_FLOAT_EQ(again->GetAlpha(), 0.0F);
    EXPECT_FLOAT_EQ(again->GetScreenPosition().x, HintPointer::kOffScreenX);
}

// Through the real command line: the same offer and close that grant a hint online grant nothing
// offline, where the offer shows no advert at all.
TEST(HintAdvertOffline, OfflineTheOfferShowsNoAdvertAndGrantsNothing) {
    TempDir dir("nightshift-offline");
    const std::filesystem::path script = dir.Path() / "offer.txt";
    std::ofstream(script) << "3.0 ui hud.hint\n3.1 ui hint.accept\n8.4 ui advert.close\n";
    // 180 frames of 0.05 s make 9 s, enough to pass the close at 8.4. The space at the end lets
    // the second run add its option.
    const std::string common = "--headless --start new --dt 0.05 --frames 180 --prefs-dir " +
                               dir.Path().string() + " --input-script " + script.string() + " --trace - ";
    // The online run comes first to prove that this script does earn a hint; without it, the
    // missing events offline would prove nothing.
    const testing_support::RunResult online = testing_support::RunGame(common);
    ASSERT_EQ(online.status, 0) << online.out;
    // Matched as plain text, so the order of the fields and the lack of spaces count.
    EXPECT_NE(online.out.find(R"("ev":"advert","unit":"Rewarded_Android","result":"completed")"),
              std::string::npos)
        << online.out;
    EXPECT_NE(online.out.find(R"("ev":"hints","task":0,"pointers":1)"), std::string::npos);

    const testing_support::RunResult offline = testing_support::RunGame(common + "--offline");
    ASSERT_EQ(offline.status, 0) << offline.out;
    // With no advert up, the scripted close finds nothing to press. The run reports that and still
    // ends with status 0.
    EXPECT_NE(offline.out.find("'advert.close' is not shown"), std::string::npos) << offline.out;
    EXPECT_EQ(offline.out.find("\"ev\":\"advert\""), std::string::npos) << offline.out;
    EXPECT_EQ(offline.out.find("\"ev\":\"hints\""), std::string::npos);
    EXPECT_EQ(offline.out.find("Ads showed"), std::string::npos);
}

}  // namespace
