// The allocation hook that the zero-allocation checks and the benchmarks rely on: a hook that silently
// counted nothing would let any frame pass as allocation-free.
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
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

// An alignment above what plain operator new guarantees on common platforms, so make_unique<Wide>
// takes the separate overload for aligned memory.
struct alignas(64) Wide {
    char bytes[64];
};

// One way to allocate. The test runs allocate twice, once while counting and once after Stop, so
// it must be repeatable and leave nothing behind.
struct AllocationCase {
    std::string name;
    std::function<void()> allocate;
};

// gtest finds this by argument-dependent lookup and prints the name for a failing row, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const AllocationCase& row, std::ostream* out) {
    *out << row.name;
}

class AllocationCounterCounts : public ::testing::TestWithParam<AllocationCase> {};

TEST_P(AllocationCounterCounts, WhatTheMainThreadAllocatesBetweenStartAndStop) {
    // Stops here when there is no working hook, since the counts below would then say nothing
    // about the code.
    ASSERT_TRUE(AllocationCounter::IsAvailable()) << AllocationCounter::Method();
    AllocationCounter counter;
    counter.Start();
    GetParam().allocate();
    const std::size_t counted = counter.Stop();
    // Only a lower bound, because the rows differ: Scalar needs one allocation, VectorAndString at
    // least two.
    EXPECT_GE(counted, 1U);
    GetParam().allocate();
    EXPECT_EQ(counter.Count(), counted) << "nothing is counted after Stop";
    counter.Start();
    // The run before this counted at least one, so a Start that kept the old total would fail
    // here.
    EXPECT_EQ(counter.Stop(), 0U) << "Start counts from zero";
}

// The rows reach different forms of operator new, which a hook has to cover one by one. The last
// argument makes the row name part of the test name, so names must be unique and hold only
// letters, digits and underscores.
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
                                                              // make_unique cannot reach the nothrow overload,
                                                              // hence the plain new and the delete by hand.
                                                              int* value = new (std::nothrow) int(1);
                                                              sink = value;
                                                              delete value;
                                                          }},
                                           AllocationCase{"VectorAndString",
                                                          [] {
                                                              std::vector<int> values(100, 1);
                                                              // A hundred characters do not fit the small buffer
                                                              // inside common std::string implementations, so the
                                                              // text goes to the heap as well.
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
    // Started before the counter, because creating a std::thread can itself allocate on this
    // thread. The worker then spins until go is set, which puts its allocation inside the counted
    // stretch.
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
    // Waits for the allocation to have happened; stopping earlier could give zero merely because
    // the worker was late.
    while (!done.load()) {
    }
    // An EXPECT rather than an ASSERT: returning before join would destroy a joinable thread and
    // end the program.
    EXPECT_EQ(counter.Stop(), 0U);
    worker.join();
}

// Kept out of line so that it has a stack frame of its own to be named. Its 32 ints of 4 bytes are
// the "128 bytes" looked for below.
[[gnu::noinline]] void AllocateInANamedPlace() {
    auto value = std::make_unique<int[]>(32);
    sink = value.get();
}

// What a failing allocation check prints: where each allocation was made.
TEST(AllocationCounter, RecordedCallSitesNameTheFunctionThatAllocated) {
    ASSERT_TRUE(AllocationCounter::IsAvailable());
    AllocationCounter counter;
    // Asked for before Start. Recording is turned off again after Stop, yet the sites already
    // taken can still be counted and described.
    counter.RecordCallSites(4);
    counter.Start();
    AllocateInANamedPlace();
    counter.Stop();
    counter.RecordCallSites(0);
    ASSERT_EQ(counter.CallSiteCount(), 1U);
    const std::string sites = counter.DescribeCallSites();
    EXPECT_NE(sites.find("AllocateInANamedPlace"), std::string::npos) << sites;
    EXPECT_NE(sites.find("128 bytes"), std::string::npos) << sites;
}

// Allocates in every comparison while qsort is further up the stack, so the library is among the
// callers of an allocation that is not its own. Plain subtraction is enough for the values 1 to 3;
// operands far apart could overflow.
int CompareAndAllocate(const void* a, const void* b) {
    AllocateInANamedPlace();
    return *static_cast<const int*>(a) - *static_cast<const int*>(b);
}

// A library counted apart keeps its own allocations, not those of a callback of ours that it calls.
TEST(AllocationCounter, ALibraryCountedApartKeepsOnlyItsOwnAllocations) {
    ASSERT_TRUE(AllocationCounter::IsAvailable());
    AllocationCounter counter;
    counter.SetLibrariesApart({"libc.so"});
    counter.Start();
    std::array<int, 3> values{3, 1, 2};
    std::qsort(values.data(), values.size(), sizeof(int), CompareAndAllocate);
    const std::size_t ours = counter.Stop();
    // The bound is loose because the number of comparisons is up to qsort, though three values
    // need at least two.
    EXPECT_GE(ours, 1U) << "the comparator's allocations are ours";
    EXPECT_EQ(counter.Apart(), 0U);
    // The C library allocates its FILE with malloc, which only the sanitizer's hook sees.
    if (std::string(AllocationCounter::Method()) == "sanitizer malloc hook") {
        counter.Start();
        FILE* file = std::fopen("/dev/null", "r");
        // Stops before the checks, so that nothing gtest does is counted.
        counter.Stop();
        ASSERT_NE(file, nullptr);
        std::fclose(file);
        EXPECT_GE(counter.Apart(), 1U);
        // The memory for the FILE must show up in Apart alone; anything here would mean it was
        // booked as ours.
        EXPECT_EQ(counter.Count(), 0U);
    }
    counter.SetLibrariesApart({});
}

}  // namespace
}  // namespace engine::test
