// The tip of what the player aims at is read every physics step; a long tip, or one in Cyrillic
// (two bytes a letter), must not cost an allocation each time it is read.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/AllocationCounter.h"
#include "tests/support/SteadyPlay.h"

namespace {

using engine::test::AllocationCounter;
using testing_support::SteadyPlay;

class AimTipAllocation : public ::testing::TestWithParam<const char*> {};

TEST_P(AimTipAllocation, AimingAtAnItemWithALongTipAllocatesNothing) {
    ASSERT_TRUE(AllocationCounter::IsAvailable()) << AllocationCounter::Method();
    SteadyPlay play;
    ASSERT_NO_FATAL_FAILURE(play.GetReady());
    ASSERT_NO_FATAL_FAILURE(play.RenameAimedItem(GetParam()));
    AllocationCounter counter;
    const SteadyPlay::Result result = play.Measure(counter);
    EXPECT_EQ(result.lostSight, "") << "the stretch did not play as meant";
    EXPECT_EQ(result.allocations, 0U)
        << result.framesAllocating << " of " << SteadyPlay::kMeasuredFrames << " frames allocated\n"
        << result.callSites;
}

INSTANTIATE_TEST_SUITE_P(Tips, AimTipAllocation,
                         ::testing::Values("The old broom from the storage room",
                                           "\xD0\xA1\xD1\x82\xD0\xB0\xD1\x80\xD0\xB0\xD1\x8F "
                                           "\xD0\xBC\xD0\xB5\xD1\x82\xD0\xBB\xD0\xB0"),
                         [](const auto& param) {
                             return std::string(param.index == 0 ? "LongEnglish" : "Cyrillic");
                         });

}  // namespace
