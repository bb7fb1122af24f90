// NS_ASSERT stops the program at a broken invariant with its place and message where asserts are on
// (the dev preset), and costs nothing where they are off (release builds).
#include "engine/core/Assert.h"

#include <gtest/gtest.h>

namespace {

TEST(Assert, HoldingInvariantGoesOn) {
    int calls = 0;
    [[maybe_unused]] const auto count = [&calls] { return ++calls; };
    NS_ASSERT(count() == 1, "counted once");
#if defined(NS_ASSERTS)
    EXPECT_EQ(calls, 1);
#else
    EXPECT_EQ(calls, 0) << "a compiled-out assert must not evaluate its condition";
#endif
}

#if defined(NS_ASSERTS)
TEST(AssertDeathTest, BrokenInvariantAbortsNamingFileLineConditionAndMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int slots = 4;
    EXPECT_DEATH(NS_ASSERT(slots == 5, "the slot bar has five slots"),
                 "AssertTest\\.cpp:[0-9]+: assertion failed: slots == 5: the slot bar has five slots");
}
#endif

}  // namespace
