#ifndef ENGINE_RENDER_GLESDEVICESTATE_H
#define ENGINE_RENDER_GLESDEVICESTATE_H

// Internal to engine/render: what the GLES device keeps for our resources, and its own state.

#include <GLES3/gl3.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GlesRenderDevice.h"
#include "engine/render/ProgramCache.h"

namespace engine {

class GpuMesh final : public DeviceResource {
public:
    GpuMesh() {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
    }
    ~GpuMesh() override {
        glDeleteBuffers(1, &ibo);
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
    }
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;
};

class GpuTexture final : public DeviceResource {
public:
    GpuTexture() { glGenTextures(1, &texture); }
    ~GpuTexture() override {
        if (framebuffer != 0) {
            glDeleteFramebuffers(1, &framebuffer);
        }
        if (depthStencil != 0) {
            glDeleteRenderbuffers(1, &depthStencil);
        }
        glDeleteTextures(1, &texture);
    }
    GLuint texture = 0;
    GLuint framebuffer = 0;
    GLuint depthStencil = 0;
    int width = 0;
    int height = 0;
    std::uint64_t pixelsVersion = 0;  // of the texture's pixels sent last
    bool mipmapped = false;
};

struct ProgramUniform {
    std::string name;
    GLint location = -1;
    GLenum type = 0;
    GLint size = 1;
};

class GpuProgram final : public DeviceResource {
public:
    ~GpuProgram() override {
        if (program != 0) {
            glDeleteProgram(program);
        }
    }
    GLuint program = 0;
    bool usable = false;
    // Why it is not usable: the JSON path of the pass in the shader's file, and the compiler's words.
    std::string place;
    std::string fault;
    std::vector<ProgramUniform> uniforms;
};

struct GlesRenderDevice::State {
    explicit State(std::filesystem::path programFolder) : cache(std::move(programFolder)) {}

    GLuint emptyVao = 0;
    GpuTexture* white = nullptr;
    std::unique_ptr<GpuTexture> whiteTexture;
    // A depth texture of one texel at the far plane, compared by its sampler: nothing in the way.
    GpuTexture* farDepth = nullptr;
    std::unique_ptr<GpuTexture> farDepthTexture;
    const RenderTexture* target = nullptr;
    glm::ivec2 targetSize{1, 1};
    bool halfFloatTargets = false;
    // Kept programs: on when the driver hands out binaries and a folder was given.
    ProgramCache cache;
    std::vector<GLenum> binaryFormats;
    std::string driver;  // vendor, renderer and version, one a line
    ProgramCounts counts;
    // Shaders to compile in spare moments, in the order they loaded; the first `nextLater` are done.
    std::vector<std::weak_ptr<const Shader>> later;
    std::size_t nextLater = 0;
    bool presented = false;  // a frame went to the window since the last spare moment

    GpuTexture& Prepare(const Texture& texture);
    // The bound texture as a depth buffer alone, attached to the bound target's framebuffer.
    void PrepareDepthTarget(const RenderTextureDescriptor& desc, GpuTexture& gpu);
    // Sends the texture's pixels (and the levels below when asked); the texture lets them go unless
    // it keeps them.
    void Upload(const Texture& texture, bool mipmaps, GpuTexture& gpu);
    GpuMesh& Prepare(const Mesh& mesh);
    // The pass's program, built on first use; throws ContentError when it does not compile or link.
    GpuProgram& Prepare(const Shader& shader, int pass);
    void BuildProgram(GpuProgram& gpu, const Shader& shader, int index);
    bool LoadKept(GpuProgram& gpu, const std::string& name, const ProgramCache::Key& key);
    // Builds the first program still waiting, if any (one a frame keeps frames short).
    void PrepareOneLater();
    void ApplyState(const ShaderPass& pass);
    void SetUniforms(const GpuProgram& program, const UniformSource* source);
};

}  // namespace engine

#endif
