#ifndef ENGINE_PLATFORM_APPEVENT_H
#define ENGINE_PLATFORM_APPEVENT_H

#include <optional>
#include <string_view>

namespace engine {

// What the system tells a running app about its life: a phone sends it to the background (and may end it
// there without a word more), warns that memory runs low, ends it, or brings it back.
enum class AppEvent { Background, Foreground, LowMemory, Terminating };

// "background", "foreground", "lowmemory", "terminating": the names input scripts and the trace use.
std::string_view AppEventName(AppEvent event);
std::optional<AppEvent> AppEventFromName(std::string_view name);

}  // namespace engine

#endif
