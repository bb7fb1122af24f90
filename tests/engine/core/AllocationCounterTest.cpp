// The allocation hook that the zero-allocation checks and the benchmarks rely on: a hook that silently
// counted nothing would let any frame pass as allocation-free.
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace engine::test {
namespace {

// Keeps what a case allocates observable, so the compiler cannot leave the allocation out.
void* volatile sink = nullptr;

struct alignas(64) Wide {
    char bytes[64];
};

struct AllocationCase {
    std::string name;
    std::function<void()> allocate;
};

void PrintTo(const AllocationCase& row, std::ostream* out) {
    *out << row.name;
}

class AllocationCounterCounts : public ::testing::TestWithParam<AllocationCase> {};

TEST_P(AllocationCounterCounts, WhatTheMainThreadAllocatesBetweenStartAndStop) {
    ASSERT_TRUE(AllocationCounter::IsAvailable()) << AllocationCounter::Method();
    AllocationCounter counter;
    counter.Start();
    GetParam().allocate();
    const std::size_t counted = counter.Stop();
    EXPECT_GE(counted, 1U);
    GetParam().allocate();
    EXPECT_EQ(counter.Count(), counted) << "nothing is counted after Stop";
    counter.Start();
    EXPECT_EQ(counter.Stop(), 0U) << "Start counts from zero";
}

INSTANTIATE_TEST_SUITE_P(Forms, AllocationCounterCounts,
                         ::testing::Values(AllocationCase{"Scalar",
                                                          [] {
                                                              auto value = std::make_unique<int>(1);
                                                              sink = value.get();
                                                          }},
                                           AllocationCase{"Array",
                                                          [] {
                                                              auto values = std::make_unique<int[]>(16);
                                                              sink = values.get();
                                                          }},
                                           AllocationCase{"Aligned",
                                                          [] {
                                                              auto wide = std::make_unique<Wide>();
                                                              sink = wide.get();
                                                          }},
                                           AllocationCase{"Nothrow",
                                                          [] {
                                                              int* value = new (std::nothrow) int(1);
                                                              sink = value;
                                                              delete value;
                                                          }},
                                           AllocationCase{"VectorAndString",
                                                          [] {
                                                              std::vector<int> values(100, 1);
                                                              std::string text(100, 'x');
                                                              sink = values.data();
                                                              sink = text.data();
                                                          }}),
                         [](const ::testing::TestParamInfo<AllocationCase>& row) { return row.param.name; });

// The audio and driver threads allocate as they please; only the thread that started counts.
TEST(AllocationCounter, LeavesOtherThreadsOut) {
    ASSERT_TRUE(AllocationCounter::IsAvailable());
    std::atomic<bool> go{false};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        while (!go.load()) {
        }
        auto values = std::make_unique<int[]>(64);
        sink = values.get();
        done.store(true);
    });
    AllocationCounter counter;
    counter.Start();
    go.store(true);
    while (!done.load()) {
    }
    EXPECT_EQ(counter.Stop(), 0U);
    worker.join();
}

}  // namespace
}  // namespace engine::test
