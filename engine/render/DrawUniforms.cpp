/*
 * Answers the device's question "what is the value of this uniform?" for one draw, by name. Find
 * sends names that begin with u_ to Engine, which reads the frame, the lights and the draw
 * request. Other names go through the main texture, the property block, the material and the
 * global tables, and the first source that holds the name decides. FromMaterial turns a stored
 * parameter into a uniform value. Textures and light arrays are handed out as pointers and spans
 * into this object or its sources, so those must outlive the use of the result.
 */
#include "engine/render/DrawUniforms.h"

#include <algorithm>
#include <span>

namespace engine {

std::optional<UniformValue> DrawUniforms::Find(std::string_view name) const {
    // The prefix is reserved: a u_ name that Engine does not know ends as nullopt and is not
    // looked up in the material.
    if (name.starts_with("u_")) {
        return Engine(name);
    }
    if (mainTexture != nullptr) {
        if (name == "_MainTex") {
            return UniformValue(mainTexture);
        }
        if (name == "_MainTex_TexelSize") {
            const glm::vec2 size(mainTexture->GetWidth(), mainTexture->GetHeight());
            // A 512 by 256 texture gives (1/512, 1/256, 512, 256).
            return UniformValue(glm::vec4(1.0F / size, size));
        }
    }
    if (request != nullptr && request->properties != nullptr) {
        if (const MaterialValue* value = request->properties->Find(name)) {
            // A hit here is final, even when it yields nothing: an empty texture in the block goes
            // to the global one, not to the material's.
            return FromMaterial(name, *value);
        }
    }
    if (material != nullptr) {
        auto found = material->GetValues().find(name);
        if (found != material->GetValues().end()) {
            return FromMaterial(name, found->second);
        }
    }
    if (auto texture = textures_.find(name); texture != textures_.end()) {
        return UniformValue(static_cast<const Texture*>(texture->second.get()));
    }
    if (auto matrix = matrices_.find(name); matrix != matrices_.end()) {
        return UniformValue(matrix->second);
    }
    return std::nullopt;
}

std::optional<UniformValue> DrawUniforms::FromMaterial(std::string_view name,
                                                       const MaterialValue& value) const {
    if (const float* f = std::get_if<float>(&value)) {
        return UniformValue(*f);
    }
    if (const glm::vec4* v = std::get_if<glm::vec4>(&value)) {
        return UniformValue(*v);
    }
    // std::get throws for any other alternative, so a new kind of MaterialValue needs its own
    // branch above.
    const auto& texture = std::get<std::shared_ptr<Texture>>(value);
    if (texture) {
        return UniformValue(static_cast<const Texture*>(texture.get()));
    }
    // An empty texture parameter shows the global texture of the same name, if any.
    if (auto global = textures_.find(name); global != textures_.end()) {
        return UniformValue(static_cast<const Texture*>(global->second.get()));
    }
    return std::nullopt;
}

std::optional<UniformValue> DrawUniforms::Engine(std::string_view name) const {
    const CameraData& camera = frame_.cameraData;
    if (request != nullptr) {
        if (name == "u_Model") {
            return UniformValue(request->model);
        }
        if (name == "u_NormalMatrix") {
            // The inverse transpose keeps normals perpendicular under uneven scale: a scale of (2,
            // 1, 1) becomes (0.5, 1, 1).
            return UniformValue(glm::transpose(glm::inverse(glm::mat3(request->model))));
        }
    }
    if (name == "u_ViewProjection") {
        // The override replaces this product alone; u_View and u_Projection still answer with the
        // camera's.
        return UniformValue(viewProjection != nullptr ? *viewProjection : camera.projection * camera.view);
    }
    if (name == "u_View") {
        return UniformValue(camera.view);
    }
    if (name == "u_Projection") {
        return UniformValue(camera.projection);
    }
    if (name == "u_CameraPosition") {
        return UniformValue(frame_.view.position);
    }
    if (name == "u_Time") {
        return UniformValue(frame_.time);
    }
    if (name == "u_ScreenSize") {
        return UniformValue(glm::vec4(targetSize, 1.0F / targetSize));
    }
    if (name == "u_Ambient") {
        return UniformValue(frame_.ambient);
    }
    if (name == "u_FogColor") {
        return UniformValue(frame_.fogColor);
    }
    if (name == "u_FogRange") {
        return UniformValue(frame_.fogRange);
    }
    if (name == "u_SurfaceDetail") {
        return UniformValue(frame_.surfaceDetail);
    }
    if (name == "u_LightCount") {
        return UniformValue(lights.count);
    }
    // With no lights the arrays still send one element, so the spans are not empty; u_LightCount
    // reports the true 0.
    const auto count = static_cast<std::size_t>(std::max(lights.count, 1));
    if (name == "u_LightPosition") {
        return UniformValue(std::span<const glm::vec4>(lights.position.data(), count));
    }
    if (name == "u_LightColor") {
        return UniformValue(std::span<const glm::vec4>(lights.color.data(), count));
    }
    if (name == "u_LightDirection") {
        return UniformValue(std::span<const glm::vec4>(lights.direction.data(), count));
    }
    if (name == "u_LightShadow") {
        return UniformValue(std::span<const glm::vec4>(lights.shadow.data(), count));
    }
    if (name == "u_ShadowMatrix") {
        return UniformValue(std::span<const glm::mat4>(lights.shadowMatrix.data(), count));
    }
    // The prefix has 11 characters, so the twelfth is the slot: "u_ShadowMap2" gives 2. A
    // character below '0' wraps to a huge number and fails the range test.
    if (name.starts_with("u_ShadowMap") && name.size() == 12) {
        const auto slot = static_cast<std::size_t>(name[11] - '0');
        if (slot < kMaxLightsPerObject) {
            return UniformValue(lights.shadowMap[slot]);
        }
    }
    return std::nullopt;
}

}  // namespace engine
