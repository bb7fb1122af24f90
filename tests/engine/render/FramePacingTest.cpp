// How the loop paces frames for each target frame rate.
#include <gtest/gtest.h>

#include "engine/render/FramePacing.h"

namespace {

TEST(FramePacing, UnlimitedRefreshRateAndLimiterTargets) {
    struct Case {
        int target;
        int refresh;
        bool fixedStep;
        bool vsyncTaken;
        bool vsync;
        double seconds;
    };
    const Case cases[] = {
        {999, 60, false, true, false, 0.0},      // unlimited
        {1000, 60, false, true, false, 0.0},     // the game's start-up value
        {0, 60, false, true, false, 0.0},        // no cap
        {60, 60, false, true, true, 0.9 / 60},   // standard: vsync, the sleep stops short of it
        {59, 60, false, true, true, 0.9 / 59},   // a display that reports 59.94 as 60
        {60, 60, false, false, true, 1.0 / 60},  // vsync refused: the sleep does the work
        {144, 144, false, true, true, 0.9 / 144},
        {30, 60, false, true, false, 1.0 / 30},  // a limiter: vsync would fight it
        {120, 60, false, true, false, 1.0 / 120},
        {60, 60, true, true, false, 0.0},  // fixed-step runs go flat out
    };
    for (const Case& c : cases) {
        const engine::FramePacing pacing =
            engine::ChoosePacing(c.target, c.refresh, c.fixedStep, c.vsyncTaken);
        EXPECT_EQ(pacing.vsync, c.vsync) << c.target << " at " << c.refresh << " Hz";
        EXPECT_DOUBLE_EQ(pacing.frameSeconds, c.seconds) << c.target << " at " << c.refresh << " Hz";
    }
}

}  // namespace
