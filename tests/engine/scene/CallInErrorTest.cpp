// The frame's error boundary: an error of one component's call-in ends that call-in alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/CallInError.h"
#include "engine/scene/ReportDelivery.h"
#include "engine/scene/World.h"
#include "tests/engine/scene/CallLog.h"
#include "tests/support/TestSupport.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;

// One run of the fixture. The two names differ because the probe logs a short word while the error
// line gives the method's name.
struct ThrowCase {
    const char* callIn;  // the probe's name for it
    const char* logged;  // the call-in's name in the error line
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter, so it has
// to stay in the namespace of ThrowCase.
void PrintTo(const ThrowCase& c, std::ostream* out) {
    *out << c.logged;
}

// Three probes in creation order, the middle one throwing in one call-in; the first destroys a node
// in its frame.
class CallInErrors : public ::testing::TestWithParam<ThrowCase> {
protected:
    CallInErrors() {
        Node& room = world.CreateRoot("Room");
        world.CreateRoot("Before").AddComponent<Probe>(log, "before").act = [this](std::string_view callIn) {
            // The pointer is cleared after the first destruction, so that the second frame does
            // not destroy the node again. It is read through this, as it is set further down,
            // after the action was made.
            if (callIn == "frame" && doomed != nullptr) {
                world.Destroy(*doomed);
                doomed = nullptr;
            }
        };
        world.CreateChild(room, "Thrower").AddComponent<Probe>(log, "thrower").act =
            [](std::string_view callIn) {
                // GetParam is static, so the lambda needs no capture.
                if (callIn == GetParam().callIn) {
                    throw CallInError("Slot not exists - 7");
                }
            };
        world.CreateRoot("After").AddComponent<Probe>(log, "after");
        doomed = &world.CreateRoot("Doomed");
    }

    World world;
    CallLog log;
    Node* doomed = nullptr;
};

TEST_P(CallInErrors, TheRestOfTheFrameRunsAndTheErrorIsLoggedOnceWithItsPlace) {
    LogCapture captured;
    world.RunFrame(1);
    // The probe after the thrower gets its full sequence, whichever call-in threw.
    EXPECT_THAT(CallsOf(log, "after"),
                ElementsAre("create", "activate", "start", "physics", "frame", "late"));
    EXPECT_EQ(world.FindPath("Doomed"), nullptr);  // the end-of-frame destruction ran
    const std::vector<LogCapture::Line> errors = captured.AtLeast(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1U);
    // The line is made of the thrown text, the component and call-in, and the node's path from its
    // root, such as "(Probe.OnStart on 'Room/Thrower')".
    EXPECT_EQ(errors[0].text,
              std::string("Slot not exists - 7 (Probe.") + GetParam().logged + " on 'Room/Thrower')");

    // The thrower is no worse off: the next frame calls it again.
    log.clear();
    world.RunFrame(1);
    // A probe logs a call-in before it acts, so the one that throws is listed too. Start is
    // missing in the second frame even where it threw in the first.
    EXPECT_THAT(CallsOf(log, "thrower"), ElementsAre("physics", "frame", "late"));
    EXPECT_THAT(CallsOf(log, "after"), ElementsAre("physics", "frame", "late"));
}

INSTANTIATE_TEST_SUITE_P(EachCallIn, CallInErrors,
                         ::testing::Values(ThrowCase{"start", "OnStart"},
                                           ThrowCase{"physics", "OnPhysicsStep"},
                                           ThrowCase{"frame", "OnFrame"}, ThrowCase{"late", "OnLateFrame"}));

// The boundary holds back CallInError. A std::logic_error passes through RunFrame to the caller.
TEST(CallInErrorsOfOtherKinds, StillEndTheFrame) {
    World world;
    CallLog log;
    world.CreateRoot("Thrower").AddComponent<Probe>(log, "thrower").act = [](std::string_view callIn) {
        if (callIn == "frame") {
            throw std::logic_error("engine service not set up: physics");
        }
    };
    world.CreateRoot("After").AddComponent<Probe>(log, "after");
    EXPECT_THROW(world.RunFrame(0), std::logic_error);
    // The second probe was started but got no frame call-in, since the exception left the loop at
    // the first one. With 0 passed to RunFrame, no physics call-in is expected either.
    EXPECT_THAT(CallsOf(log, "after"), ElementsAre("create", "activate", "start"));
}

// A trigger listener that throws, beside one that counts.
class ThrowingListener final : public Component {
public:
    void OnTriggerEnter(const ContactInfo& contact) override {
        (void)contact;
        throw CallInError("Task is null");
    }
};

class CountingListener final : public Component {
public:
    void OnTriggerEnter(const ContactInfo& contact) override {
        (void)contact;
        ++entered;
    }
    int entered = 0;
};

// The throwing listener is added first, so a count of 1 in the other shows that delivery went on
// past the error.
TEST(CallInErrorsOfReports, LeaveTheOtherComponentsOfTheNodeTheirReport) {
    World world;
    Node& zone = world.CreateRoot("Zone");
    zone.AddComponent<ThrowingListener>();
    auto& counting = zone.AddComponent<CountingListener>();
    Node& body = world.CreateRoot("Body");
    LogCapture captured;
    // The call-in is passed as a member pointer, and the condition given last holds throughout.
    DeliverReport(zone, body, &Component::OnTriggerEnter, [] { return true; });
    EXPECT_EQ(counting.entered, 1);
    ASSERT_EQ(captured.AtLeast(LogLevel::Error).size(), 1U);
    EXPECT_EQ(captured.AtLeast(LogLevel::Error)[0].text,
              "Task is null (ThrowingListener.OnTriggerEnter on 'Zone')");
}

}  // namespace
}  // namespace engine::test
