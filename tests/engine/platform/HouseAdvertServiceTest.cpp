// The house advert service: notifications only from Update, one load for one show, and an advert that
// counts as watched only when closed after its countdown.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/HouseAdvertService.h"

namespace {

using engine::AdvertCompletion;
using engine::AdvertError;
using engine::HouseAdvertService;

// Unknown leaves the switch and shares the final return with any value outside the enumeration.
// Leaving out a default lets compilers that check enum switches point out a new enumerator.
const char* Name(AdvertCompletion completion) {
    switch (completion) {
        case AdvertCompletion::Completed:
            return "completed";
        case AdvertCompletion::Skipped:
            return "skipped";
        case AdvertCompletion::Unknown:
            break;
    }
    return "unknown";
}

// Writes down every notification as one word, in order.
class Listener final : public engine::AdvertInitializationListener,
                       public engine::AdvertLoadListener,
                       public engine::AdvertShowListener {
public:
    void OnInitializationComplete() override { heard.push_back("initialised"); }
    void OnInitializationFailed(AdvertError, const std::string&) override { heard.push_back("init-failed"); }
    // The word is written before the hook runs, so whatever the hook asks of the service comes
    // later in the record. The hook runs inside the service's Update.
    void OnAdLoaded(const std::string& unit) override {
        heard.push_back("loaded " + unit);
        if (onLoaded) {
            onLoaded();
        }
    }
    void OnAdLoadFailed(const std::string& unit, AdvertError, const std::string&) override {
        heard.push_back("load-failed " + unit);
    }
    void OnAdShowStart(const std::string& unit) override { heard.push_back("start " + unit); }
    void OnAdShowComplete(const std::string& unit, AdvertCompletion completion) override {
        heard.push_back(std::string(Name(completion)) + " " + unit);
    }
    void OnAdShowFailure(const std::string& unit, AdvertError error, const std::string&) override {
        // Only AlreadyShowing gets a suffix, which lets a test tell a busy service from an advert
        // that was not loaded.
        heard.push_back("show-failed " + unit + (error == AdvertError::AlreadyShowing ? " (showing)" : ""));
    }
    void OnAdShowClick(const std::string& unit) override { heard.push_back("click " + unit); }

    // Hands over the record and leaves it empty, so each check compares only what was heard since
    // the one before.
    std::vector<std::string> Take() { return std::exchange(heard, {}); }

    std::vector<std::string> heard;
    std::function<void()> onLoaded;
};

using Heard = std::vector<std::string>;

class HouseAdverts : public ::testing::Test {
protected:
    // Brings the service to the state most tests start from. The update delivers the pending
    // notification without letting time pass, and Take throws it away so that it does not appear
    // in later comparisons.
    void Initialise() {
        service.Initialize("1234567", false, listener);
        service.Update(0.0F);
        listener.Take();
    }

    // The countdown lasts five seconds; the frame times of the close cases below are chosen around
    // that.
    HouseAdvertService service{5.0F};
    Listener listener;
};

TEST_F(HouseAdverts, NothingIsToldBeforeTheNextUpdateAndThenInTheOrderAsked) {
    service.Initialize("1234567", false, listener);
    EXPECT_FALSE(service.IsInitialized());
    EXPECT_TRUE(listener.heard.empty()) << "never from inside the request";
    service.Update(0.0F);
    EXPECT_TRUE(service.IsInitialized());
    service.Load("A", listener);
    service.Load("B", listener);
    // Only "initialised" has arrived: the two loads were asked for after that update and wait for
    // the next one.
    EXPECT_TRUE(listener.heard.size() == 1U);
    service.Update(0.0F);
    EXPECT_EQ(listener.Take(), (Heard{"initialised", "loaded A", "loaded B"}));
}

// Early requests are not kept until the service is ready; each gets its failure at the next
// update.
TEST_F(HouseAdverts, BeforeInitialisingNothingLoadsOrShows) {
    service.Load("A", listener);
    service.Show("A", listener);
    service.Update(0.0F);
    EXPECT_EQ(listener.Take(), (Heard{"load-failed A", "show-failed A"}));
    EXPECT_FALSE(service.IsShowing());
}

TEST_F(HouseAdverts, OneLoadServesOneShowAndASecondShowWhileShowingFails) {
    Initialise();
    // Nothing is loaded when this is asked, and the load on the next line does not rescue it: the
    // request is judged when made, and the answers come in the order of the calls.
    service.Show("A", listener);
    service.Load("A", listener);
    service.Update(0.0F);
    EXPECT_EQ(listener.Take(), (Heard{"show-failed A", "loaded A"})) << "not loaded yet";
    service.Load("B", listener);
    // Uses up the load of A from the round before. The request for B then fails because A is
    // showing, which the suffix in the expected words confirms.
    service.Show("A", listener);
    service.Show("B", listener);
    service.Update(0.0F);
    EXPECT_EQ(listener.Take(), (Heard{"loaded B", "start A", "show-failed B (showing)"}));
    EXPECT_EQ(service.ShowingUnit(), "A");
    // No time has passed since the show began, so closing counts as skipped. The next request for
    // A fails because one load pays for one show only.
    service.Close();
    service.Show("A", listener);
    service.Update(0.0F);
    EXPECT_EQ(listener.Take(), (Heard{"skipped A", "show-failed A"})) << "its load was used up";
}

TEST_F(HouseAdverts, AListenerAskingWhileBeingToldHearsAtTheNextUpdate) {
    Initialise();
    listener.onLoaded = [this] {
        listener.onLoaded = nullptr;
        service.Show("A", listener);
    };
    service.Load("A", listener);
    service.Update(0.0F);
    EXPECT_EQ(listener.Take(), (Heard{"loaded A"}));
    // The show takes effect as soon as it is asked for; only its "start" waits for the following
    // update.
    EXPECT_TRUE(service.IsShowing());
    service.Update(0.0F);
    EXPECT_EQ(listener.Take(), (Heard{"start A"}));
}

TEST_F(HouseAdverts, AForgottenListenerHearsNothingMoreEvenWhenItsAdvertCloses) {
    Initialise();
    service.Load("A", listener);
    service.Update(0.0F);
    listener.Take();
    service.Show("A", listener);
    service.Load("B", listener);
    // Listener implements three interfaces, and the cast picks the role to forget. The undelivered
    // "start A" goes with it, while the load of B, asked through another role, is still reported.
    service.Forget(static_cast<const engine::AdvertShowListener&>(listener));
    service.Update(0.0F);
    EXPECT_EQ(listener.Take(), (Heard{"loaded B"})) << "the load listener is still there";
    // Closing would normally report "skipped A", but there is nobody left to tell; the advert must
    // still end.
    service.Close();
    service.Update(0.0F);
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_FALSE(service.IsShowing());
}

// One way of closing an advert: the updates before it, the countdown left after them, and the word
// that Name gives for the expected completion.
struct CloseCase {
    const char* name;
    std::vector<float> frames;  // real seconds of each update while the advert shows
    float secondsLeft;
    const char* result;
};

// The fixture already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in Test a second time.
class HouseAdvertClose : public HouseAdverts, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(HouseAdvertClose, TheCountdownDecidesBetweenWatchedAndSkipped) {
    Initialise();
    service.Load("A", listener);
    service.Update(0.0F);
    service.Show("A", listener);
    // The first of these updates also delivers "start A", and its seconds count in full: two
    // frames of 2.5 bring the five seconds to zero.
    for (float seconds : GetParam().frames) {
        service.Update(seconds);
    }
    EXPECT_NEAR(service.SecondsLeft(), GetParam().secondsLeft, 1e-4F);
    EXPECT_EQ(service.IsWatched(), std::string(GetParam().result) == "completed");
    service.Close();
    EXPECT_FALSE(service.IsShowing());
    // Delivers the result that Close has settled; the second passed in here comes too late to turn
    // a skipped advert into a watched one.
    service.Update(1.0F);
    const Heard heard = listener.Take();
    ASSERT_FALSE(heard.empty());
    // Only the last word is compared, because "start A" stands before it. In the case without
    // frames both arrive in the same update.
    EXPECT_EQ(heard.back(), std::string(GetParam().result) + " A");
}

// Frames of 2, 2 and 0.9 leave 0.1 seconds, which is still skipped, while reaching zero exactly is
// enough. The remainder stops at zero, so nine seconds do not leave minus four, and a frame of -3
// after the end does not bring three seconds back. The final function names each test after its
// case.
INSTANTIATE_TEST_SUITE_P(
    Cases, HouseAdvertClose,
    ::testing::Values(CloseCase{"AtOnce", {}, 5.0F, "skipped"},
                      CloseCase{"JustBeforeTheEnd", {2.0F, 2.0F, 0.9F}, 0.1F, "skipped"},
                      CloseCase{"AtTheEnd", {2.5F, 2.5F}, 0.0F, "completed"},
                      CloseCase{"LongAfter", {3.0F, 3.0F, 3.0F}, 0.0F, "completed"},
                      CloseCase{"NegativeFramesDoNotWindBack", {5.0F, -3.0F}, 0.0F, "completed"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
