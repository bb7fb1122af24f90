/*
 * Turns the names used in content into enumerators. Each parser owns a constant table and hands it
 * to one shared search, which compares whole names, case included, and yields nullopt when nothing
 * matches.
 */
#include "engine/render/RenderTypes.h"

#include <array>
#include <utility>

namespace engine {
namespace {

template <typename T, std::size_t N>
std::optional<T> Lookup(const std::array<std::pair<std::string_view, T>, N>& table, std::string_view name) {
    // A linear scan where the first equal key wins; "point" does not match "Point".
    for (const auto& [key, value] : table) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<RenderPassEvent> ParseRenderPassEvent(std::string_view name) {
    // The array size must equal the number of rows: a spare element would hold an empty key and
    // the enumerator of value 0, so an empty name would parse as BeforeRendering.
    static constexpr std::array<std::pair<std::string_view, RenderPassEvent>, 8> kNames{{
        {"BeforeRendering", RenderPassEvent::BeforeRendering},
        {"BeforeRenderingOpaques", RenderPassEvent::BeforeRenderingOpaques},
        {"AfterRenderingOpaques", RenderPassEvent::AfterRenderingOpaques},
        {"BeforeRenderingTransparents", RenderPassEvent::BeforeRenderingTransparents},
        {"AfterRenderingTransparents", RenderPassEvent::AfterRenderingTransparents},
        {"BeforeRenderingPostProcessing", RenderPassEvent::BeforeRenderingPostProcessing},
        {"AfterRenderingPostProcessing", RenderPassEvent::AfterRenderingPostProcessing},
        {"AfterRendering", RenderPassEvent::AfterRendering},
    }};
    return Lookup(kNames, name);
}

std::optional<FilterMode> ParseFilterMode(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, FilterMode>, 2> kNames{{
        {"Point", FilterMode::Point},
        {"Bilinear", FilterMode::Bilinear},
    }};
    return Lookup(kNames, name);
}

// "None" is a successful parse that holds GraphicsFormat::None, so callers must keep it apart from
// nullopt, the answer to an unknown name.
std::optional<GraphicsFormat> ParseGraphicsFormat(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, GraphicsFormat>, 3> kNames{{
        {"None", GraphicsFormat::None},
        {"R8G8B8A8_UNorm", GraphicsFormat::R8G8B8A8_UNorm},
        {"R16G16B16A16_SFloat", GraphicsFormat::R16G16B16A16_SFloat},
    }};
    return Lookup(kNames, name);
}

}  // namespace engine
