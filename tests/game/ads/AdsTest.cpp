// The advert wrapper on the real game and the house advert service: the interstitial's count of five,
// and a rewarded advert that grants only when watched to its end and only with reachability.
#include <gtest/gtest.h>

#include "engine/platform/HouseAdvertService.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/Ads.h"
#include "game/ads/Interstitial.h"
#include "game/ads/Rewarded.h"
#include "game/core/Game.h"
#include "tests/game/core/TestContent.h"
#include "tests/support/SessionFixture.h"

namespace {

using game::Ads;
using testing_support::SessionFixture;

// Twenty frames make one second of session time, so Frames(40, kDt) below runs 2 s and Frames(120,
// kDt) runs 6 s.
constexpr double kDt = 0.05;

// GoogleTest builds a new fixture, session included, for each test. Tests that need an advert at
// hand from the start call Ready() first; the others let Close() wait until one shows.
class AdsOnTheGame : public ::testing::Test {
protected:
    void SetUp() override { session.Load(); }

    // Looked up at each call, so the game is not asked for its adverts before SetUp() has loaded
    // the session.
    Ads& TheAds() { return game::Game::GetAds(); }
    engine::HouseAdvertService& Service() { return session.Session().GetAdverts(); }

    // Frames until both units have an advert loaded.
    void Ready() {
        ASSERT_TRUE(session.FramesUntil(
            [this] { return TheAds().GetInterstitial().IsLoaded() && TheAds().GetRewarded().IsLoaded(); }, 10,
            kDt));
    }
    // The player sits through the advert and closes it (or closes it at once).
    void Close(bool watched) {
        // A request may be answered some frames later, when its advert has loaded, so the helper
        // waits for the showing before it closes anything.
        ASSERT_TRUE(session.FramesUntil([this] { return Service().IsShowing(); }, 10, kDt));
        if (watched) {
            // Without this wait the advert is closed as soon as it shows, which the tests below
            // treat as a skip.
            ASSERT_TRUE(session.FramesUntil([this] { return Service().IsWatched(); }, 200, kDt));
        }
        Service().Close();
        // One frame runs after the closing, so callers can check grants and state as soon as
        // Close() returns.
        session.Frames(1, kDt);
    }

    SessionFixture session;
};

TEST_F(AdsOnTheGame, TheServiceIsInitialisedOnceAndBothUnitsLoadUnderTheirAndroidNames) {
    Ready();
    EXPECT_EQ(TheAds().GetGameID(), Ads::ANDROID_GAME_ID);
    EXPECT_EQ(TheAds().GetInterstitial().GetUnitID(), "Interstitial_Android");
    EXPECT_EQ(TheAds().GetRewarded().GetUnitID(), "Rewarded_Android");
    EXPECT_FALSE(Service().IsShowing());
}

// Two rounds are needed to prove the restart: the counter reads 1, 2, 3, 4, the fifth request
// shows and sets it to 0, and the second round must read 1 to 4 again.
TEST_F(AdsOnTheGame, FourInterstitialRequestsShowNothingTheFifthShowsAndTheCountStartsAgain) {
    Ready();
    Ads::Interstitial& interstitial = TheAds().GetInterstitial();
    for (int round = 0; round < 2; ++round) {
        for (int request = 1; request <= 4; ++request) {
            TheAds().ShowInterstitial();
            session.Frames(1, kDt);
            EXPECT_FALSE(Service().IsShowing()) << "round " << round << ", request " << request;
            EXPECT_EQ(interstitial.GetShowCounter(), request);
        }
        TheAds().ShowInterstitial();
        // Checked before a frame runs: with an advert loaded, the fifth request reaches the
        // service within the call itself.
        EXPECT_EQ(Service().ShowingUnit(), "Interstitial_Android") << "round " << round;
        session.Frames(1, kDt);
        EXPECT_TRUE(interstitial.IsShowing());
        EXPECT_EQ(interstitial.GetShowCounter(), 0) << "the count starts again once it shows";
        // Round 0 watches to the end and round 1 skips, so the reload that follows is checked for
        // both endings.
        Close(round == 0);
        ASSERT_TRUE(session.FramesUntil([&] { return interstitial.IsLoaded(); }, 5, kDt))
            << "the next one loads, watched or not";
    }
}

// Seven requests are made in all. Without the drop after the third, the fifth would show an
// advert; with it the count runs 1 to 4 and stops one short.
TEST_F(AdsOnTheGame, DroppedInterstitialCallsCountFromNothingAgain) {
    Ready();
    for (int request = 0; request < 3; ++request) {
        TheAds().ShowInterstitial();
    }
    TheAds().DropInterstitialCalls();
    for (int request = 0; request < 4; ++request) {
        TheAds().ShowInterstitial();
    }
    session.Frames(1, kDt);
    EXPECT_FALSE(Service().IsShowing());
    EXPECT_EQ(TheAds().GetInterstitial().GetShowCounter(), 4);
}

// Ready() is left out on purpose: the request has to be remembered until an advert loads.
// Close(true) then waits for it to show, watches it and leaves the grant count at 1.
TEST_F(AdsOnTheGame, ARewardedRequestBeforeAnyAdvertLoadedShowsWhenOneLoadsAndGrantsWhenWatched) {
    int granted = 0;
    TheAds().ShowRewarded([&granted] { ++granted; });  // the service is not even initialised yet
    EXPECT_FALSE(Service().IsShowing());
    Close(true);
    EXPECT_EQ(granted, 1);
    ASSERT_TRUE(session.FramesUntil([this] { return TheAds().GetRewarded().IsLoaded(); }, 5, kDt))
        << "a watched advert loads the next";
}

TEST_F(AdsOnTheGame, ARequestWithoutAnActionGrantsTheEarlierOneAgain) {
    Ready();
    int first = 0;
    TheAds().ShowRewarded([&first] { ++first; });
    Close(true);
    // A null action leaves the stored one in place, so this second watched advert raises `first`
    // from 1 to 2.
    TheAds().ShowRewarded(nullptr);
    Close(true);
    EXPECT_EQ(first, 2);
    int second = 0;
    TheAds().ShowRewarded([&second] { ++second; });
    Close(true);
    EXPECT_EQ(first, 2) << "a new action replaces the stored one";
    EXPECT_EQ(second, 1);
}

// A skip differs from a watched advert in two ways: nothing is granted and no new advert is
// loaded. The stored action survives it, which is why the later request can pass null and still
// grant.
TEST_F(AdsOnTheGame, ASkippedAdvertGrantsNothingAndTheNextRequestLoadsOnDemand) {
    Ready();
    int granted = 0;
    TheAds().ShowRewarded([&granted] { ++granted; });
    Close(false);
    EXPECT_EQ(granted, 0);
    session.Frames(3, kDt);
    EXPECT_FALSE(TheAds().GetRewarded().IsLoaded()) << "a skip loads nothing new";
    TheAds().ShowRewarded(nullptr);
    // With nothing loaded, the request is held as a wish to show, and the advert appears once its
    // load is done.
    EXPECT_TRUE(TheAds().GetRewarded().ShouldShow());
    Close(true);
    EXPECT_EQ(granted, 1) << "the stored action is granted by the advert loaded on demand";
}

// Both adverts are loaded before the connection goes, so it is the missing connection, not a
// missing advert, that keeps the screen empty.
TEST_F(AdsOnTheGame, OfflineARewardedRequestShowsNothingAndGrantsNothing) {
    Ready();
    session.Session().GetAppServices().SetOffline(true);
    EXPECT_FALSE(TheAds().IsHasInternetConnection());
    int granted = 0;
    TheAds().ShowRewarded([&granted] { ++granted; });
    TheAds().ShowInterstitial();
    session.Frames(120, kDt);
    EXPECT_FALSE(Service().IsShowing());
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(TheAds().GetInterstitial().GetShowCounter(), 0) << "offline requests are not even counted";
}

// The same offer is accepted twice. The first advert is skipped and must leave the state at
// kCaught with no "revive" event; the offer can then still be pressed, and the watched advert
// brings back kPlaying with exactly one event.
TEST_F(AdsOnTheGame, TheReviveOfferWatchedToItsEndRevivesTheCaughtPlayerAndSkippedLeavesThemCaught) {
    ASSERT_TRUE(game_tests::StartRun(session, false));
    game::Game& game = game_tests::TheGame();
    game.SetState(game::Game::kCaught);
    game.GameOver(*game.GetPlayer());
    engine::UiSystem& ui = session.Session().GetUi();
    // The offer shows once the view has darkened.
    ASSERT_TRUE(session.FramesUntil(
        [this] { return session.World().FindPath("UI/Revive")->IsActiveInHierarchy(); }, 40, kDt));
    const engine::UiSystem::ControlResult accept = ui.PressControl(session.World(), "revive.accept");
    ASSERT_EQ(accept.kind, engine::UiSystem::ControlResult::Kind::Done) << accept.message;
    Close(false);
    // Two seconds pass before the check, so a revival that came late would be noticed too.
    session.Frames(40, kDt);
    EXPECT_EQ(game.GetState(), game::Game::kCaught) << "a skipped advert revives nobody";
    EXPECT_TRUE(session.TraceEvents("revive").empty());

    const engine::UiSystem::ControlResult again = ui.PressControl(session.World(), "revive.accept");
    ASSERT_EQ(again.kind, engine::UiSystem::ControlResult::Kind::Done) << again.message;
    Close(true);
    ASSERT_TRUE(session.FramesUntil([&] { return game.GetState() == game::Game::kPlaying; }, 60, kDt));
    EXPECT_EQ(session.TraceEvents("revive").size(), 1U);
}

}  // namespace
