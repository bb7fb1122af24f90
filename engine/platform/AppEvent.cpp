/*
 * Translates app events to names and back by searching one table, so the two directions cannot
 * disagree.
 */
#include "engine/platform/AppEvent.h"

#include <array>
#include <utility>

namespace engine {
namespace {

// A new event needs an entry and a larger count; without one it is named "unknown", which does not
// translate back.
constexpr std::array<std::pair<AppEvent, std::string_view>, 4> kNames{{
    {AppEvent::Background, "background"},
    {AppEvent::Foreground, "foreground"},
    {AppEvent::LowMemory, "lowmemory"},
    {AppEvent::Terminating, "terminating"},
}};

}  // namespace

std::string_view AppEventName(AppEvent event) {
    for (const auto& [known, name] : kNames) {
        if (known == event) {
            return name;
        }
    }
    return "unknown";
}

std::optional<AppEvent> AppEventFromName(std::string_view name) {
    for (const auto& [event, known] : kNames) {
        if (known == name) {
            return event;
        }
    }
    return std::nullopt;
}

}  // namespace engine
