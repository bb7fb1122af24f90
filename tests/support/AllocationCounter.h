#ifndef TESTS_SUPPORT_ALLOCATIONCOUNTER_H
#define TESTS_SUPPORT_ALLOCATIONCOUNTER_H

#include <cstddef>
#include <string>
#include <vector>

namespace engine::test {

// Counts the heap allocations made on the thread that called Start, until Stop: what a benchmark or a
// test links to see whether a stretch of the frame allocates. Other threads (audio, the driver's) are
// not counted. One count runs at a time, for the whole program.
//
// In an ordinary build the program's global operator new and delete (every form: sized, aligned,
// nothrow, arrays) are replaced, so the count is every C++ allocation; plain malloc (Bullet's and
// Recast's own allocators, SDL) is not counted. Under the address sanitizer, whose allocator must stay in
// charge of new and delete to check them, the count comes from the sanitizer's malloc hook instead and
// covers malloc as well, so it can be higher than in the ordinary build.
class AllocationCounter {
public:
    // Whether anything is counted in this build (false only if the sanitizer refused the hook).
    static bool IsAvailable();
    // How the count is made: "operator new" or "sanitizer malloc hook".
    static const char* Method();

    // Starts counting from zero on the calling thread.
    void Start();
    // Stops counting; returns the allocations since Start.
    std::size_t Stop();
    // Allocations (and bytes asked for, 0 under the sanitizer's hook when unknown) counted so far.
    std::size_t Count() const;
    std::size_t Bytes() const;

    // From the next Start on, allocations made inside a shared library whose file name contains one of
    // `names` (the GL driver and the windowing libraries under it), when our code called into it, are
    // the library's own: they are counted apart, in Apart(), not in Count(). The call stack decides:
    // walking out from the allocation, the library's frames come before any of the program's. A callback
    // of ours that the library calls is still ours. Costs a stack walk per allocation while counting.
    void SetLibrariesApart(std::vector<std::string> names);
    std::size_t Apart() const;

    // From the next Start on, keeps the call stacks of the first `limit` allocations counted as ours.
    void RecordCallSites(std::size_t limit);
    // The call sites kept since Start, one block each: the size asked for, then a line per frame with
    // the function and file:line where they are known, innermost first, the counter's own frames left
    // out. Symbolises through the sanitizer, or else addr2line; allocates, so call it after Stop.
    std::string DescribeCallSites() const;
    std::size_t CallSiteCount() const;
    // A digest of the call sites kept since Start (their addresses), to tell repeats without
    // symbolising them.
    std::size_t CallSitesDigest() const;
};

}  // namespace engine::test

#endif
