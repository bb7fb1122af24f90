#ifndef TESTS_SUPPORT_ALLOCATIONHOOK_H
#define TESTS_SUPPORT_ALLOCATIONHOOK_H

// The state the allocation hook reads inside every allocation, shared with the counter's interface
// (tests/support/AllocationCounter.h). The hook's own file defines it and the replaced operators and
// holds no standard container, whose inlined use of those operators the compiler would take for a
// mismatch; everything that needs one lives with the interface.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace engine::test::hook {

constexpr std::size_t kMaxFrames = 48;
constexpr std::size_t kMaxSites = 256;
constexpr std::size_t kMaxRanges = 256;

// Who a return address belongs to: the counter (with the sanitizer's allocator under it), the program, a
// library counted apart, or anything else (the C and C++ runtimes, SDL), which the walk passes over.
enum class Owner : unsigned char { Other, Hook, Program, Apart };

struct Range {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    Owner owner = Owner::Other;
};

struct Site {
    std::size_t bytes = 0;
    std::size_t depth = 0;
    std::array<void*, kMaxFrames> frames{};
};

// Plain state: relaxed totals and fixed tables, filled before counting starts.
extern std::atomic<std::size_t> allocations;
extern std::atomic<std::size_t> bytes;
extern std::atomic<std::size_t> apart;
extern std::atomic<std::size_t> siteCount;
extern bool walkStacks;
extern std::size_t siteLimit;
extern std::array<Range, kMaxRanges> ranges;
extern std::size_t rangeCount;
extern std::array<Site, kMaxSites> sites;

// Counting on or off for the calling thread.
void SetCounting(bool on);

}  // namespace engine::test::hook

#endif
