#ifndef ENGINE_RENDER_MATERIAL_H
#define ENGINE_RENDER_MATERIAL_H

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

// A parameter's value: floats, colours and vectors (4 floats), textures.
using MaterialValue = std::variant<float, glm::vec4, std::shared_ptr<Texture>>;

// A shader with named parameters. Materials loaded from content are shared by every renderer naming them;
// Instantiate makes a copy that one renderer owns.
//
// Setting a parameter the shader does not declare, or with a value of another kind (a float for a
// texture), changes nothing and logs one error naming the material, its content file and the parameter
// (once per parameter, so a per-frame writer does not flood the log). Colours and vectors mix freely.
class Material {
public:
    // Starts with the shader's defaults for its float, colour and vector parameters; textures start
    // empty (the loader fills them in). A material without a shader draws nothing.
    Material(std::shared_ptr<const Shader> shader, std::string name, std::string file);
    Material(const Material&) = delete;
    Material& operator=(const Material&) = delete;

    // A new material with this one's shader, queue and values, named "<name> (Instance)".
    std::shared_ptr<Material> Instantiate() const;

    const std::string& GetName() const { return name_; }
    // The content file it came from ("materials/Floor.json"), or where it was made.
    const std::string& GetFile() const { return file_; }
    const Shader* GetShader() const { return shader_.get(); }
    // The shader's pass count; 0 without a shader.
    int GetPassCount() const { return shader_ ? shader_->GetPassCount() : 0; }
    int GetRenderQueue() const { return renderQueue_; }
    void SetRenderQueue(int queue) { renderQueue_ = queue; }

    bool HasProperty(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    void SetColor(std::string_view name, const glm::vec4& value);
    void SetVector(std::string_view name, const glm::vec4& value);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    // The current value; 0, zero or nullptr when the parameter is absent or of another kind.
    float GetFloat(std::string_view name) const;
    glm::vec4 GetColor(std::string_view name) const;
    glm::vec4 GetVector(std::string_view name) const { return GetColor(name); }
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;

    // True when its shader names parameters that leave the picture unchanged at 0 and every one of them
    // is 0 here: drawing the material over a picture would give the same picture back.
    bool PassesPictureThrough() const;

    // Every parameter with its value (for the renderer).
    const std::map<std::string, MaterialValue, std::less<>>& GetValues() const { return values_; }

    // Grows with every change of a value.
    std::uint64_t GetVersion() const { return version_; }

private:
    // The declared property when `kind` fits it; otherwise reports once and returns nullptr.
    const ShaderProperty* Check(std::string_view name, PropertyType kind) const;
    void Report(std::string_view name, const std::string& fault) const;

    std::shared_ptr<const Shader> shader_;
    std::string name_;
    std::string file_;
    int renderQueue_ = kQueueGeometry;
    std::map<std::string, MaterialValue, std::less<>> values_;
    std::uint64_t version_ = 0;
    mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace engine

#endif
