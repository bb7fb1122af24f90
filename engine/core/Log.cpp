/*
 * Filters each message by the minimum level, then hands it to the installed sink or, with none,
 * prints it to stderr.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>

namespace engine {
namespace {

// The log is the one process-wide service of the engine: every module and library callback writes to it.
struct LogState {
    Log::Sink sink;
    LogLevel minimum = LogLevel::Info;
};

LogState& State() {
    // Built on first use, so a log call from another file's static initialiser finds it ready.
    static LogState state;
    return state;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& state = State();
    if (level < state.minimum) {
        return;
    }
    if (state.sink) {
        state.sink(level, message);
        return;
    }
    // The view need not end in a zero byte, so its length goes in as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

Log::Sink Log::SetSink(Sink sink) {
    return std::exchange(State().sink, std::move(sink));
}

void Log::SetMinimumLevel(LogLevel level) {
    State().minimum = level;
}

}  // namespace engine
