#include "tests/support/AllocationCounter.h"

#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <link.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <utility>

#include "tests/support/AllocationHook.h"

#if defined(__SANITIZE_ADDRESS__)
#define NS_COUNT_THROUGH_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NS_COUNT_THROUGH_SANITIZER 1
#endif
#endif

namespace {

using namespace engine::test::hook;  // the hook's own state

// Set between counts, never read by the hook.
std::vector<std::string> apartNames;
std::size_t recordLimit = 0;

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
        link_map* loaded = nullptr;
        if (dladdr1(pcs[i], &info, reinterpret_cast<void**>(&loaded), RTLD_DL_LINKMAP) == 0 ||
            info.dli_fname == nullptr || loaded == nullptr) {
            continue;
        }
        // addr2line takes the address the file itself gives: the address less the module's load bias,
        // which is its base for a shared library or a position-independent program and nothing for a
        // plain one (the tests link as plain programs).
        const auto offset = reinterpret_cast<std::uintptr_t>(pcs[i]) - loaded->l_addr;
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
    SetCounting(false);
    allocations.store(0, std::memory_order_relaxed);
    bytes.store(0, std::memory_order_relaxed);
    apart.store(0, std::memory_order_relaxed);
    siteCount.store(0, std::memory_order_relaxed);
    siteLimit = std::min(recordLimit, kMaxSites);
    walkStacks = !apartNames.empty() || siteLimit > 0;
    if (walkStacks) {
        PrepareStackWalks();
    }
    SetCounting(IsAvailable());
}

std::size_t AllocationCounter::Stop() {
    SetCounting(false);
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
