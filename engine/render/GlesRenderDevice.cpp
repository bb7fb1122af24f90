/*
 * Draws meshes through OpenGL ES 3.0 into render textures and copies the finished one to the
 * window. Textures and meshes go to the device on first use, and again when their version differs
 * from the one noted in their device slot. For each target a frame calls SetTarget, Clear and
 * Draw, then Present ends it. Draw prepares the program and the mesh, applies the pass's fixed
 * state, then sets the uniforms, which in turn prepares the textures they sample. The current
 * target in State ties these steps together: it decides on depth use, scissor placement and the
 * framebuffer bound again after a preparation.
 */
#include "engine/render/GlesRenderDevice.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/GlesDeviceState.h"

namespace engine {
namespace {

GLenum ToGl(CompareFunction compare) {
    switch (compare) {
        case CompareFunction::Always:
            return GL_ALWAYS;
        case CompareFunction::Never:
            return GL_NEVER;
        case CompareFunction::Less:
            return GL_LESS;
        case CompareFunction::LEqual:
            return GL_LEQUAL;
        case CompareFunction::Equal:
            return GL_EQUAL;
        case CompareFunction::NotEqual:
            return GL_NOTEQUAL;
        case CompareFunction::GEqual:
            return GL_GEQUAL;
        case CompareFunction::Greater:
            return GL_GREATER;
    }
    // Reached for a value outside the enumeration: the comparison then passes instead of hiding
    // the draw.
    return GL_ALWAYS;
}

GLenum ToGl(StencilOp op) {
    switch (op) {
        case StencilOp::Keep:
            return GL_KEEP;
        case StencilOp::Replace:
            return GL_REPLACE;
        case StencilOp::Zero:
            return GL_ZERO;
    }
    return GL_KEEP;
}

// The next mipmap level: half the size (at least 1), each texel the mean of the up to 2x2 below it.
std::vector<std::uint8_t> HalfSize(const std::vector<std::uint8_t>& pixels, int width, int height,
                                   int channels, int& halfWidth, int& halfHeight) {
    // GL expects each level to be the one above it halved and rounded down, at least 1, so 5x3 is
    // followed by 2x1. Other sizes would leave the texture incomplete.
    halfWidth = std::max(1, width / 2);
    halfHeight = std::max(1, height / 2);
    const auto stride = static_cast<std::size_t>(channels);
    std::vector<std::uint8_t> half(static_cast<std::size_t>(halfWidth) *
                                   static_cast<std::size_t>(halfHeight) * stride);
    const auto at = [&pixels, width, stride](int x, int y, std::size_t channel) {
        return static_cast<int>(pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                        static_cast<std::size_t>(x)) *
                                           stride +
                                       channel]);
    };
    for (int y = 0; y < halfHeight; ++y) {
        // The clamp matters once a side is down to one texel: with height 1, y0 and y1 are both 0
        // and the row counts twice. An odd size above 1 loses its last row or column: width 5
        // reads columns 0 to 3.
        const int y0 = std::min(2 * y, height - 1);
        const int y1 = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < halfWidth; ++x) {
            const int x0 = std::min(2 * x, width - 1);
            const int x1 = std::min(2 * x + 1, width - 1);
            for (std::size_t channel = 0; channel < stride; ++channel) {
                const int sum =
                    at(x0, y0, channel) + at(x1, y0, channel) + at(x0, y1, channel) + at(x1, y1, channel);
                // Adding 2 rounds to the nearest: 1, 2, 2 and 2 sum to 7, and 9 / 4 gives 2 where
                // 7 / 4 would give 1. Four times 255 still gives 255.
                half[(static_cast<std::size_t>(y) * static_cast<std::size_t>(halfWidth) +
                      static_cast<std::size_t>(x)) *
                         stride +
                     channel] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
    return half;
}

// Every mipmap level below the bound texture's first, made on the CPU: the software rasteriser's own
// mipmap generation first compiles a shader of its own, which costs a cold start more than the
// averaging does.
void UploadMipmaps(std::vector<std::uint8_t> level, int width, int height, int channels) {
    const GLint internal = channels == 1 ? GL_R8 : GL_RGBA8;
    const GLenum format = channels == 1 ? GL_RED : GL_RGBA;
    // Runs down to 1x1, since a mipmap filter needs the whole chain: 8x2 gives 4x1, 2x1 and 1x1 as
    // levels 1 to 3. A 1x1 texture adds none.
    for (GLint index = 1; width > 1 || height > 1; ++index) {
        int halfWidth = 0;
        int halfHeight = 0;
        level = HalfSize(level, width, height, channels, halfWidth, halfHeight);
        width = halfWidth;
        height = halfHeight;
        // The rows have no padding, so this relies on the caller having set GL_UNPACK_ALIGNMENT to
        // 1.
        glTexImage2D(GL_TEXTURE_2D, index, internal, width, height, 0, format, GL_UNSIGNED_BYTE,
                     level.data());
    }
}

bool IsSampler(GLenum type) {
    return type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_SHADOW;
}

// The cast gives null for a picture that is not a render texture, and that counts as colour.
bool IsDepth(const Texture& texture) {
    const auto* target = dynamic_cast<const RenderTexture*>(&texture);
    return target != nullptr && target->GetDescriptor().format == GraphicsFormat::Depth16;
}

}  // namespace

// Returns the device copy of a texture, brought up to date. When the versions match it returns
// without binding anything, so a caller that samples the texture must bind it itself; otherwise
// the texture is left bound on the active unit. The reference points into the texture's own device
// slot and lasts as long as the resource there.
GpuTexture& GlesRenderDevice::State::Prepare(const Texture& texture) {
    DeviceSlot& slot = texture.GetDeviceSlot();
    if (slot.resource && slot.preparedVersion == texture.GetVersion()) {
        return *static_cast<GpuTexture*>(slot.resource.get());
    }
    if (!slot.resource) {
        slot.resource = std::make_unique<GpuTexture>();
    }
    auto& gpu = *static_cast<GpuTexture*>(slot.resource.get());
    slot.preparedVersion = texture.GetVersion();
    glBindTexture(GL_TEXTURE_2D, gpu.texture);
    const GLint filter = texture.GetFilter() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = texture.GetRepeat() ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // A render texture has no pixels to upload: it gets empty storage of the described size and a
    // framebuffer to draw into it. Its min filter avoids mipmaps, as just level 0 is given.
    if (const auto* renderTarget = dynamic_cast<const RenderTexture*>(&texture)) {
        const RenderTextureDescriptor& desc = renderTarget->GetDescriptor();
        gpu.width = desc.width;
        gpu.height = desc.height;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        if (gpu.framebuffer == 0) {
            glGenFramebuffers(1, &gpu.framebuffer);
        }
        const bool depthOnly = desc.format == GraphicsFormat::Depth16;
        if (depthOnly) {
            PrepareDepthTarget(desc, gpu);
        } else {
            // Half floats need the extension looked for in the constructor. Without it the target
            // falls back to 8 bits a channel, which clamps values above 1.
            const bool half = desc.format == GraphicsFormat::R16G16B16A16_SFloat && halfFloatTargets;
            glTexImage2D(GL_TEXTURE_2D, 0, half ? GL_RGBA16F : GL_RGBA8, desc.width, desc.height, 0, GL_RGBA,
                         half ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
            glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu.texture, 0);
        }
        // A depth-only target already has its texture as the depth attachment. For the others, any
        // positive bit count gives the same 24-bit depth with 8-bit stencil.
        if (desc.depthBufferBits > 0 && !depthOnly) {
            if (gpu.depthStencil == 0) {
                glGenRenderbuffers(1, &gpu.depthStencil);
            }
            glBindRenderbuffer(GL_RENDERBUFFER, gpu.depthStencil);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, desc.width, desc.height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      gpu.depthStencil);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            NS_LOG_ERROR("render texture '", texture.GetName(), "' (", desc.width, "x", desc.height,
                         ") cannot be drawn into on this device");
        }
        // The caller binds the target it wants next; leave none bound.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // SetUniforms can come here in the middle of a draw, when a sampled render texture needs
        // preparing. Without this the draw would land in the window's framebuffer instead of the
        // current target.
        if (target != nullptr && target->GetDeviceSlot().resource) {
            glBindFramebuffer(GL_FRAMEBUFFER,
                              static_cast<GpuTexture*>(target->GetDeviceSlot().resource.get())->framebuffer);
        }
        return gpu;
    }
    const bool mipmaps = texture.GetFilter() == FilterMode::Bilinear && texture.GetMipmaps();
    // With no pixels left here, a changed mipmap setting alone must not cause an upload: it would
    // replace the picture on the device with the blank one.
    const bool havePixels = !texture.GetImage().pixels.empty() || !texture.GetCoverage().empty();
    // A change of filter or wrapping alone keeps the pixels on the device (they may be gone here).
    if (gpu.pixelsVersion != texture.GetPixelsVersion() || (havePixels && mipmaps != gpu.mipmapped)) {
        Upload(texture, mipmaps, gpu);
    }
    // Goes by the levels that were uploaded, not by those asked for: with a mipmap filter but no
    // smaller levels the texture is incomplete and samples as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    gpu.mipmapped ? GL_LINEAR_MIPMAP_LINEAR : (filter == GL_LINEAR ? GL_LINEAR : GL_NEAREST));
    return gpu;
}

// Sends the pixels to the texture that Prepare has bound. The version is noted and mipmapped
// cleared first, so both are right even after the early return for an empty picture.
void GlesRenderDevice::State::Upload(const Texture& texture, bool mipmaps, GpuTexture& gpu) {
    gpu.pixelsVersion = texture.GetPixelsVersion();
    gpu.mipmapped = false;
    // With the default alignment of 4, a one-channel row 5 texels wide would be read as 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool coverage = texture.IsCoverage();
    const int channels = coverage ? 1 : 4;
    // Coverage reads as white with that alpha, as the shaders expect of a glyph atlas.
    const GLint swizzle[4] = {coverage ? GL_ONE : GL_RED, coverage ? GL_ONE : GL_GREEN,
                              coverage ? GL_ONE : GL_BLUE, coverage ? GL_RED : GL_ALPHA};
    // Set for colour as well, so that a texture which held coverage before loses the old mapping.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, swizzle[0]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, swizzle[1]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, swizzle[2]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, swizzle[3]);
    std::vector<std::uint8_t> pixels = texture.TakePixels();
    // Without a size or pixels the texture becomes a single opaque white texel, so it can still be
    // sampled.
    if (texture.GetWidth() <= 0 || texture.GetHeight() <= 0 || pixels.empty()) {
        const std::uint8_t blank[4] = {255, 255, 255, 255};
        gpu.width = gpu.height = 1;
        // The blank texel is RGBA, so alpha is read from its own channel again, even for a
        // coverage texture.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ALPHA);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, blank);
        return;
    }
    const int width = texture.GetWidth();
    const int height = texture.GetHeight();
    // Our pictures keep their top row first; GL's first row is the bottom (v = 0).
    const std::size_t row = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    // Swaps rows from the outside in. With height 5, rows 0 and 4 change places, then 1 and 3, and
    // row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        std::swap_ranges(
            pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row),
            pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y + 1) * row),
            pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * row));
    }
    gpu.width = width;
    gpu.height = height;
    const GLenum format = coverage ? GL_RED : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, width, height, 0, format, GL_UNSIGNED_BYTE,
                 pixels.data());
    if (mipmaps) {
        // Comes after level 0 has been sent, since the move gives the pixels away. The rows are
        // already flipped, so the smaller levels come out the same way up.
        UploadMipmaps(std::move(pixels), width, height, channels);
        gpu.mipmapped = true;
    }
}

// Works on the texture Prepare has bound, and leaves the framebuffer bound for the completeness
// check that follows there.
void GlesRenderDevice::State::PrepareDepthTarget(const RenderTextureDescriptor& desc, GpuTexture& gpu) {
    // Sampled by comparison: a lookup answers how much of the texels around the point are farther than
    // the depth asked about, filtered over the four nearest when the filter is bilinear.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A lookup gives 1 where the depth asked about is not beyond the stored one: against a stored
    // 0.5, asking 0.4 gives 1 and 0.6 gives 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, desc.width, desc.height, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, gpu.texture, 0);
    // There is no colour attachment, so colour output and reading are switched off. Both settings
    // belong to this framebuffer and do not touch other targets.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

// Uploads the vertices and indices when the version has moved on, which leaves the mesh's vertex
// array bound. On a match nothing is bound, so Draw binds it in either case.
GpuMesh& GlesRenderDevice::State::Prepare(const Mesh& mesh) {
    DeviceSlot& slot = mesh.GetDeviceSlot();
    if (slot.resource && slot.preparedVersion == mesh.GetVersion()) {
        return *static_cast<GpuMesh*>(slot.resource.get());
    }
    const bool fresh = !slot.resource;
    if (fresh) {
        slot.resource = std::make_unique<GpuMesh>();
    }
    auto& gpu = *static_cast<GpuMesh*>(slot.resource.get());
    // A mesh that changes after its first upload is a dynamic one (lines, text, particles).
    const GLenum usage = fresh ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW;
    slot.preparedVersion = mesh.GetVersion();
    // The vertex array comes first: the index buffer binding below is recorded in it, and would
    // otherwise change whichever array was bound before.
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.GetVertices().size() * sizeof(Vertex)),
                 mesh.GetVertices().data(), usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.GetIndices().size() * sizeof(std::uint32_t)),
                 mesh.GetIndices().data(), usage);
    // The vertex array remembers the layout and the buffer it refers to. Later uploads refill the
    // same vbo, so the layout is set once.
    if (fresh) {
        const auto attribute = [](GLuint location, GLint size, std::size_t offset) {
            glEnableVertexAttribArray(location);
            // GL takes the offset into the bound buffer as a pointer.
            glVertexAttribPointer(
                location, size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                reinterpret_cast<const void*>(offset));  // NOLINT(performance-no-int-to-ptr)
        };
        attribute(0, 3, offsetof(Vertex, position));
        attribute(1, 3, offsetof(Vertex, normal));
        attribute(2, 2, offsetof(Vertex, uv));
        attribute(3, 4, offsetof(Vertex, color));
        attribute(4, 3, offsetof(Vertex, smoothNormal));
    }
    gpu.indexCount = static_cast<GLsizei>(mesh.GetIndices().size());
    return gpu;
}

// Culling, blending, the depth test and the stencil test are each switched on or off here, so none
// carries over from the previous draw. Depth and stencil depend on the current target, so
// SetTarget must come first.
void GlesRenderDevice::State::ApplyState(const ShaderPass& pass) {
    if (pass.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(pass.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    switch (pass.blend) {
        case BlendMode::Off:
            glDisable(GL_BLEND);
            break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that coverage builds up: 0.5 over 0.5 gives 0.5 + 0.5 *
            // 0.5 = 0.75, where the colour factors would give 0.25 + 0.25 = 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case BlendMode::Multiply2x:
            glEnable(GL_BLEND);
            // Both terms are source times target, so the result is twice their product: a source
            // of 0.5 leaves the target's colour as it is and 1.0 doubles it. The target's alpha is
            // kept.
            glBlendFuncSeparate(GL_DST_COLOR, GL_SRC_COLOR, GL_ZERO, GL_ONE);
            break;
    }
    const bool hasDepth = target != nullptr && HasDepth(target->GetDescriptor());
    if (hasDepth) {
        // GL writes depth only while the test is enabled, so a pass that writes without comparing
        // needs it on too, with GL_ALWAYS.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(ToGl(pass.depthTest));
        glDepthMask(pass.depthWrite ? GL_TRUE : GL_FALSE);
    } else {
        // This stops depth writes as well, so the mask can stay as it is.
        glDisable(GL_DEPTH_TEST);
    }
    const GLboolean color = pass.colorWrite ? GL_TRUE : GL_FALSE;
    glColorMask(color, color, color, color);
    if (pass.stencil.enabled && hasDepth) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(ToGl(pass.stencil.compare), pass.stencil.ref, 0xFF);
        // The stencil changes where both the stencil and the depth test pass; the two failing
        // cases keep it.
        glStencilOp(GL_KEEP, GL_KEEP, ToGl(pass.stencil.pass));
        glStencilMask(0xFF);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
}

// The program must already be in use, as glUniform calls act on the current one. Samplers get
// units 0, 1, 2 and so on in list order. With a null source they get their fallback pictures and
// the other uniforms are left alone.
void GlesRenderDevice::State::SetUniforms(const GpuProgram& program, const UniformSource* source) {
    GLint unit = 0;
    for (const ProgramUniform& uniform : program.uniforms) {
        std::optional<UniformValue> value = source != nullptr ? source->Find(uniform.name) : std::nullopt;
        if (IsSampler(uniform.type)) {
            // A value of another type counts as no texture, and the sampler keeps its fallback.
            const Texture* const* texture = value ? std::get_if<const Texture*>(&*value) : nullptr;
            // A comparing sampler without its depth texture sees nothing in the way.
            const bool comparing = uniform.type == GL_SAMPLER_2D_SHADOW;
            GpuTexture* gpu = comparing ? farDepth : white;
            // The unit first: preparing a picture binds it (to upload it), and on the unit of the sampler
            // before it that would take the place of that sampler's picture.
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            // A target cannot be sampled while it is drawn into; such a draw sees white instead.
            if (texture != nullptr && *texture != nullptr && *texture != target &&
                IsDepth(**texture) == comparing) {
                // The texture's kind matches the sampler's by now: GL leaves the result undefined
                // when a plain sampler reads a comparing depth texture, or a comparing sampler a
                // colour one.
                gpu = &Prepare(**texture);
            }
            // Needed even after Prepare, which binds nothing when the texture is up to date.
            glBindTexture(GL_TEXTURE_2D, gpu->texture);
            glUniform1i(uniform.location, unit);
            ++unit;
            continue;
        }
        // GL keeps uniforms in the program object, so one without a value holds what an earlier
        // draw set.
        if (!value) {
            continue;
        }
        const GLint at = uniform.location;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>) {
                    glUniform1i(at, v);
                } else if constexpr (std::is_same_v<T, float>) {
                    glUniform1f(at, v);
                } else if constexpr (std::is_same_v<T, glm::vec2>) {
                    glUniform2fv(at, 1, glm::value_ptr(v));
                } else if constexpr (std::is_same_v<T, glm::vec3>) {
                    glUniform3fv(at, 1, glm::value_ptr(v));
                } else if constexpr (std::is_same_v<T, glm::vec4>) {
                    glUniform4fv(at, 1, glm::value_ptr(v));
                } else if constexpr (std::is_same_v<T, glm::mat3>) {
                    glUniformMatrix3fv(at, 1, GL_FALSE, glm::value_ptr(v));
                } else if constexpr (std::is_same_v<T, glm::mat4>) {
                    glUniformMatrix4fv(at, 1, GL_FALSE, glm::value_ptr(v));
                } else if constexpr (std::is_same_v<T, std::span<const glm::vec4>>) {
                    // The uniform's size caps the count: with size 4, ten values send four, while
                    // two send two and leave the rest of the array as it was. An empty span is
                    // skipped, since it has no v[0].
                    const auto count =
                        std::min<std::size_t>(v.size(), static_cast<std::size_t>(uniform.size));
                    if (count > 0) {
                        glUniform4fv(at, static_cast<GLsizei>(count), glm::value_ptr(v[0]));
                    }
                } else if constexpr (std::is_same_v<T, std::span<const glm::mat4>>) {
                    const auto count =
                        std::min<std::size_t>(v.size(), static_cast<std::size_t>(uniform.size));
                    if (count > 0) {
                        glUniformMatrix4fv(at, static_cast<GLsizei>(count), GL_FALSE, glm::value_ptr(v[0]));
                    }
                }
            },
            *value);
    }
    // Preparing a texture binds it on whichever unit is active, so unit 0 is put back for the code
    // that follows.
    glActiveTexture(GL_TEXTURE0);
}

GlesRenderDevice::GlesRenderDevice(GlWindow& window, std::filesystem::path programFolder)
    : window_(window), state_(std::make_unique<State>(std::move(programFolder))) {
    glGenVertexArrays(1, &state_->emptyVao);
    state_->whiteTexture = std::make_unique<GpuTexture>();
    state_->white = state_->whiteTexture.get();
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, state_->white->texture);
    // The default min filter expects mipmaps, and this texture has a single level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    state_->farDepthTexture = std::make_unique<GpuTexture>();
    state_->farDepth = state_->farDepthTexture.get();
    // This is depth 1.0 in 16 bits. No depth asked about lies beyond it, so with GL_LEQUAL the
    // comparison passes and nothing is in shadow.
    const std::uint16_t farthest = 0xFFFF;
    glBindTexture(GL_TEXTURE_2D, state_->farDepth->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                 &farthest);
    GLint extensions = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
    // OpenGL ES 3.0 alone does not promise that half float textures can be drawn into; either of
    // these extensions does.
    for (GLint i = 0; i < extensions; ++i) {
        const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name != nullptr && (std::string(name) == "GL_EXT_color_buffer_half_float" ||
                                std::string(name) == "GL_EXT_color_buffer_float")) {
            state_->halfFloatTargets = true;
        }
    }
    // Our meshes wind clockwise seen from the front (a left-handed world).
    glFrontFace(GL_CW);
    const auto text = [](GLenum name) {
        // glGetString gives null on an error, and a std::string must not be built from null.
        const auto* value = reinterpret_cast<const char*>(glGetString(name));
        return std::string(value != nullptr ? value : "?");
    };
    state_->driver = text(GL_VENDOR) + "\n" + text(GL_RENDERER) + "\n" + text(GL_VERSION) + "\n" +
                     text(GL_SHADING_LANGUAGE_VERSION);
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats > 0) {
        // glGetIntegerv writes one value for each format, so the room has to be there first.
        state_->binaryFormats.resize(static_cast<std::size_t>(formats));
        glGetIntegerv(GL_PROGRAM_BINARY_FORMATS, reinterpret_cast<GLint*>(state_->binaryFormats.data()));
    }
    NS_LOG_INFO("drawing with ", text(GL_VERSION), " on ", text(GL_RENDERER),
                state_->cache.IsOn() && formats > 0 ? "; compiled programs are kept" : "");
}

// The fallback textures are released while the context is still current. emptyVao is a bare GL
// name and needs its own call.
GlesRenderDevice::~GlesRenderDevice() {
    state_->whiteTexture.reset();
    state_->farDepthTexture.reset();
    glDeleteVertexArrays(1, &state_->emptyVao);
}

glm::ivec2 GlesRenderDevice::GetScreenSize() const {
    return window_.GetDrawableSize();
}

void GlesRenderDevice::SetTarget(const RenderTexture& target) {
    // The first target of a frame: the last frame is on the screen, so this is the moment for work that
    // waited (it shows in no frame's latency but this one's).
    if (state_->presented) {
        // Cleared at once, so the further targets of this frame do not start more of that work.
        state_->presented = false;
        state_->PrepareOneLater();
    }
    // Prepare may end by binding the previous target's framebuffer, so this target's own is bound
    // after it.
    GpuTexture& gpu = state_->Prepare(target);
    state_->target = &target;
    state_->targetSize = {gpu.width, gpu.height};
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
    glViewport(0, 0, gpu.width, gpu.height);
}

void GlesRenderDevice::Clear(bool color, bool depthStencil, const glm::vec4& colorValue) {
    GLbitfield mask = 0;
    if (color) {
        // glClear obeys the write masks, so after a pass with colour writes off the colour would
        // stay uncleared. The same holds for the depth and stencil masks below.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(colorValue.r, colorValue.g, colorValue.b, colorValue.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (depthStencil && state_->target != nullptr && HasDepth(state_->target->GetDescriptor())) {
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        glClearDepthf(1.0F);
        glClearStencil(0);
        mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    if (mask != 0) {
        glClear(mask);
    }
}

// Prepares all passes now, so that the cost falls here and not on the first draw.
void GlesRenderDevice::PrepareShader(const Shader& shader) {
    for (int pass = 0; pass < shader.GetPassCount(); ++pass) {
        state_->Prepare(shader, pass);
    }
}

void GlesRenderDevice::PrepareShaderLater(const std::shared_ptr<const Shader>& shader) {
    if (shader) {
        // The queue does not keep a shader alive while it waits; one destroyed meanwhile shows up
        // as expired.
        state_->later.push_back(shader);
    }
}

// Counts from nextLater on and leaves out expired shaders: with four queued, nextLater at 1 and
// one of the rest gone, the answer is 2.
int GlesRenderDevice::GetShadersWaiting() const {
    int waiting = 0;
    for (std::size_t i = state_->nextLater; i < state_->later.size(); ++i) {
        waiting += state_->later[i].expired() ? 0 : 1;
    }
    return waiting;
}

ProgramCounts GlesRenderDevice::GetProgramCounts() const {
    return state_->counts;
}

// Returns false when the shader is missing or the pass is out of range, and true otherwise, even
// when nothing is left to draw. The program and mesh are prepared before the checks for an empty
// draw, so such a draw still uploads them.
bool GlesRenderDevice::Draw(const DeviceDraw& draw) {
    if (draw.shader == nullptr || draw.pass < 0 || draw.pass >= draw.shader->GetPassCount()) {
        return false;
    }
    const ShaderPass& pass = draw.shader->GetPass(draw.pass);
    GpuProgram& program = state_->Prepare(*draw.shader, draw.pass);
    GpuMesh* mesh = draw.mesh != nullptr ? &state_->Prepare(*draw.mesh) : nullptr;
    GLsizei count = 0;
    std::uint32_t first = 0;
    if (mesh != nullptr) {
        const auto total = static_cast<std::uint32_t>(mesh->indexCount);
        // Clamping first keeps the unsigned total - first from wrapping. Of 36 indices, firstIndex
        // 30 with indexCount 12 draws min(12, 6) = 6, and firstIndex 40 leaves none. An indexCount
        // of 0 means all from first on.
        first = std::min(draw.firstIndex, total);
        count = static_cast<GLsizei>(draw.indexCount == 0 ? total - first
                                                          : std::min(draw.indexCount, total - first));
        if (count == 0) {
            return true;
        }
    }
    if (draw.scissor && (draw.scissor->width <= 0 || draw.scissor->height <= 0)) {
        return true;  // nothing of the target is left to draw into
    }
    state_->ApplyState(pass);
    glUseProgram(program.program);
    state_->SetUniforms(program, draw.uniforms);
    if (draw.scissor) {
        // GL counts rows from the bottom of the target.
        const ScissorRect& box = *draw.scissor;
        glEnable(GL_SCISSOR_TEST);
        // The box is measured from the top: in a target 100 high, y 10 and height 20 put the lower
        // edge at 100 - 10 - 20 = 70.
        glScissor(box.x, state_->targetSize.y - box.y - box.height, box.width, box.height);
    }
    if (mesh != nullptr) {
        glBindVertexArray(mesh->vao);
        const std::size_t offset = std::size_t{first} * sizeof(std::uint32_t);
        // GL takes the offset into the bound index buffer as a pointer.
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(offset));  // NOLINT(performance-no-int-to-ptr)
    } else {
        // Without a mesh no vertex data is supplied: the vertex shader has to place the three
        // corners itself, for instance from gl_VertexID.
        glBindVertexArray(state_->emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    // Unbound so that a later index buffer binding cannot end up in this mesh's vertex array.
    glBindVertexArray(0);
    if (draw.scissor) {
        // Clears and the copy to the window obey the scissor too: it lasts for this draw only.
        glDisable(GL_SCISSOR_TEST);
    }
    return true;
}

// Copies the picture into the window's framebuffer, scaled by nearest texels when the sizes
// differ. It swaps no buffers.
void GlesRenderDevice::Present(const RenderTexture& screen) {
    GpuTexture& gpu = state_->Prepare(screen);
    const glm::ivec2 size = window_.GetDrawableSize();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gpu.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBlitFramebuffer(0, 0, gpu.width, gpu.height, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // With no target, later preparations leave the window's framebuffer bound. The flag tells the
    // next SetTarget that a new frame begins.
    state_->target = nullptr;
    state_->presented = true;
}

// Returns the target as RGBA bytes with the top row first, then binds the framebuffer of the
// target being drawn into again, so drawing can go on.
std::optional<Image> GlesRenderDevice::ReadPixels(const RenderTexture& target) {
    GpuTexture& gpu = state_->Prepare(target);
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.framebuffer);
    Image bottomUp(gpu.width, gpu.height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, gpu.width, gpu.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.pixels.data());
    Image image(gpu.width, gpu.height);
    const std::size_t row = static_cast<std::size_t>(gpu.width) * 4;
    for (int y = 0; y < gpu.height; ++y) {
        // GL delivers the bottom row first: with height 3, row 0 goes to row 2, row 1 stays and
        // row 2 goes to row 0.
        std::copy_n(&bottomUp.pixels[static_cast<std::size_t>(y) * row], row,
                    &image.pixels[static_cast<std::size_t>(gpu.height - 1 - y) * row]);
    }
    if (state_->target != nullptr && state_->target->GetDeviceSlot().resource) {
        glBindFramebuffer(
            GL_FRAMEBUFFER,
            static_cast<GpuTexture*>(state_->target->GetDeviceSlot().resource.get())->framebuffer);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    return image;
}

}  // namespace engine
