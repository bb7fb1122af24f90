#ifndef ENGINE_RENDER_RENDERTYPES_H
#define ENGINE_RENDER_RENDERTYPES_H

#include <optional>
#include <string_view>

namespace engine {

// Points of a camera's frame at which game-defined passes run, in frame order.
enum class RenderPassEvent {
    BeforeRendering = 0,
    BeforeRenderingOpaques = 250,
    AfterRenderingOpaques = 300,
    BeforeRenderingTransparents = 450,
    AfterRenderingTransparents = 500,
    BeforeRenderingPostProcessing = 550,
    AfterRenderingPostProcessing = 600,
    AfterRendering = 1000,
};

// Texture filtering of render textures.
enum class FilterMode { Point, Bilinear };

// Pixel formats a render texture can have. None asks for the default one. Depth16 is a depth buffer
// alone (no colour), sampled by comparing a depth with it: the renderer's shadow maps (content cannot
// name it).
enum class GraphicsFormat { None, R8G8B8A8_UNorm, R16G16B16A16_SFloat, Depth16 };

// The format of the camera targets and of every render texture that does not ask for another.
constexpr GraphicsFormat kDefaultLdrFormat = GraphicsFormat::R8G8B8A8_UNorm;

// What a render texture is made with.
struct RenderTextureDescriptor {
    int width = 256;
    int height = 256;
    GraphicsFormat format = kDefaultLdrFormat;
    int depthBufferBits = 24;  // 0: no depth (and no stencil) buffer
    bool operator==(const RenderTextureDescriptor&) const = default;
};

// Whether drawing into a texture of this descriptor tests and writes depth.
constexpr bool HasDepth(const RenderTextureDescriptor& descriptor) {
    return descriptor.depthBufferBits > 0 || descriptor.format == GraphicsFormat::Depth16;
}

// Inputs a pass can ask the camera to produce before it runs (bit flags).
enum class PassInput : unsigned { None = 0, Normal = 1 };

// The names used in content: the enumerator's own name ("AfterRenderingTransparents", "Point",
// "R8G8B8A8_UNorm"; not Depth16); nullopt for anything else.
std::optional<RenderPassEvent> ParseRenderPassEvent(std::string_view name);
std::optional<FilterMode> ParseFilterMode(std::string_view name);
std::optional<GraphicsFormat> ParseGraphicsFormat(std::string_view name);

}  // namespace engine

#endif
