/*
 * Checks how raw frame times become real time, game time and fixed steps of 0.02 seconds. The
 * tests pass frame times to BeginFrame by hand, so results do not depend on the speed of the
 * machine, and read the clock after each call. Time that does not fill a step is carried to later
 * frames. The time scale acts on game time and steps but leaves real time alone.
 */
#include "engine/core/FrameClock.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(FrameClock, ClampsTheFrameTime) {
    struct Case {
        double raw;
        double expected;
        int steps;
    };
    // Above 0.1 a frame counts as 0.1, which is five steps of 0.02. Negative, NaN and infinite
    // times count as nothing; infinity is dropped, not cut to 0.1. A frame of 0.016 is shorter
    // than a step, so none is due yet.
    for (const Case& c : std::vector<Case>{{0.016, 0.016, 0},
                                           {0.1, 0.1, 5},
                                           {0.100001, 0.1, 5},
                                           {0.5, 0.1, 5},
                                           {3600.0, 0.1, 5},
                                           {0.0, 0.0, 0},
                                           {-1.0, 0.0, 0},
                                           {std::numeric_limits<double>::quiet_NaN(), 0.0, 0},
                                           {std::numeric_limits<double>::infinity(), 0.0, 0}}) {
        FrameClock clock;
        clock.BeginFrame(c.raw);
        EXPECT_FLOAT_EQ(clock.RealDeltaTime(), static_cast<float>(c.expected)) << c.raw;
        EXPECT_FLOAT_EQ(clock.DeltaTime(), static_cast<float>(c.expected)) << c.raw;
        EXPECT_DOUBLE_EQ(clock.RealTime(), c.expected) << c.raw;
        EXPECT_DOUBLE_EQ(clock.GameTime(), c.expected) << c.raw;
        EXPECT_EQ(clock.FixedStepsDue(), c.steps) << c.raw;
    }
}

TEST(FrameClock, SteadyFramesGiveSteadySteps) {
    struct Case {
        double frame;
        int stepsEachFrame;
    };
    // 0.02f widened to double lies slightly below 0.02, so a strict comparison would find the
    // first frame just short of a step. Over 10000 frames the shortfall adds up to about 0.0000045
    // seconds, and still no frame may miss its step.
    for (const Case& c : std::vector<Case>{{0.02, 1}, {static_cast<double>(0.02f), 1}, {0.1, 5}, {0.04, 2}}) {
        FrameClock clock;
        for (int frame = 0; frame < 10000; ++frame) {
            clock.BeginFrame(c.frame);
            ASSERT_EQ(clock.FixedStepsDue(), c.stepsEachFrame) << c.frame << " at frame " << frame;
        }
        EXPECT_EQ(clock.FrameCount(), 10000);
    }
}

TEST(FrameClock, CarriesTheRemainderToLaterFrames) {
    struct Case {
        double frame;
        std::vector<int> pattern;
    };
    // With 0.03 the first frame gives one step and leaves 0.01; the next has 0.04 and gives two.
    // With 0.015 the sums are 0.015, 0.03, 0.045 and 0.06, hence 0, 1, 1, 1.
    for (const Case& c : std::vector<Case>{{0.03, {1, 2}}, {0.015, {0, 1, 1, 1}}, {0.05, {2, 3}}}) {
        FrameClock clock;
        for (int frame = 0; frame < 400; ++frame) {
            clock.BeginFrame(c.frame);
            ASSERT_EQ(clock.FixedStepsDue(), c.pattern[frame % c.pattern.size()])
                << c.frame << " at " << frame;
        }
    }
}

TEST(FrameClock, UnevenFramesNeverLoseOrGainSteps) {
    FrameClock clock;
    long steps = 0;
    for (int frame = 0; frame < 6000; ++frame) {
        clock.BeginFrame(frame % 7 == 0 ? 0.033 : 1.0 / 60.0);
        steps += clock.FixedStepsDue();
        // The steps so far must equal the whole 0.02 intervals in game time. The 1e-9 keeps a
        // quotient that lands a hair under a whole number from being floored to one less.
        ASSERT_EQ(steps, static_cast<long>(std::floor(clock.GameTime() / 0.02 + 1e-9)));
    }
}

TEST(FrameClock, PauseStopsGameTimeAndStepsButNotRealTime) {
    FrameClock clock;
    clock.BeginFrame(0.01);
    EXPECT_EQ(clock.FixedStepsDue(), 0);

    clock.SetTimeScale(0.0f);
    for (int frame = 0; frame < 50; ++frame) {
        clock.BeginFrame(0.05);
        ASSERT_EQ(clock.FixedStepsDue(), 0);
        ASSERT_EQ(clock.DeltaTime(), 0.0f);
        ASSERT_FLOAT_EQ(clock.RealDeltaTime(), 0.05f);
    }
    EXPECT_DOUBLE_EQ(clock.GameTime(), 0.01);
    // The 0.01 before the pause plus 50 frames of 0.05.
    EXPECT_DOUBLE_EQ(clock.RealTime(), 2.51);

    // The half step from before the pause is still owed.
    clock.SetTimeScale(1.0f);
    clock.BeginFrame(0.01);
    EXPECT_EQ(clock.FixedStepsDue(), 1);
}

TEST(FrameClock, TimeScaleSlowsGameTimeOnly) {
    FrameClock clock;
    clock.SetTimeScale(0.5f);
    std::vector<int> steps;
    for (int frame = 0; frame < 4; ++frame) {
        clock.BeginFrame(0.02);
        steps.push_back(clock.FixedStepsDue());
    }
    // Each frame adds 0.02 * 0.5 = 0.01 of game time, half a step, so every second frame has one
    // due.
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_FLOAT_EQ(clock.DeltaTime(), 0.01f);
    EXPECT_DOUBLE_EQ(clock.GameTime(), 0.04);
    EXPECT_DOUBLE_EQ(clock.RealTime(), 0.08);

    // A negative scale acts like zero: game time stands still and does not run backwards.
    clock.SetTimeScale(-2.0f);
    clock.BeginFrame(0.02);
    EXPECT_EQ(clock.DeltaTime(), 0.0f);
    EXPECT_EQ(clock.FixedStepsDue(), 0);
}

TEST(FrameClock, RunTimeLandsOnScriptTimes) {
    // Input scripts compare run time with times like "0.5": twenty-five frames of 0.02 must be 0.5,
    // not a hair below it.
    FrameClock clock;
    for (int frame = 0; frame < 25; ++frame) {
        clock.BeginFrame(0.02f);
    }
    // Compared exactly on purpose. Plainly adding 0.02f 25 times gives about 0.49999999, and a
    // script waiting for 0.5 would act a frame late.
    EXPECT_EQ(clock.RealTime(), 0.5);
    // Now the same frame length as a double: both forms must add up to 40 * 0.02 = 0.8.
    for (int frame = 0; frame < 15; ++frame) {
        clock.BeginFrame(0.02);
    }
    EXPECT_EQ(clock.RealTime(), 0.8);
}

}  // namespace
}  // namespace engine
