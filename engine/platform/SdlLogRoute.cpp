#include "engine/platform/SdlLogRoute.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

LogLevel LevelOf(SDL_LogPriority priority) {
    switch (priority) {
        case SDL_LOG_PRIORITY_VERBOSE:
        case SDL_LOG_PRIORITY_DEBUG:
            return LogLevel::Debug;
        case SDL_LOG_PRIORITY_INFO:
            return LogLevel::Info;
        case SDL_LOG_PRIORITY_WARN:
            return LogLevel::Warning;
        default:
            return LogLevel::Error;
    }
}

void WriteSdlLine(void* /*userdata*/, int /*category*/, SDL_LogPriority priority, const char* message) {
    Log::Write(LevelOf(priority), Log::Join("SDL: ", message != nullptr ? message : ""));
}

}  // namespace

void RouteSdlLogToEngineLog() {
    // SDL keeps most of its categories at "critical only"; its warnings and errors are worth seeing.
    for (int category = SDL_LOG_CATEGORY_APPLICATION; category < SDL_LOG_CATEGORY_CUSTOM; ++category) {
        if (SDL_LogGetPriority(category) > SDL_LOG_PRIORITY_WARN) {
            SDL_LogSetPriority(category, SDL_LOG_PRIORITY_WARN);
        }
    }
    SDL_LogSetOutputFunction(WriteSdlLine, nullptr);
}

}  // namespace engine
