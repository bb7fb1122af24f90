#include "tests/support/AllocationCounter.h"

#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <link.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <sstream>
#include <utility>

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

namespace {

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

// The hook runs inside every allocation, so its state is plain: per-thread switches (initial-exec, so
// reading them never allocates), relaxed totals and fixed tables filled before counting starts.
[[gnu::tls_model("initial-exec")]] thread_local bool counting = false;
[[gnu::tls_model("initial-exec")]] thread_local bool inHook = false;
std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> bytes{0};
std::atomic<std::size_t> apart{0};
std::atomic<std::size_t> siteCount{0};
bool walkStacks = false;
std::size_t siteLimit = 0;
std::array<Range, kMaxRanges> ranges{};
std::size_t rangeCount = 0;
std::array<Site, kMaxSites> sites{};

// Set by the API between counts, never read by the hook.
std::vector<std::string> apartNames;
std::size_t recordLimit = 0;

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

int CollectRange(dl_phdr_info* info, std::size_t /*size*/, void* data) {
    auto& first = *static_cast<bool*>(data);
    const bool program = first;  // the loader lists the program first
    first = false;
    const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
    Owner owner = program ? Owner::Program : Owner::Other;
    // The sanitizer's allocator and its stack walk sit between an allocation and the hook.
    if (name.find("libasan") != std::string::npos) {
        owner = Owner::Hook;
    }
    for (const std::string& part : apartNames) {
        if (!program && name.find(part) != std::string::npos) {
            owner = Owner::Apart;
        }
    }
    if (owner == Owner::Other) {
        return 0;
    }
    for (int i = 0; i < info->dlpi_phnum && rangeCount < kMaxRanges; ++i) {
        const auto& header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD && (header.p_flags & PF_X) != 0) {
            const std::uintptr_t begin = info->dlpi_addr + header.p_vaddr;
            ranges[rangeCount++] = {begin, begin + header.p_memsz, owner};
        }
    }
    return 0;
}

// Run before counting: the tables the hook reads, and a first stack walk, which loads the unwinder.
void PrepareStackWalks() {
    rangeCount = 0;
    bool first = true;
    dl_iterate_phdr(CollectRange, &first);
    std::array<void*, 4> frames{};
    backtrace(frames.data(), static_cast<int>(frames.size()));
}

}  // namespace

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

namespace {

constexpr std::size_t kFramesShown = 24;

#ifdef NS_COUNT_THROUGH_SANITIZER

// The sanitizer's runtime provides this too.
extern "C" void __sanitizer_symbolize_pc(  // NOLINT(bugprone-reserved-identifier)
    void* pc, const char* format, char* out, std::size_t size);

std::vector<std::string> Symbolise(const std::vector<void*>& pcs) {
    std::vector<std::string> names;
    names.reserve(pcs.size());
    std::array<char, 1024> line{};
    for (void* pc : pcs) {
        __sanitizer_symbolize_pc(pc, " %F %L", line.data(), line.size());
        names.emplace_back(line.data());
    }
    return names;
}

#else

// A module's path in single quotes for the shell, whatever it holds.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// addr2line over every address of one module at once: a function line and a file:line line each.
std::vector<std::string> Symbolise(const std::vector<void*>& pcs) {
    std::vector<std::string> names(pcs.size());
    std::map<std::string, std::vector<std::pair<std::size_t, std::uintptr_t> > > byModule;
    // The loader may name the program by its command; its file is where /proc says.
    Dl_info program{};
    dladdr(reinterpret_cast<void*>(&PrepareStackWalks), &program);
    std::error_code error;
    const std::string programFile = std::filesystem::read_symlink("/proc/self/exe", error).string();
    for (std::size_t i = 0; i < pcs.size(); ++i) {
        Dl_info info{};
        if (dladdr(pcs[i], &info) == 0 || info.dli_fname == nullptr) {
            continue;
        }
        const auto offset =
            reinterpret_cast<std::uintptr_t>(pcs[i]) - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        names[i] = std::string(" in ") + info.dli_fname;
        byModule[info.dli_fbase == program.dli_fbase && !programFile.empty() ? programFile : info.dli_fname]
            .emplace_back(i, offset);
    }
    for (const auto& [module, offsets] : byModule) {
        std::ostringstream command;
        command << "addr2line -f -C -e " << Quoted(module);
        for (const auto& entry : offsets) {
            command << " 0x" << std::hex << entry.second;
        }
        FILE* pipe = popen(command.str().c_str(), "r");
        if (pipe == nullptr) {
            continue;
        }
        std::array<char, 1024> function{};
        std::array<char, 1024> place{};
        for (const auto& entry : offsets) {
            if (std::fgets(function.data(), function.size(), pipe) == nullptr ||
                std::fgets(place.data(), place.size(), pipe) == nullptr) {
                break;
            }
            std::string name = function.data();
            std::string where = place.data();
            name.erase(name.find_last_not_of('\n') + 1);
            where.erase(where.find_last_not_of('\n') + 1);
            // addr2line says ?? for what it does not know.
            names[entry.first] = " in " + name + (where.rfind("??", 0) == 0 ? "" : " " + where);
        }
        pclose(pipe);
    }
    return names;
}

#endif

}  // namespace

namespace engine::test {

void AllocationCounter::Start() {
    counting = false;
    allocations.store(0, std::memory_order_relaxed);
    bytes.store(0, std::memory_order_relaxed);
    apart.store(0, std::memory_order_relaxed);
    siteCount.store(0, std::memory_order_relaxed);
    siteLimit = std::min(recordLimit, kMaxSites);
    walkStacks = !apartNames.empty() || siteLimit > 0;
    if (walkStacks) {
        PrepareStackWalks();
    }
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

void AllocationCounter::SetLibrariesApart(std::vector<std::string> names) {
    apartNames = std::move(names);
}
std::size_t AllocationCounter::Apart() const {
    return apart.load(std::memory_order_relaxed);
}

void AllocationCounter::RecordCallSites(std::size_t limit) {
    recordLimit = limit;
}
std::string AllocationCounter::DescribeCallSites() const {
    const std::size_t count = CallSiteCount();
    // One address less than each return address, so that the call itself is named, not the next line.
    std::vector<void*> pcs;
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t f = 0; f < std::min(sites[i].depth, kFramesShown); ++f) {
            pcs.push_back(static_cast<char*>(sites[i].frames[f]) - 1);
        }
    }
    const std::vector<std::string> names = Symbolise(pcs);
    std::ostringstream out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < count; ++i) {
        out << "allocation " << i + 1 << " (" << sites[i].bytes << " bytes):\n";
        for (std::size_t f = 0; f < std::min(sites[i].depth, kFramesShown); ++f) {
            out << "  #" << f << names[next++] << "\n";
        }
    }
    const std::size_t total = siteCount.load(std::memory_order_relaxed);
    if (total > count) {
        out << "(" << total - count << " more allocations not recorded)\n";
    }
    return out.str();
}

std::size_t AllocationCounter::CallSitesDigest() const {
    std::size_t digest = 0;
    for (std::size_t i = 0; i < CallSiteCount(); ++i) {
        for (std::size_t f = 0; f < sites[i].depth; ++f) {
            digest = digest * 1099511628211U ^ reinterpret_cast<std::uintptr_t>(sites[i].frames[f]);
        }
        digest = digest * 1099511628211U ^ sites[i].bytes;
    }
    return digest;
}

std::size_t AllocationCounter::CallSiteCount() const {
    return std::min(siteCount.load(std::memory_order_relaxed), siteLimit);
}

}  // namespace engine::test
