#ifndef ENGINE_RENDER_SHADER_H
#define ENGINE_RENDER_SHADER_H

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/DeviceResource.h"

namespace engine {

// The kinds of named parameter a material carries for its shader.
enum class PropertyType { Float, Color, Vector, Texture };
const char* PropertyTypeName(PropertyType type);

// A parameter the shader declares, with the value a new material starts with.
struct ShaderProperty {
    std::string name;
    PropertyType type = PropertyType::Float;
    float defaultFloat = 0.0F;
    glm::vec4 defaultVector{0.0F};
    std::string defaultTexture = "white";
};

enum class CullMode { Back, Front, Off };
// Multiply2x: the picture times twice the source colour, so a source of 0.5 leaves it as it was and a
// full-screen pass can darken or lighten it without reading it.
enum class BlendMode { Off, Alpha, Additive, Multiply2x };
enum class CompareFunction { Always, Never, Less, LEqual, Equal, NotEqual, GEqual, Greater };
enum class StencilOp { Keep, Replace, Zero };

struct StencilState {
    bool enabled = false;
    int ref = 0;
    CompareFunction compare = CompareFunction::Always;
    StencilOp pass = StencilOp::Keep;
};

// One pass of a shader: its GLSL ES 3.00 sources and the fixed-function state it draws with.
struct ShaderPass {
    std::string vertexFile;  // content-relative, for messages
    std::string fragmentFile;
    std::string vertexSource;
    std::string fragmentSource;
    CullMode cull = CullMode::Back;
    BlendMode blend = BlendMode::Off;
    CompareFunction depthTest = CompareFunction::LEqual;
    bool depthWrite = true;
    bool colorWrite = true;
    StencilState stencil;
    mutable DeviceSlot device;  // the linked program
};

// Render queues: opaque geometry draws up to kQueueAlphaTest, the rest is transparent.
constexpr int kQueueGeometry = 2000;
constexpr int kQueueAlphaTest = 2450;
constexpr int kQueueTransparent = 3000;
constexpr int kQueueOverlay = 4000;
constexpr bool IsOpaqueQueue(int queue) {
    return queue <= 2500;
}

// A shader as content declares it (content/shaders/<name>.json): passes, parameters and render queue.
class Shader {
public:
    Shader(std::string name, std::string file) : name_(std::move(name)), file_(std::move(file)) {}
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& GetName() const { return name_; }
    // The content file it came from ("shaders/Lit.json").
    const std::string& GetFile() const { return file_; }
    int GetQueue() const { return queue_; }
    void SetQueue(int queue) { queue_ = queue; }

    const std::vector<ShaderProperty>& GetProperties() const { return properties_; }
    // nullptr when the shader declares no parameter of that name.
    const ShaderProperty* FindProperty(std::string_view name) const;
    void AddProperty(ShaderProperty property) { properties_.push_back(std::move(property)); }

    // Float parameters that, all at 0, make a full-screen shader give back its source picture unchanged
    // (an effect's strengths): a blit through it can then be left out.
    const std::vector<std::string>& GetPassThroughWhenZero() const { return passThroughWhenZero_; }
    void AddPassThroughWhenZero(std::string name) { passThroughWhenZero_.push_back(std::move(name)); }

    int GetPassCount() const { return static_cast<int>(passes_.size()); }
    const ShaderPass& GetPass(int index) const { return passes_.at(static_cast<std::size_t>(index)); }
    void AddPass(ShaderPass pass) { passes_.push_back(std::move(pass)); }

private:
    std::string name_;
    std::string file_;
    int queue_ = kQueueGeometry;
    std::vector<ShaderProperty> properties_;
    std::vector<std::string> passThroughWhenZero_;
    std::vector<ShaderPass> passes_;
};

}  // namespace engine

#endif
