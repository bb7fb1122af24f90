// A steady stretch of play on the null device allocates nothing of ours: walking, aiming at an item
// with its tip on screen, the HUD and a caption up. A frame that allocates is named with the call
// sites of what it allocated, so that the allocation can be found.
#include <gtest/gtest.h>

#include "tests/support/AllocationCounter.h"
#include "tests/support/SteadyPlay.h"

namespace {

using engine::test::AllocationCounter;
using testing_support::SteadyPlay;

TEST(SteadyPlayHeadless, WalkingAndAimingWithTheHudAndACaptionAllocatesNothing) {
    ASSERT_TRUE(AllocationCounter::IsAvailable()) << AllocationCounter::Method();
    SteadyPlay play;
    ASSERT_NO_FATAL_FAILURE(play.GetReady());
    AllocationCounter counter;
    const SteadyPlay::Result result = play.Measure(counter);
    EXPECT_EQ(result.lostSight, "") << "the stretch did not play as meant";
    EXPECT_EQ(result.allocations, 0U) << result.framesAllocating << " of " << SteadyPlay::kMeasuredFrames
                                      << " frames allocated (counted through "
                                      << AllocationCounter::Method() << ")\n"
                                      << result.callSites;
}

}  // namespace
