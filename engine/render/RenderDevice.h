#ifndef ENGINE_RENDER_RENDERDEVICE_H
#define ENGINE_RENDER_RENDERDEVICE_H

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "engine/render/Image.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

// A value for one uniform of a program.
using UniformValue = std::variant<int, float, glm::vec2, glm::vec3, glm::vec4, glm::mat3, glm::mat4,
                                  std::span<const glm::vec4>, std::span<const glm::mat4>, const Texture*>;

// Answers the device's question "what goes into the uniform of this name" for one draw; nullopt leaves
// the uniform at its last value (samplers get a white texture).
class UniformSource {
public:
    virtual ~UniformSource() = default;
    virtual std::optional<UniformValue> Find(std::string_view name) const = 0;
};

// A rectangle of the target in pixels, from its top left.
struct ScissorRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScissorRect&) const = default;
};

struct DeviceDraw {
    const Mesh* mesh = nullptr;  // nullptr: one triangle over the whole target (full-screen passes)
    const Shader* shader = nullptr;
    int pass = 0;
    const UniformSource* uniforms = nullptr;
    // Part of the mesh: indexCount indices from firstIndex on (cut at the mesh's end); 0 draws them all.
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    // Only the pixels inside it are drawn; nullopt: the whole target.
    std::optional<ScissorRect> scissor = std::nullopt;
};

// The graphics API under the renderer. The renderer decides what is drawn, in which order and into which
// target; the device only turns that into API calls. Every call is made between the device's creation and
// its destruction on the thread that made it.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // True for the device that draws nothing (headless runs).
    virtual bool IsNull() const = 0;
    // The window's drawable size in pixels (high-DPI screens give more pixels than window points).
    virtual glm::ivec2 GetScreenSize() const = 0;
    // Draws from now on into the target, over all of it.
    virtual void SetTarget(const RenderTexture& target) = 0;
    // Clears the current target's colour and/or its depth and stencil.
    virtual void Clear(bool color, bool depthStencil, const glm::vec4& colorValue) = 0;
    // Compiles and links every pass of the shader now rather than at its first draw, so that content
    // that does not compile stops where it loads. Throws ContentError naming the shader's file, the
    // pass's JSON path and the compiler's or linker's words when a pass fails.
    virtual void PrepareShader(const Shader& shader) = 0;
    // As PrepareShader, in a spare moment of the next frames rather than now (at its first draw at the
    // latest); what throws then throws from the device call that finds it. A shader that is gone by then
    // is skipped. By default, now.
    virtual void PrepareShaderLater(const std::shared_ptr<const Shader>& shader) { PrepareShader(*shader); }
    // Draws one pass of a shader, preparing it first when that was not done. False when there is no
    // such pass; throws as PrepareShader does when its program does not compile or link.
    virtual bool Draw(const DeviceDraw& draw) = 0;
    // Copies the target to the window (the program swaps buffers afterwards).
    virtual void Present(const RenderTexture& screen) = 0;
    // The target's pixels, rows from the top; nullopt when the device has none.
    virtual std::optional<Image> ReadPixels(const RenderTexture& target) = 0;
};

}  // namespace engine

#endif
