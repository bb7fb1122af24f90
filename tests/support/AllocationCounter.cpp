#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define NS_COUNT_THROUGH_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NS_COUNT_THROUGH_SANITIZER 1
#endif
#endif

namespace {

// The hook runs inside every allocation, so its state is plain: a per-thread switch (initial-exec, so
// reading it never allocates) and two relaxed totals.
[[gnu::tls_model("initial-exec")]] thread_local bool counting = false;
std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> bytes{0};

void Note(std::size_t size) {
    if (counting) {
        allocations.fetch_add(1, std::memory_order_relaxed);
        bytes.fetch_add(size, std::memory_order_relaxed);
    }
}

}  // namespace

#ifdef NS_COUNT_THROUGH_SANITIZER

// The sanitizer's runtime provides this; gcc ships no header for it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(  // NOLINT(bugprone-reserved-identifier)
    void (*mallocHook)(const volatile void*, std::size_t), void (*freeHook)(const volatile void*));

namespace {

void OnMalloc(const volatile void* /*pointer*/, std::size_t size) {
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

void* Allocate(std::size_t size) {
    Note(size);
    if (void* pointer = std::malloc(size == 0 ? 1 : size)) {
        return pointer;
    }
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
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
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t& /*tag*/) noexcept {
    try {
        return AllocateAligned(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t& /*tag*/) noexcept {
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

namespace engine::test {

void AllocationCounter::Start() {
    counting = false;
    allocations.store(0, std::memory_order_relaxed);
    bytes.store(0, std::memory_order_relaxed);
    counting = IsAvailable();
}

std::size_t AllocationCounter::Stop() {
    counting = false;
    return Count();
}

std::size_t AllocationCounter::Count() const {
    return allocations.load(std::memory_order_relaxed);
}
std::size_t AllocationCounter::Bytes() const {
    return bytes.load(std::memory_order_relaxed);
}

}  // namespace engine::test
