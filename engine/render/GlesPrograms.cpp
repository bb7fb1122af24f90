// The GLES device's programs: compiled and linked from a shader's sources, or taken back from the
// binaries an earlier run kept, and the shaders asked for later built one a frame.
#include <algorithm>
#include <string>

#include "engine/content/ContentError.h"
#include "engine/core/Log.h"
#include "engine/render/GlesDeviceState.h"

namespace engine {
namespace {

// GL's length includes the closing null and is 0 when there is no log, hence a buffer of at least
// one byte. Trailing nulls and line breaks are cut so the text can end an error message.
std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) {
        log.pop_back();
    }
    return log;
}

// Works as ShaderLog does, but link messages belong to the program and have their own GL queries.
std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) {
        log.pop_back();
    }
    return log;
}

// Compiles one stage; 0, with the fault written into the program, when it does not compile.
GLuint CompileStage(GLenum stage, const std::string& source, const Shader& shader, const std::string& file,
                    GpuProgram& gpu) {
    const GLuint id = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(id, 1, &text, nullptr);
    glCompileShader(id);
    GLint ok = GL_FALSE;
    glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // Extends the pass's path, so "/passes/0" becomes "/passes/0/vertex".
        gpu.place += stage == GL_VERTEX_SHADER ? "/vertex" : "/fragment";
        gpu.fault = "shader '" + shader.GetName() + "': " + file + " does not compile: " + ShaderLog(id);
        glDeleteShader(id);
        return 0;
    }
    return id;
}

// The program's uniforms, by name without an array's brackets; the program is usable from then on.
void ReadUniforms(GpuProgram& gpu) {
    GLint count = 0;
    glGetProgramiv(gpu.program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char name[128];
        GLsizei length = 0;
        ProgramUniform uniform;
        glGetActiveUniform(gpu.program, static_cast<GLuint>(i), sizeof(name), &length, &uniform.size,
                           &uniform.type, name);
        uniform.name.assign(name, static_cast<std::size_t>(length));
        // The location is asked for under the name GL reported, before the brackets go. An array
        // listed as "u_LightColor[0]" is then stored as "u_LightColor", the name DrawUniforms
        // answers to; its length stays in size.
        uniform.location = glGetUniformLocation(gpu.program, uniform.name.c_str());
        if (const std::size_t bracket = uniform.name.find('['); bracket != std::string::npos) {
            uniform.name.resize(bracket);
        }
        gpu.uniforms.push_back(std::move(uniform));
    }
    // Compiled and reloaded programs both pass through here, so this is the one place that marks a
    // program as ready.
    gpu.usable = true;
}

// Compiles and links the pass from its sources; on success the program is left for the driver to hand
// out as a binary.
void CompileProgram(GpuProgram& gpu, const Shader& shader, const ShaderPass& pass, bool retrievable) {
    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, pass.vertexSource, shader, pass.vertexFile, gpu);
    // The fragment stage is skipped after a vertex fault, so the place and the fault describe a
    // single stage.
    const GLuint fragment =
        vertex == 0 ? 0
                    : CompileStage(GL_FRAGMENT_SHADER, pass.fragmentSource, shader, pass.fragmentFile, gpu);
    if (vertex == 0 || fragment == 0) {
        if (vertex != 0) {
            glDeleteShader(vertex);
        }
        return;
    }
    gpu.program = glCreateProgram();
    if (retrievable) {
        // The hint has to be set before linking to have an effect on the binary.
        glProgramParameteri(gpu.program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    }
    glAttachShader(gpu.program, vertex);
    glAttachShader(gpu.program, fragment);
    glLinkProgram(gpu.program);
    // GL only marks attached shaders for deletion here and frees them together with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(gpu.program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        gpu.fault = "shader '" + shader.GetName() + "': " + pass.vertexFile + " and " + pass.fragmentFile +
                    " do not link: " + ProgramLog(gpu.program);
        // The unlinked program stays in gpu with usable still false; GpuProgram's destructor
        // deletes it.
        return;
    }
    ReadUniforms(gpu);
}

// The linked program as the driver hands it out; nullopt when it gives nothing.
std::optional<ProgramCache::Binary> GetBinary(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) {
        return std::nullopt;
    }
    ProgramCache::Binary binary;
    binary.bytes.resize(static_cast<std::size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &written, &format, binary.bytes.data());
    if (glGetError() != GL_NO_ERROR || written <= 0) {
        return std::nullopt;
    }
    // The queried length is the room offered; the driver reports how much of it was filled.
    binary.bytes.resize(static_cast<std::size_t>(written));
    binary.format = format;
    return binary;
}

}  // namespace

// Builds a pass once and keeps the result in the shader's own slot. A failed build is kept as
// well, so later calls throw the same fault again without compiling anew.
GpuProgram& GlesRenderDevice::State::Prepare(const Shader& shader, int pass) {
    DeviceSlot& slot = shader.GetPass(pass).device;
    if (!slot.resource) {
        auto gpu = std::make_unique<GpuProgram>();
        BuildProgram(*gpu, shader, pass);
        slot.resource = std::move(gpu);
        slot.preparedVersion = 1;
    }
    auto& gpu = *static_cast<GpuProgram*>(slot.resource.get());
    if (!gpu.usable) {
        throw ContentError(shader.GetFile(), gpu.place, gpu.fault);
    }
    return gpu;
}

void GlesRenderDevice::State::BuildProgram(GpuProgram& gpu, const Shader& shader, int index) {
    const ShaderPass& pass = shader.GetPass(index);
    gpu.place = "/passes/" + std::to_string(index);
    // Both are needed: a cache folder to write to, and a driver that offers at least one binary
    // format.
    const bool keep = cache.IsOn() && !binaryFormats.empty();
    const std::string name = shader.GetName() + "." + std::to_string(index);
    // A binary fits only the driver that made it and the sources it came from, so the key carries
    // all three.
    const ProgramCache::Key key{driver, pass.vertexSource, pass.fragmentSource};
    if (keep && LoadKept(gpu, name, key)) {
        ++counts.loaded;
        return;
    }
    CompileProgram(gpu, shader, pass, keep);
    if (!gpu.usable) {
        // The fault stays in gpu for Prepare to throw, and nothing is counted or stored.
        return;
    }
    ++counts.compiled;
    if (keep) {
        // A binary that cannot be fetched or stored does not fail the build; the program is
        // already usable.
        if (auto binary = GetBinary(gpu.program); binary && cache.Store(name, key, *binary)) {
            ++counts.stored;
        }
    }
}

bool GlesRenderDevice::State::LoadKept(GpuProgram& gpu, const std::string& name,
                                       const ProgramCache::Key& key) {
    const std::optional<ProgramCache::Binary> binary = cache.Load(name, key);
    // A format the driver does not list is turned away before GL sees it, and does not count as
    // refused.
    if (!binary ||
        std::find(binaryFormats.begin(), binaryFormats.end(), binary->format) == binaryFormats.end()) {
        return false;
    }
    const GLuint program = glCreateProgram();
    glProgramBinary(program, binary->format, binary->bytes.data(),
                    static_cast<GLsizei>(binary->bytes.size()));
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    // The driver has the last word on its own binaries: one it refuses is compiled again and replaced.
    if (glGetError() != GL_NO_ERROR || ok != GL_TRUE) {
        glDeleteProgram(program);
        ++counts.refused;
        // gpu has not been touched yet, so BuildProgram can go on to compile into it.
        return false;
    }
    gpu.program = program;
    ReadUniforms(gpu);
    return true;
}

// Does at most one build a call. It walks the waiting shaders from nextLater, builds the first
// pass with an empty slot and returns; the index moves on only when a shader has no such pass
// left.
void GlesRenderDevice::State::PrepareOneLater() {
    while (nextLater < later.size()) {
        // The list does not keep shaders alive: one that is gone locks to null, skips the loop
        // below and is passed over.
        const std::shared_ptr<const Shader> shader = later[nextLater].lock();
        for (int pass = 0; shader && pass < shader->GetPassCount(); ++pass) {
            // Passes that a draw has already built are skipped at no cost. So is a pass that threw
            // here before, since Prepare fills its slot first; its fault therefore does not stop
            // the queue.
            if (!shader->GetPass(pass).device.resource) {
                Prepare(*shader, pass);  // throws when it does not compile or link
                return;
            }
        }
        ++nextLater;
    }
    // The list is emptied below, so the summary is logged once for each batch and not on every
    // idle call.
    if (!later.empty()) {
        NS_LOG_INFO(
            "every shader is compiled: ", counts.compiled, " programs from their sources, ", counts.loaded,
            " kept from the last start", counts.refused > 0 ? " (" : "",
            counts.refused > 0 ? std::to_string(counts.refused) + " kept ones refused by the driver)" : "");
    }
    later.clear();
    // Reset together with the list, so shaders added later are taken from the front.
    nextLater = 0;
}

}  // namespace engine
