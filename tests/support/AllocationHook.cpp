// The allocation hook: what runs inside every allocation while a count is on. See AllocationHook.h.
#include "tests/support/AllocationHook.h"

#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "tests/support/AllocationCounter.h"

#if defined(__SANITIZE_ADDRESS__)
#define NS_COUNT_THROUGH_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NS_COUNT_THROUGH_SANITIZER 1
#endif
#endif

// Every function on the path from an allocation to the stack walk lives in this section, so that the
// walk can tell the counter's own frames from the program's (the linker names its bounds).
#define NS_HOOK [[gnu::section("ns_alloc_hook"), gnu::noinline]]
extern "C" char __start_ns_alloc_hook[];  // NOLINT(bugprone-reserved-identifier): the linker's name
extern "C" char __stop_ns_alloc_hook[];   // NOLINT(bugprone-reserved-identifier): the linker's name

namespace engine::test::hook {

std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> bytes{0};
std::atomic<std::size_t> apart{0};
std::atomic<std::size_t> siteCount{0};
bool walkStacks = false;
std::size_t siteLimit = 0;
std::array<Range, kMaxRanges> ranges{};
std::size_t rangeCount = 0;
std::array<Site, kMaxSites> sites{};

}  // namespace engine::test::hook

namespace {

using namespace engine::test::hook;  // the hook's own state

// Per-thread switches, initial-exec so that reading them never allocates.
[[gnu::tls_model("initial-exec")]] thread_local bool counting = false;
[[gnu::tls_model("initial-exec")]] thread_local bool inHook = false;

NS_HOOK Owner OwnerOf(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    if (at >= reinterpret_cast<std::uintptr_t>(__start_ns_alloc_hook) &&
        at < reinterpret_cast<std::uintptr_t>(__stop_ns_alloc_hook)) {
        return Owner::Hook;
    }
    for (std::size_t i = 0; i < rangeCount; ++i) {
        if (at >= ranges[i].begin && at < ranges[i].end) {
            return ranges[i].owner;
        }
    }
    return Owner::Other;
}

// Walks out from the allocation: the first frame of the program or of a library counted apart decides.
// A stack with neither (cut short) counts as the program's, so that nothing slips through.
NS_HOOK void NoteWithStack(std::size_t size) {
    std::array<void*, kMaxFrames> frames{};
    const int depth = backtrace(frames.data(), static_cast<int>(frames.size()));
    std::size_t first = 0;
    while (first < static_cast<std::size_t>(depth) && OwnerOf(frames[first]) == Owner::Hook) {
        ++first;
    }
    Owner owner = Owner::Program;
    for (std::size_t i = first; i < static_cast<std::size_t>(depth); ++i) {
        const Owner found = OwnerOf(frames[i]);
        if (found == Owner::Program || found == Owner::Apart) {
            owner = found;
            break;
        }
    }
    if (owner == Owner::Apart) {
        apart.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    allocations.fetch_add(1, std::memory_order_relaxed);
    bytes.fetch_add(size, std::memory_order_relaxed);
    const std::size_t index = siteCount.fetch_add(1, std::memory_order_relaxed);
    if (index < siteLimit) {
        Site& site = sites[index];
        site.bytes = size;
        site.depth = static_cast<std::size_t>(depth) - first;
        std::copy(frames.begin() + static_cast<std::ptrdiff_t>(first), frames.begin() + depth,
                  site.frames.begin());
    }
}

NS_HOOK void Note(std::size_t size) {
    if (!counting || inHook) {
        return;
    }
    if (!walkStacks) {
        allocations.fetch_add(1, std::memory_order_relaxed);
        bytes.fetch_add(size, std::memory_order_relaxed);
        return;
    }
    // The unwinder may allocate; what it does is the counter's own business.
    inHook = true;
    NoteWithStack(size);
    inHook = false;
}

}  // namespace

void engine::test::hook::SetCounting(bool on) {
    counting = on;
}

#ifdef NS_COUNT_THROUGH_SANITIZER

// The sanitizer's runtime provides this; gcc ships no header for it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(  // NOLINT(bugprone-reserved-identifier)
    void (*mallocHook)(const volatile void*, std::size_t), void (*freeHook)(const volatile void*));

namespace {

NS_HOOK void OnMalloc(const volatile void* /*pointer*/, std::size_t size) {
    Note(size);
}
void OnFree(const volatile void* /*pointer*/) {}

bool InstallHook() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    return installed;
}

}  // namespace

namespace engine::test {
bool AllocationCounter::IsAvailable() {
    return InstallHook();
}
const char* AllocationCounter::Method() {
    return "sanitizer malloc hook";
}
}  // namespace engine::test

#else

namespace {

NS_HOOK void* Allocate(std::size_t size) {
    Note(size);
    if (void* pointer = std::malloc(size == 0 ? 1 : size)) {
        return pointer;
    }
    throw std::bad_alloc();
}

NS_HOOK void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    Note(size);
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a multiple of the alignment
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* pointer = std::aligned_alloc(align, rounded == 0 ? align : rounded)) {
        return pointer;
    }
    throw std::bad_alloc();
}

}  // namespace

// The replaceable global allocation functions, every form the language names.
NS_HOOK void* operator new(std::size_t size) {
    return Allocate(size);
}
NS_HOOK void* operator new[](std::size_t size) {
    return Allocate(size);
}
NS_HOOK void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
NS_HOOK void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
NS_HOOK void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
NS_HOOK void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
NS_HOOK void* operator new(std::size_t size, std::align_val_t alignment,
                           const std::nothrow_t& /*tag*/) noexcept {
    try {
        return AllocateAligned(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
NS_HOOK void* operator new[](std::size_t size, std::align_val_t alignment,
                             const std::nothrow_t& /*tag*/) noexcept {
    try {
        return AllocateAligned(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* pointer) noexcept {
    std::free(pointer);
}
void operator delete[](void* pointer) noexcept {
    std::free(pointer);
}
void operator delete(void* pointer, std::size_t /*size*/) noexcept {
    std::free(pointer);
}
void operator delete[](void* pointer, std::size_t /*size*/) noexcept {
    std::free(pointer);
}
void operator delete(void* pointer, const std::nothrow_t& /*tag*/) noexcept {
    std::free(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t& /*tag*/) noexcept {
    std::free(pointer);
}
void operator delete(void* pointer, std::align_val_t /*alignment*/) noexcept {
    std::free(pointer);
}
void operator delete[](void* pointer, std::align_val_t /*alignment*/) noexcept {
    std::free(pointer);
}
void operator delete(void* pointer, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
    std::free(pointer);
}
void operator delete[](void* pointer, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
    std::free(pointer);
}
void operator delete(void* pointer, std::align_val_t /*alignment*/, const std::nothrow_t& /*tag*/) noexcept {
    std::free(pointer);
}
void operator delete[](void* pointer, std::align_val_t /*alignment*/,
                       const std::nothrow_t& /*tag*/) noexcept {
    std::free(pointer);
}

namespace engine::test {
bool AllocationCounter::IsAvailable() {
    return true;
}
const char* AllocationCounter::Method() {
    return "operator new";
}
}  // namespace engine::test

#endif
