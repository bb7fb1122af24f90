#ifndef ENGINE_CORE_PROFILE_H
#define ENGINE_CORE_PROFILE_H

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>

namespace engine {

// Where a frame's time goes: named scopes around the loop's phases (input, the fixed steps, the
// physics, navigation, the renderer, the interface), each adding its time to a record of its name.
// `--profile` switches it on and prints the table at exit.
//
// One of the engine's few singletons: the process has one loop to time, and a scope deep in the
// physics cannot be handed a profiler by its callers. It is off by default; off, a scope costs one
// branch on one flag. Each call site registers its name once (NS_PROFILE_SCOPE keeps the handle in a
// function-local static), so a steady frame does no lookup and allocates nothing. The loop runs on one
// thread, and so does the profiler.
class Profile {
public:
    static constexpr std::size_t kMaxScopes = 64;

    // Nanoseconds from any fixed origin.
    using ClockFunction = std::int64_t (*)();

    struct Record {
        const char* name = nullptr;  // a string literal, kept as given
        long calls = 0;
        std::int64_t totalNs = 0;
        std::int64_t worstNs = 0;
    };

    static bool IsEnabled() { return enabled_; }
    static void SetEnabled(bool enabled) { enabled_ = enabled; }

    // The handle of the record of `name` (a string literal); call sites of the same name share it. When
    // the table is full the scope is not recorded, and the report says how many were left out.
    static int Register(const char* name);
    // Adds one call of `ns` nanoseconds to the record (a handle of -1 is ignored).
    static void Add(int handle, std::int64_t ns);

    // nullptr puts back the steady clock (tests hand in their own).
    static void SetClock(ClockFunction clock) { clock_ = clock; }
    static std::int64_t Now() { return clock_ != nullptr ? clock_() : SteadyNow(); }

    // The records registered so far, in the order of registration.
    static std::span<const Record> Records();
    // Zeroes every record's figures; the registrations stay, as their call sites keep the handles.
    static void ResetFigures();

    // The table of every scope called at least once, by total time, slowest first: name, calls, mean
    // and worst in microseconds.
    static void WriteReport(std::ostream& out);

private:
    static std::int64_t SteadyNow();

    inline static bool enabled_ = false;
    inline static ClockFunction clock_ = nullptr;
};

// Times its own lifetime into a record, when the profiler was on as it began.
class ProfileScope {
public:
    explicit ProfileScope(int handle) : handle_(handle), start_(Profile::IsEnabled() ? Profile::Now() : -1) {}
    ~ProfileScope() {
        if (start_ >= 0) {
            Profile::Add(handle_, Profile::Now() - start_);
        }
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;

private:
    int handle_;
    std::int64_t start_;
};

}  // namespace engine

#define NS_PROFILE_CONCAT_INNER(a, b) a##b
#define NS_PROFILE_CONCAT(a, b) NS_PROFILE_CONCAT_INNER(a, b)

// Times the rest of the enclosing block under `name`, a string literal: NS_PROFILE_SCOPE("physics").
#define NS_PROFILE_SCOPE(name)                                                                         \
    static const int NS_PROFILE_CONCAT(nsProfileHandle, __LINE__) = ::engine::Profile::Register(name); \
    const ::engine::ProfileScope NS_PROFILE_CONCAT(nsProfileScope,                                     \
                                                   __LINE__)(NS_PROFILE_CONCAT(nsProfileHandle, __LINE__))

#endif
