#ifndef ENGINE_CORE_LOG_H
#define ENGINE_CORE_LOG_H

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

// The one log of the program. Lines go to stderr unless a sink is installed (tests capture lines,
// the trace mirrors warnings and errors). Library messages (SDL, Bullet, ...) are routed here too.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Write(LogLevel level, std::string_view message);
    // Installs a sink that receives every line; returns the previous one. An empty sink means stderr.
    static Sink SetSink(Sink sink);
    // Lines below this level are dropped.
    static void SetMinimumLevel(LogLevel level);
    static const char* LevelName(LogLevel level);

    template <typename... Parts>
    static std::string Join(const Parts&... parts) {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        (out << ... << parts);
        return out.str();
    }
};

}  // namespace engine

// Logging helpers: each argument is streamed in order, so `NS_LOG_WARN("slot ", i, " is empty")`.
#define NS_LOG_DEBUG(...) ::engine::Log::Write(::engine::LogLevel::Debug, ::engine::Log::Join(__VA_ARGS__))
#define NS_LOG_INFO(...) ::engine::Log::Write(::engine::LogLevel::Info, ::engine::Log::Join(__VA_ARGS__))
#define NS_LOG_WARN(...) ::engine::Log::Write(::engine::LogLevel::Warning, ::engine::Log::Join(__VA_ARGS__))
#define NS_LOG_ERROR(...) ::engine::Log::Write(::engine::LogLevel::Error, ::engine::Log::Join(__VA_ARGS__))

#endif
