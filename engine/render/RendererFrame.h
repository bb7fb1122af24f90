// The renderer's own types, shared by its source files (Renderer.cpp, RendererCommands.cpp,
// DrawUniforms.cpp). Nothing outside the renderer includes this header.
#ifndef ENGINE_RENDER_RENDERERFRAME_H
#define ENGINE_RENDER_RENDERERFRAME_H

#include <array>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/CameraRenderer.h"
#include "engine/render/CommandBuffer.h"
#include "engine/render/LightSelection.h"
#include "engine/render/RenderPass.h"
#include "engine/render/Renderable.h"
#include "engine/render/Renderer.h"

namespace engine {

class Camera;
class RendererFeature;

using TextureMap = std::map<std::string, std::shared_ptr<Texture>, std::less<>>;
using MatrixMap = std::map<std::string, glm::mat4, std::less<>>;

struct LightArrays {
    std::array<glm::vec4, kMaxLightsPerObject> position{};
    std::array<glm::vec4, kMaxLightsPerObject> color{};
    std::array<glm::vec4, kMaxLightsPerObject> direction{};
    // x 1 where the light has a shadow map, y its lookups (1 or 4), z a texel's width in the map,
    // w how far to move a surface point off its surface (along the normal) per metre from the light
    std::array<glm::vec4, kMaxLightsPerObject> shadow{};
    std::array<glm::mat4, kMaxLightsPerObject> shadowMatrix{};
    std::array<const Texture*, kMaxLightsPerObject> shadowMap{};
    int count = 0;
};

// A draw request with what the camera worked out for it.
struct Renderer::PreparedDraw {
    const DrawRequest* request;
    glm::vec3 center;
    float radius;
    float distance;  // from the camera, along its view
    int queue;
    std::size_t order;  // collection order, the last tie-breaker
};

// What one camera draws: the requests its renderables handed in, and the visible ones in drawing order
// (DrawOrder.h), the opaque ones first.
struct CameraDraws {
    DrawList list;
    std::vector<Renderer::PreparedDraw> visible;
    std::size_t transparentFrom = 0;

    std::span<const Renderer::PreparedDraw> Opaque() const { return {visible.data(), transparentFrom}; }
    std::span<const Renderer::PreparedDraw> Transparent() const {
        return std::span<const Renderer::PreparedDraw>(visible).subspan(transparentFrom);
    }
    void Clear() {
        list.Clear();
        visible.clear();
        transparentFrom = 0;
    }
};

inline constexpr std::string_view kColorTextureName = "_CameraColorTexture";
inline constexpr std::string_view kNormalsTextureName = "_CameraNormalsTexture";

// Kept by the renderer from frame to frame, so its containers keep their capacity.
struct Renderer::Frame {
    World* world = nullptr;
    const RenderScene* scene = nullptr;
    std::vector<Camera*> cameras;  // in drawing order
    std::vector<LightData> lights;
    std::vector<const void*> lightOwners;  // who each light is, for its shadow map
    std::vector<Renderable*> renderables;
    std::vector<ShadowCaster> casters;  // parallel to the renderables
    std::vector<int> renderableLayers;
    std::vector<glm::mat4> renderableMatrices;
    glm::vec3 ambient{0.05F};
    glm::vec4 fogColor{0.0F};
    glm::vec2 fogRange{1000.0F, 2000.0F};
    float time = 0.0F;
    float surfaceDetail = 2.0F;

    // The camera under way.
    CameraData cameraData;
    ViewInfo view;
    std::shared_ptr<RenderTexture> target;
    // The temporary textures held, by their keys in the global textures.
    std::vector<const std::string*> temporaries;

    // Per camera, reused.
    CameraDraws draws;
    CameraRenderer cameraRenderer;
    std::vector<RenderPass*> passes;
    std::vector<const std::string*> leftover;
    CommandBuffer cleanup{"FrameCleanup"};
    DrawList shadowDraws;
    CommandBuffer::GetTemporaryCommand normalsRequest{
        std::string(kNormalsTextureName), {}, FilterMode::Point};

    // Forgets the last frame, keeping the storage.
    void Reset(World& w) {
        world = &w;
        scene = nullptr;
        cameras.clear();
        lights.clear();
        lightOwners.clear();
        renderables.clear();
        casters.clear();
        renderableLayers.clear();
        renderableMatrices.clear();
        ambient = glm::vec3(0.05F);
        fogColor = glm::vec4(0.0F);
        fogRange = {1000.0F, 2000.0F};
        time = 0.0F;
        cameraData = {};
        view = {};
        target.reset();
        temporaries.clear();
    }
};

class Renderer::Context final : public RenderContext {
public:
    Context(Renderer& renderer, Frame& frame) : renderer_(renderer), frame_(frame) {}

    CommandBuffer& GetCommandBuffer(std::string_view label) override {
        if (free_.empty()) {
            owned_.push_back(std::make_unique<CommandBuffer>());
            free_.push_back(owned_.back().get());
        }
        CommandBuffer* buffer = free_.back();
        free_.pop_back();
        buffer->Clear();
        buffer->SetLabel(label);
        return *buffer;
    }
    // Every buffer is free again: a camera's passes cannot keep one past it.
    void ReclaimAll() {
        free_.clear();
        for (const auto& buffer : owned_) {
            free_.push_back(buffer.get());
        }
    }
    void ExecuteCommandBuffer(CommandBuffer& buffer) override { renderer_.ExecuteCommands(frame_, buffer); }
    void ReleaseCommandBuffer(CommandBuffer& buffer) override { free_.push_back(&buffer); }

private:
    Renderer& renderer_;
    Frame& frame_;
    std::vector<std::unique_ptr<CommandBuffer>> owned_;
    std::vector<CommandBuffer*> free_;
};

}  // namespace engine

#endif
