/*
 * Drives a host that runs a first step at once and a last step after a given number of seconds,
 * with Update passing the time. Fractions such as 0.75 and 0.25 add up exactly in floats, so an
 * end falls on the intended call.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/RoutineHost.h"

namespace {

TEST(RoutineHost, TheFirstStepRunsAtOnceAndTheLastOnceItsSecondsHavePassed) {
    engine::RoutineHost host;
    std::string log;
    host.Start([&log] { log += "a"; }, 2.0F, [&log] { log += "A"; });
    host.Start([&log] { log += "b"; }, 1.0F, [&log] { log += "B"; });
    EXPECT_EQ(log, "ab");
    host.Update(0.75F);
    EXPECT_EQ(log, "ab");
    // 0.75 + 0.25 reaches 1 second: b ends, while a has 1 second left.
    host.Update(0.25F);
    EXPECT_EQ(log, "abB");
    host.Update(0.75F);
    EXPECT_EQ(log, "abB");
    host.Update(0.25F);
    EXPECT_EQ(log, "abBA");
    EXPECT_EQ(host.WaitingCount(), 0U);
}

TEST(RoutineHost, ALastStepMayStartAnotherRoutineWhichWaitsItsOwnTime) {
    engine::RoutineHost host;
    int ends = 0;
    host.Start(nullptr, 1.0F, [&] {
        ++ends;
        host.Start(nullptr, 1.0F, [&ends] { ++ends; });
    });
    // The new routine gets none of this Update's second, so it is still waiting.
    host.Update(1.0F);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(host.WaitingCount(), 1U);
    host.Update(1.0F);
    EXPECT_EQ(ends, 2);
}

TEST(RoutineHost, StoppedRoutinesNeverEnd) {
    engine::RoutineHost host;
    bool ended = false;
    host.Start(nullptr, 0.5F, [&ended] { ended = true; });
    host.StopAll();
    host.Update(1.0F);
    EXPECT_FALSE(ended);
}

}  // namespace
