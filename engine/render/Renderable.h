#ifndef ENGINE_RENDER_RENDERABLE_H
#define ENGINE_RENDER_RENDERABLE_H

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// Values one draw puts over its material's (a sprite's colour and picture).
class PropertyBlock {
public:
    void Set(std::string name, MaterialValue value) {
        for (auto& entry : values_) {
            if (entry.first == name) {
                entry.second = std::move(value);
                return;
            }
        }
        values_.emplace_back(std::move(name), std::move(value));
    }
    const MaterialValue* Find(std::string_view name) const {
        for (const auto& entry : values_) {
            if (entry.first == name) {
                return &entry.second;
            }
        }
        return nullptr;
    }

private:
    std::vector<std::pair<std::string, MaterialValue>> values_;
};

// The camera a renderable is seen from.
struct ViewInfo {
    glm::vec3 position{0.0F};
    glm::vec3 right{1.0F, 0.0F, 0.0F};
    glm::vec3 up{0.0F, 1.0F, 0.0F};
    glm::vec3 forward{0.0F, 0.0F, 1.0F};
    glm::mat4 viewProjection{1.0F};
};

// One mesh drawn with one material (every pass of its shader).
struct DrawRequest {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    glm::mat4 model{1.0F};
    int sortingOrder = 0;                       // transparent draws: lower first
    const PropertyBlock* properties = nullptr;  // over the material's values; may be null
};

class DrawList {
public:
    void Add(const DrawRequest& request) {
        if (request.mesh != nullptr && request.material != nullptr) {
            requests_.push_back(request);
        }
    }
    const std::vector<DrawRequest>& GetRequests() const { return requests_; }
    void Clear() { requests_.clear(); }

private:
    std::vector<DrawRequest> requests_;
};

// A component that draws. The renderer asks every active one, once per camera, for its draws, handing
// in its node's local-to-world matrix (worked out once a frame); what it hands back must stay valid until
// the camera's frame ends.
class Renderable {
public:
    virtual ~Renderable() = default;
    virtual void CollectDraws(const ViewInfo& view, const glm::mat4& localToWorld, DrawList& out) = 0;

    // A sphere round what it draws, in its node's space.
    struct Bounds {
        glm::vec3 center{0.0F};
        float radius = 0.0F;
    };
    // Where it keeps light off what lies behind it, for shadowed lights; nullopt for what casts no
    // shadow (by default: text, sprites, lines and particles).
    virtual std::optional<Bounds> GetShadowBounds() { return std::nullopt; }
};

}  // namespace engine

#endif
