#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Profile.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RendererFeature.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderResourceNames.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

struct Plane {
    glm::vec3 normal;
    float d;
};

std::array<Plane, 6> FrustumPlanes(const glm::mat4& m) {
    const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const std::array<glm::vec4, 6> raw{row3 + row0, row3 - row0, row3 + row1,
                                       row3 - row1, row3 + row2, row3 - row2};
    std::array<Plane, 6> planes{};
    for (std::size_t i = 0; i < 6; ++i) {
        const float length = glm::length(glm::vec3(raw[i]));
        planes[i] = {glm::vec3(raw[i]) / length, raw[i].w / length};
    }
    return planes;
}

bool SphereVisible(const std::array<Plane, 6>& planes, const glm::vec3& center, float radius) {
    for (const Plane& plane : planes) {
        if (glm::dot(plane.normal, center) + plane.d < -radius) {
            return false;
        }
    }
    return true;
}

float MaxScale(const glm::mat4& m) {
    return std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

// Temporary textures kept at most; past it, textures are reused within a frame.
constexpr std::size_t kPoolLimit = 16;

struct LightArrays {
    std::array<glm::vec4, kMaxLightsPerObject> position{};
    std::array<glm::vec4, kMaxLightsPerObject> color{};
    std::array<glm::vec4, kMaxLightsPerObject> direction{};
    int count = 0;
};

}  // namespace

// A draw request with what the camera worked out for it.
struct Renderer::PreparedDraw {
    const DrawRequest* request;
    glm::vec3 center;
    float radius;
    float distance;  // from the camera, along its view
    int queue;
    std::size_t order;  // collection order, the last tie-breaker
};

namespace {

// What one camera draws: the requests its renderables handed in, and the visible ones to draw.
struct CameraDraws {
    DrawList list;
    std::vector<Renderer::PreparedDraw> opaque;
    std::vector<Renderer::PreparedDraw> transparent;

    void Clear() {
        list.Clear();
        opaque.clear();
        transparent.clear();
    }
};

constexpr std::string_view kColorTextureName = "_CameraColorTexture";
constexpr std::string_view kNormalsTextureName = "_CameraNormalsTexture";

}  // namespace

// Kept by the renderer from frame to frame, so its containers keep their capacity.
struct Renderer::Frame {
    World* world = nullptr;
    std::vector<Camera*> cameras;
    std::vector<LightData> lights;
    std::vector<Renderable*> renderables;
    std::vector<int> renderableLayers;
    std::vector<glm::mat4> renderableMatrices;
    std::vector<RendererFeature*> features;
    glm::vec3 ambient{0.05F};
    glm::vec4 fogColor{0.0F};
    glm::vec2 fogRange{1000.0F, 2000.0F};
    float time = 0.0F;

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
    CommandBuffer::GetTemporaryCommand normalsRequest{
        std::string(kNormalsTextureName), {}, FilterMode::Point};

    // Forgets the last frame, keeping the storage.
    void Reset(World& w) {
        world = &w;
        cameras.clear();
        lights.clear();
        renderables.clear();
        renderableLayers.clear();
        renderableMatrices.clear();
        features.clear();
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

namespace {

using TextureMap = std::map<std::string, std::shared_ptr<Texture>, std::less<>>;
using MatrixMap = std::map<std::string, glm::mat4, std::less<>>;

// The uniforms of one draw: the engine's own (u_*), then the draw's property block, its material, and the
// global textures and matrices.
class DrawUniforms final : public UniformSource {
public:
    DrawUniforms(const Renderer::Frame& frame, const TextureMap& textures, const MatrixMap& matrices)
        : frame_(frame), textures_(textures), matrices_(matrices) {}

    const DrawRequest* request = nullptr;
    const Material* material = nullptr;
    const Texture* mainTexture = nullptr;  // what a blit copies or the interface samples
    glm::vec2 targetSize{1.0F};
    LightArrays lights;

    std::optional<UniformValue> Find(std::string_view name) const override {
        if (name.starts_with("u_")) {
            return Engine(name);
        }
        if (mainTexture != nullptr) {
            if (name == "_MainTex") {
                return UniformValue(mainTexture);
            }
            if (name == "_MainTex_TexelSize") {
                const glm::vec2 size(mainTexture->GetWidth(), mainTexture->GetHeight());
                return UniformValue(glm::vec4(1.0F / size, size));
            }
        }
        if (request != nullptr && request->properties != nullptr) {
            if (const MaterialValue* value = request->properties->Find(name)) {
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

private:
    std::optional<UniformValue> FromMaterial(std::string_view name, const MaterialValue& value) const {
        if (const float* f = std::get_if<float>(&value)) {
            return UniformValue(*f);
        }
        if (const glm::vec4* v = std::get_if<glm::vec4>(&value)) {
            return UniformValue(*v);
        }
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

    std::optional<UniformValue> Engine(std::string_view name) const {
        const CameraData& camera = frame_.cameraData;
        if (request != nullptr) {
            if (name == "u_Model") {
                return UniformValue(request->model);
            }
            if (name == "u_NormalMatrix") {
                return UniformValue(glm::transpose(glm::inverse(glm::mat3(request->model))));
            }
        }
        if (name == "u_ViewProjection") {
            return UniformValue(camera.projection * camera.view);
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
        if (name == "u_LightCount") {
            return UniformValue(lights.count);
        }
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
        return std::nullopt;
    }

    const Renderer::Frame& frame_;
    const TextureMap& textures_;
    const MatrixMap& matrices_;
};

// Translation * rotation * scale, as Node composes it, built directly.
glm::mat4 LocalMatrix(const Node& node) {
    const glm::mat3 rotation = glm::mat3_cast(node.GetLocalRotation());
    const glm::vec3& scale = node.GetLocalScale();
    glm::mat4 local;
    local[0] = glm::vec4(rotation[0] * scale.x, 0.0F);
    local[1] = glm::vec4(rotation[1] * scale.y, 0.0F);
    local[2] = glm::vec4(rotation[2] * scale.z, 0.0F);
    local[3] = glm::vec4(node.GetLocalPosition(), 1.0F);
    return local;
}

// Gathers what draws and lights the frame, with each node's world matrix worked out once on the way down.
template <typename RoleOf>
void Walk(const Node& node, const glm::mat4& parentToWorld, Renderer::Frame& frame, RenderSettings*& settings,
          const RoleOf& roleOf) {
    const glm::mat4 toWorld =
        node.GetParent() == nullptr ? LocalMatrix(node) : parentToWorld * LocalMatrix(node);
    for (const auto& owned : node.GetComponents()) {
        Component* component = owned.get();
        if (!component->IsEnabled()) {
            continue;
        }
        switch (roleOf(*component)) {
            case Renderer::Role::Renderable:
                frame.renderables.push_back(dynamic_cast<Renderable*>(component));
                frame.renderableLayers.push_back(node.GetLayer());
                frame.renderableMatrices.push_back(toWorld);
                break;
            case Renderer::Role::Light:
                frame.lights.push_back(static_cast<Light*>(component)->GetData(toWorld));
                break;
            case Renderer::Role::Camera:
                frame.cameras.push_back(static_cast<Camera*>(component));
                break;
            case Renderer::Role::Feature:
                frame.features.push_back(static_cast<RendererFeature*>(component));
                break;
            case Renderer::Role::Settings:
                if (settings == nullptr) {
                    settings = static_cast<RenderSettings*>(component);
                }
                break;
            case Renderer::Role::None:
                break;
        }
    }
    for (std::size_t i = 0; i < node.GetChildCount(); ++i) {
        const Node& child = node.GetChild(i);
        if (child.IsActiveSelf()) {
            Walk(child, toWorld, frame, settings, roleOf);
        }
    }
}

// The passes the active features queue for the camera, in event order (queue order within an event).
void QueuedPasses(Renderer::Frame& frame, const RenderingData& data) {
    frame.cameraRenderer.Reset();
    for (RendererFeature* feature : frame.features) {
        if (feature->IsActive()) {
            feature->AddRenderPasses(frame.cameraRenderer, data);
        }
    }
    frame.passes.assign(frame.cameraRenderer.GetQueuedPasses().begin(),
                        frame.cameraRenderer.GetQueuedPasses().end());
    // Insertion sort: stable, and unlike std::stable_sort it needs no buffer.
    for (std::size_t i = 1; i < frame.passes.size(); ++i) {
        RenderPass* pass = frame.passes[i];
        std::size_t at = i;
        for (; at > 0 && pass->renderPassEvent < frame.passes[at - 1]->renderPassEvent; --at) {
            frame.passes[at] = frame.passes[at - 1];
        }
        frame.passes[at] = pass;
    }
}

// Asks every renderable in the camera's layers for its draws and keeps those in its view, split into
// opaque and transparent ones.
void CollectVisibleDraws(const Renderer::Frame& frame, const Camera& camera, CameraDraws& out) {
    for (std::size_t i = 0; i < frame.renderables.size(); ++i) {
        if (camera.SeesLayer(frame.renderableLayers[i])) {
            frame.renderables[i]->CollectDraws(frame.view, frame.renderableMatrices[i], out.list);
        }
    }
    const auto planes = FrustumPlanes(frame.view.viewProjection);
    for (std::size_t i = 0; i < out.list.GetRequests().size(); ++i) {
        const DrawRequest& request = out.list.GetRequests()[i];
        const glm::vec3 center = glm::vec3(request.model * glm::vec4(request.mesh->GetBoundsCenter(), 1.0F));
        const float radius = request.mesh->GetBoundsRadius() * MaxScale(request.model);
        if (!SphereVisible(planes, center, radius)) {
            continue;
        }
        const Renderer::PreparedDraw prepared{&request,
                                              center,
                                              radius,
                                              glm::dot(center - frame.view.position, frame.view.forward),
                                              request.material->GetRenderQueue(),
                                              i};
        (IsOpaqueQueue(prepared.queue) ? out.opaque : out.transparent).push_back(prepared);
    }
}

// Opaque draws front to back, so the depth test spares hidden pixels; transparent ones by sorting order
// and then back to front, so what is nearer blends over what is behind. Both by queue first.
void SortForDrawing(CameraDraws& draws) {
    using Prepared = Renderer::PreparedDraw;
    std::sort(draws.opaque.begin(), draws.opaque.end(), [](const Prepared& a, const Prepared& b) {
        if (a.queue != b.queue) {
            return a.queue < b.queue;
        }
        if (a.distance != b.distance) {
            return a.distance < b.distance;
        }
        return a.order < b.order;
    });
    std::sort(draws.transparent.begin(), draws.transparent.end(), [](const Prepared& a, const Prepared& b) {
        if (a.queue != b.queue) {
            return a.queue < b.queue;
        }
        if (a.request->sortingOrder != b.request->sortingOrder) {
            return a.request->sortingOrder < b.request->sortingOrder;
        }
        if (a.distance != b.distance) {
            return a.distance > b.distance;
        }
        return a.order < b.order;
    });
}

// The lights that reach an object of that bounding sphere, as the shaders take them.
LightArrays NearestLights(const std::vector<LightData>& lights, const glm::vec3& center, float radius) {
    LightArrays arrays;
    for (std::size_t index : SelectLights(lights, center, radius)) {
        const LightData& light = lights[index];
        const auto at = static_cast<std::size_t>(arrays.count++);
        arrays.position[at] = glm::vec4(light.position, static_cast<float>(light.type));
        arrays.color[at] = glm::vec4(light.color, light.range);
        arrays.direction[at] = glm::vec4(light.direction, light.cosOuter);
    }
    return arrays;
}

// The texture an identifier names this frame; nullptr when there is none.
std::shared_ptr<Texture> ResolveTarget(const RenderTargetIdentifier& id,
                                       const std::shared_ptr<RenderTexture>& cameraTarget,
                                       const TextureMap& named) {
    switch (id.GetKind()) {
        case RenderTargetIdentifier::Kind::None:
            return nullptr;
        case RenderTargetIdentifier::Kind::CameraTarget:
            return cameraTarget;
        case RenderTargetIdentifier::Kind::Named: {
            auto found = named.find(id.GetName());
            return found == named.end() ? nullptr : found->second;
        }
        case RenderTargetIdentifier::Kind::Texture:
            return id.GetTexture();
    }
    return nullptr;
}

std::string DescribeTarget(const RenderTargetIdentifier& id) {
    switch (id.GetKind()) {
        case RenderTargetIdentifier::Kind::None:
            return "nothing";
        case RenderTargetIdentifier::Kind::CameraTarget:
            return "the camera target";
        case RenderTargetIdentifier::Kind::Named:
            return "'" + id.GetName() + "'";
        case RenderTargetIdentifier::Kind::Texture:
            return "render texture '" + id.GetTexture()->GetName() + "'";
    }
    return "?";
}

}  // namespace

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

// The camera's queued passes, run as the camera's drawing reaches each one's event.
class Renderer::PassSchedule {
public:
    PassSchedule(Renderer& renderer, Frame& frame, Context& context, const std::vector<RenderPass*>& passes,
                 const RenderingData& data)
        : renderer_(renderer), frame_(frame), context_(context), passes_(passes), data_(data) {
        context_.ReclaimAll();
    }

    const std::vector<RenderPass*>& GetPasses() const { return passes_; }

    bool WantsNormals() const {
        return std::any_of(passes_.begin(), passes_.end(), [](const RenderPass* pass) {
            return (static_cast<unsigned>(pass->GetInput()) & static_cast<unsigned>(PassInput::Normal)) != 0;
        });
    }

    // Runs the passes not yet run whose event comes before `event`; the camera's target is bound again
    // after each.
    void RunBefore(int event) {
        while (next_ < passes_.size() && static_cast<int>(passes_[next_]->renderPassEvent) < event) {
            passes_[next_]->Execute(context_, data_);
            ++renderer_.stats_.passes;
            ++next_;
            renderer_.device_->SetTarget(*frame_.target);
        }
    }

private:
    Renderer& renderer_;
    Frame& frame_;
    Context& context_;
    const std::vector<RenderPass*>& passes_;
    const RenderingData& data_;
    std::size_t next_ = 0;
};

Renderer::Renderer(std::unique_ptr<RenderDevice> device, RendererConfig config)
    : device_(std::move(device)),
      resources_(std::make_unique<RenderResources>(config.contentRoot, std::move(config.textureFolders),
                                                   std::move(config.fontFile), device_.get())),
      uiBatcher_(std::make_unique<UiBatcher>(*resources_, !device_->IsNull())),
      frame_(std::make_unique<Frame>()),
      context_(std::make_unique<Context>(*this, *frame_)) {
    RenderTextureDescriptor descriptor;
    const glm::ivec2 size = device_->GetScreenSize();
    descriptor.width = size.x;
    descriptor.height = size.y;
    screen_ = std::make_shared<RenderTexture>("_CameraColorTexture", descriptor);
    screen_->SetFilter(FilterMode::Point);
}

Renderer::~Renderer() {
    // Everything the device prepared goes before the device.
    context_.reset();
    frame_.reset();
    globalTextures_.clear();
    spareTextureNodes_.clear();
    pool_.clear();
    screen_.reset();
    copyMaterial_.reset();
    normalsMaterial_.reset();
    uiBatcher_.reset();
    uiShader_.reset();
    resources_.reset();
    device_.reset();
}

Renderer::Role Renderer::RoleOf(Component& component) {
    const std::type_info* type = &typeid(component);
    if (const auto found = roles_.find(type); found != roles_.end()) {
        return found->second;
    }
    Role role = Role::None;
    if (dynamic_cast<Renderable*>(&component) != nullptr) {
        role = Role::Renderable;
    } else if (dynamic_cast<Light*>(&component) != nullptr) {
        role = Role::Light;
    } else if (dynamic_cast<Camera*>(&component) != nullptr) {
        role = Role::Camera;
    } else if (dynamic_cast<RendererFeature*>(&component) != nullptr) {
        role = Role::Feature;
    } else if (dynamic_cast<RenderSettings*>(&component) != nullptr) {
        role = Role::Settings;
    }
    roles_.emplace(type, role);
    return role;
}

void Renderer::Render(World& world) {
    NS_PROFILE_SCOPE("render");
    ++frameCount_;
    stats_ = {};
    Frame& frame = *frame_;
    frame.Reset(world);
    frame.time = static_cast<float>(world.GetTimes().realTime);
    RenderSettings* settings = nullptr;
    const auto roleOf = [this](Component& component) { return RoleOf(component); };
    for (const auto& root : world.GetRoots()) {
        if (root->IsActiveInHierarchy()) {
            Walk(*root, glm::mat4(1.0F), frame, settings, roleOf);
        }
    }
    if (settings != nullptr) {
        frame.ambient = glm::vec3(settings->ambientColor) * settings->ambientIntensity;
        frame.fogColor = settings->fog ? glm::vec4(glm::vec3(settings->fogColor), 1.0F) : glm::vec4(0.0F);
        frame.fogRange = {settings->fogStart, std::max(settings->fogEnd, settings->fogStart + 0.001F)};
    }

    const glm::ivec2 size = device_->GetScreenSize();
    screen_->Resize(size.x, size.y);
    // Cameras that feed render textures first, so the screen cameras see this frame's pictures.
    std::stable_sort(frame.cameras.begin(), frame.cameras.end(), [](const Camera* a, const Camera* b) {
        const bool aOff = a->GetTargetTexture() != nullptr;
        const bool bOff = b->GetTargetTexture() != nullptr;
        if (aOff != bOff) {
            return aOff;
        }
        return a->depth < b->depth;
    });
    bool screenDrawn = false;
    for (Camera* camera : frame.cameras) {
        screenDrawn = screenDrawn || camera->GetTargetTexture() == nullptr;
        RenderCamera(frame, *camera);
        ++stats_.cameras;
    }
    if (!screenDrawn) {
        device_->SetTarget(*screen_);
        device_->Clear(true, true, glm::vec4(0.0F, 0.0F, 0.0F, 1.0F));
    }
    RenderUi(frame);
    device_->Present(*screen_);
    // Temporary textures nobody asked for lately go.
    std::erase_if(pool_, [this](const PooledTarget& entry) {
        return !entry.inUse && frameCount_ - entry.lastUsed > 2;
    });
    stats_.temporaryTextures = static_cast<int>(pool_.size());
}

std::optional<Image> Renderer::ReadScreen() {
    if (frameCount_ == 0) {
        return std::nullopt;
    }
    auto image = device_->ReadPixels(*screen_);
    if (image) {
        for (std::size_t i = 3; i < image->pixels.size(); i += 4) {
            image->pixels[i] = 255;
        }
    }
    return image;
}

void Renderer::RenderCamera(Frame& frame, Camera& camera) {
    BeginCamera(frame, camera);
    const RenderingData renderingData{frame.cameraData};
    QueuedPasses(frame, renderingData);
    PassSchedule schedule(*this, frame, *context_, frame.passes, renderingData);
    CameraDraws& draws = frame.draws;
    draws.Clear();
    CollectVisibleDraws(frame, camera, draws);
    SortForDrawing(draws);
    if (schedule.WantsNormals()) {
        DrawNormals(frame, draws.opaque);
    }
    device_->SetTarget(*frame.target);
    device_->Clear(camera.clearColorBuffer, true, camera.clearColor);
    schedule.RunBefore(static_cast<int>(RenderPassEvent::AfterRenderingOpaques));
    for (const PreparedDraw& prepared : draws.opaque) {
        DrawObject(frame, prepared, *prepared.request->material);
    }
    schedule.RunBefore(static_cast<int>(RenderPassEvent::AfterRenderingTransparents));
    for (const PreparedDraw& prepared : draws.transparent) {
        DrawObject(frame, prepared, *prepared.request->material);
    }
    schedule.RunBefore(std::numeric_limits<int>::max());
    EndCamera(frame, schedule.GetPasses());
}

void Renderer::BeginCamera(Frame& frame, Camera& camera) {
    frame.target = camera.GetTargetTexture() ? camera.GetTargetTexture() : screen_;
    const RenderTexture& target = *frame.target;
    const float aspect = static_cast<float>(target.GetWidth()) / static_cast<float>(target.GetHeight());
    CameraData& data = frame.cameraData;
    data.camera = &camera;
    data.view = camera.GetViewMatrix();
    data.projection = camera.GetProjectionMatrix(aspect);
    data.cameraToWorld = camera.GetCameraToWorld();
    data.cameraTargetDescriptor = target.GetDescriptor();
    data.isOffscreen = camera.GetTargetTexture() != nullptr;
    frame.view.position = glm::vec3(data.cameraToWorld[3]);
    frame.view.right = glm::normalize(glm::vec3(data.cameraToWorld[0]));
    frame.view.up = glm::normalize(glm::vec3(data.cameraToWorld[1]));
    frame.view.forward = glm::normalize(glm::vec3(data.cameraToWorld[2]));
    frame.view.viewProjection = data.projection * data.view;
    if (auto found = globalTextures_.find(kColorTextureName); found != globalTextures_.end()) {
        found->second = frame.target;
    } else {
        globalTextures_.emplace(kColorTextureName, frame.target);
    }
}

void Renderer::DrawNormals(Frame& frame, const std::vector<PreparedDraw>& opaque) {
    if (!normalsMaterial_) {
        normalsMaterial_ = resources_->CreateMaterial("DepthNormals", "camera normals");
    }
    frame.normalsRequest.descriptor = frame.target->GetDescriptor();
    GetTemporary(frame, frame.normalsRequest);
    auto normals =
        std::dynamic_pointer_cast<RenderTexture>(globalTextures_.find(kNormalsTextureName)->second);
    device_->SetTarget(*normals);
    device_->Clear(true, true, glm::vec4(0.5F, 0.5F, 1.0F, 1.0F));
    for (const PreparedDraw& prepared : opaque) {
        DrawObject(frame, prepared, *normalsMaterial_);
    }
}

void Renderer::DrawObject(Frame& frame, const PreparedDraw& prepared, const Material& material) {
    const Shader* shader = material.GetShader();
    if (shader == nullptr) {
        return;
    }
    if (device_->IsNull()) {
        // Nothing will be drawn: count the draws, skip gathering what only a GPU needs.
        stats_.drawCalls += shader->GetPassCount();
        return;
    }
    DrawUniforms uniforms(frame, globalTextures_, globalMatrices_);
    uniforms.request = prepared.request;
    uniforms.material = &material;
    uniforms.targetSize = glm::vec2(frame.target->GetWidth(), frame.target->GetHeight());
    uniforms.lights = NearestLights(frame.lights, prepared.center, prepared.radius);
    for (int pass = 0; pass < shader->GetPassCount(); ++pass) {
        if (device_->Draw({prepared.request->mesh, shader, pass, &uniforms})) {
            ++stats_.drawCalls;
        }
    }
}

void Renderer::EndCamera(Frame& frame, const std::vector<RenderPass*>& passes) {
    CommandBuffer& cleanup = frame.cleanup;
    cleanup.Clear();
    for (RenderPass* pass : passes) {
        pass->FrameCleanup(cleanup);
    }
    ExecuteCommands(frame, cleanup);
    // Whatever a pass forgot to release goes back to the pool with the camera.
    frame.leftover.assign(frame.temporaries.begin(), frame.temporaries.end());
    for (const std::string* name : frame.leftover) {
        ReleaseTemporary(frame, *name);
    }
    frame.temporaries.clear();
}

void Renderer::RenderUi(Frame& frame) {
    if (!uiSource_) {
        return;
    }
    uiList_.Clear();
    uiSource_(*frame.world, uiList_);
    if (uiList_.commands.empty()) {
        return;
    }
    uiBatcher_->Build(uiList_, {screen_->GetWidth(), screen_->GetHeight()});
    // The list points into the interface's components: it is not kept past the frame.
    uiList_.Clear();
    const std::vector<UiBatch>& batches = uiBatcher_->GetBatches();
    if (batches.empty()) {
        return;
    }
    if (!uiShader_) {
        uiShader_ = resources_->GetShader("Ui", {"the interface", ""});
    }
    if (device_->IsNull()) {
        stats_.uiDrawCalls += static_cast<int>(batches.size());
        return;
    }
    device_->SetTarget(*screen_);
    DrawUniforms uniforms(frame, globalTextures_, globalMatrices_);
    uniforms.targetSize = {screen_->GetWidth(), screen_->GetHeight()};
    for (const UiBatch& batch : batches) {
        uniforms.mainTexture = batch.texture != nullptr ? batch.texture : resources_->GetWhiteTexture().get();
        const DeviceDraw draw{.mesh = &uiBatcher_->GetMesh(),
                              .shader = uiShader_.get(),
                              .pass = 0,
                              .uniforms = &uniforms,
                              .firstIndex = batch.firstIndex,
                              .indexCount = batch.indexCount,
                              .scissor = batch.scissor};
        if (device_->Draw(draw)) {
            ++stats_.uiDrawCalls;
        }
    }
}

void Renderer::ExecuteCommands(Frame& frame, const CommandBuffer& buffer) {
    for (const CommandBuffer::Command& command : buffer.GetCommands()) {
        if (const auto* get = std::get_if<CommandBuffer::GetTemporaryCommand>(&command)) {
            GetTemporary(frame, *get);
        } else if (const auto* release = std::get_if<CommandBuffer::ReleaseTemporaryCommand>(&command)) {
            ReleaseTemporary(frame, release->name);
        } else if (const auto* matrix = std::get_if<CommandBuffer::SetGlobalMatrixCommand>(&command)) {
            globalMatrices_[matrix->name] = matrix->value;
        } else if (const auto* blit = std::get_if<CommandBuffer::BlitCommand>(&command)) {
            Blit(frame, buffer.GetLabel(), *blit);
        }
    }
}

void Renderer::GetTemporary(Frame& frame, const CommandBuffer::GetTemporaryCommand& command) {
    // A name holds one temporary texture at a time; asking again for a held name gives the old one back.
    ReleaseTemporary(frame, command.name);
    RenderTextureDescriptor descriptor = command.descriptor;
    if (descriptor.format == GraphicsFormat::None) {
        descriptor.format = kDefaultLdrFormat;
    }
    PooledTarget& chosen = TakePooledTarget(descriptor, command.name);
    chosen.inUse = true;
    chosen.lastUsed = frameCount_;
    if (chosen.texture->GetFilter() != command.filter) {
        chosen.texture->SetFilter(command.filter);
    }
    auto held = globalTextures_.find(command.name);
    if (held == globalTextures_.end()) {
        held = InsertGlobalTexture(command.name);
    }
    held->second = chosen.texture;
    frame.temporaries.push_back(&held->first);
}

Renderer::TextureMap::iterator Renderer::InsertGlobalTexture(const std::string& name) {
    const auto spare =
        std::find_if(spareTextureNodes_.begin(), spareTextureNodes_.end(),
                     [&name](const TextureMap::node_type& node) { return node.key() == name; });
    if (spare == spareTextureNodes_.end()) {
        return globalTextures_.emplace(name, nullptr).first;
    }
    auto inserted = globalTextures_.insert(std::move(*spare));
    spareTextureNodes_.erase(spare);
    return inserted.position;
}

Renderer::PooledTarget& Renderer::TakePooledTarget(const RenderTextureDescriptor& descriptor,
                                                   const std::string& name) {
    // Prefer a texture this frame has not drawn with yet: reusing one a pass just wrote and read makes
    // the rasteriser wait for that pass to finish.
    PooledTarget* chosen = nullptr;
    for (PooledTarget& entry : pool_) {
        if (!entry.inUse && entry.texture->GetDescriptor() == descriptor &&
            (chosen == nullptr || (chosen->lastUsed == frameCount_ && entry.lastUsed != frameCount_))) {
            chosen = &entry;
        }
    }
    if (chosen != nullptr && chosen->lastUsed == frameCount_ && pool_.size() < kPoolLimit) {
        chosen = nullptr;
    }
    if (chosen == nullptr) {
        pool_.push_back({std::make_shared<RenderTexture>("temporary " + name, descriptor), false, 0});
        chosen = &pool_.back();
    }
    return *chosen;
}

void Renderer::ReleaseTemporary(Frame& frame, const std::string& name) {
    auto found = globalTextures_.find(name);
    if (found == globalTextures_.end()) {
        return;
    }
    for (PooledTarget& entry : pool_) {
        if (entry.texture == found->second) {
            entry.inUse = false;
        }
    }
    std::erase_if(frame.temporaries, [&name](const std::string* held) { return *held == name; });
    // The entry's node is kept for the next temporary of that name, which comes every frame.
    auto node = globalTextures_.extract(found);
    node.mapped().reset();
    spareTextureNodes_.push_back(std::move(node));
}

void Renderer::Blit(Frame& frame, const std::string& label, const CommandBuffer::BlitCommand& blit) {
    const std::shared_ptr<Texture> source = ResolveTarget(blit.source, frame.target, globalTextures_);
    const auto destination = std::dynamic_pointer_cast<RenderTexture>(
        ResolveTarget(blit.destination, frame.target, globalTextures_));
    // Said only when something is wrong: a blit that works builds no text.
    const auto where = [&label] { return "pass '" + label + "'"; };
    if (!source || !destination) {
        ReportOnce(where() + ": cannot blit " + DescribeTarget(blit.source) + " to " +
                   DescribeTarget(blit.destination) + ": " + (!source ? "the source" : "the destination") +
                   " does not exist this frame");
        return;
    }
    if (source == destination) {
        ReportOnce(where() + ": cannot blit " + DescribeTarget(blit.source) + " onto itself");
        return;
    }
    const Material& material = blit.material ? *blit.material : CopyMaterial();
    const Shader* shader = material.GetShader();
    if (shader == nullptr) {
        return;
    }
    int first = blit.pass;
    int last = blit.pass;
    if (blit.pass < 0) {
        first = 0;
        last = shader->GetPassCount() - 1;
    } else if (blit.pass >= shader->GetPassCount()) {
        ReportOnce(where() + ": material '" + material.GetName() + "' has no pass " +
                   std::to_string(blit.pass));
        return;
    }
    DrawFullScreen(frame, material, *source, *destination, first, last);
    ++stats_.blits;
}

const Material& Renderer::CopyMaterial() {
    if (!copyMaterial_) {
        copyMaterial_ = resources_->CreateMaterial("Blit", "blit copy");
    }
    return *copyMaterial_;
}

void Renderer::DrawFullScreen(Frame& frame, const Material& material, const Texture& source,
                              const RenderTexture& destination, int firstPass, int lastPass) {
    device_->SetTarget(destination);
    DrawUniforms uniforms(frame, globalTextures_, globalMatrices_);
    uniforms.material = &material;
    uniforms.mainTexture = &source;
    uniforms.targetSize = {destination.GetWidth(), destination.GetHeight()};
    for (int pass = firstPass; pass <= lastPass; ++pass) {
        if (device_->Draw({nullptr, material.GetShader(), pass, &uniforms})) {
            ++stats_.drawCalls;
        }
    }
}

void Renderer::ReportOnce(const std::string& message) {
    if (std::find(reported_.begin(), reported_.end(), message) == reported_.end()) {
        reported_.push_back(message);
        NS_LOG_ERROR(message);
    }
}

void Renderer::ResolveNamesOf(const Component& component, const std::string& file, const std::string& place) {
    const auto* names = dynamic_cast<const RenderResourceNames*>(&component);
    if (names == nullptr) {
        return;
    }
    class Resolver final : public RenderResourceNames::List {
    public:
        Resolver(RenderResources& resources, const std::string& file, const std::string& place)
            : resources_(resources), file_(file), place_(place) {}

        void Add(RenderResourceKind kind, std::string_view field, const std::string& name) override {
            const ResourceSite site{file_, field.empty() ? place_ : place_ + "/" + std::string(field)};
            switch (kind) {
                case RenderResourceKind::Material:
                    resources_.GetMaterial(name, site);
                    break;
                case RenderResourceKind::Mesh:
                    resources_.GetMesh(name, site);
                    break;
                case RenderResourceKind::Texture:
                    resources_.GetTexture(name, site);
                    break;
            }
        }

    private:
        RenderResources& resources_;
        const std::string& file_;
        const std::string& place_;
    };
    Resolver resolver(*resources_, file, place);
    names->ListRenderResources(resolver);
}

Renderer* FindRenderer(const Component& component) {
    return component.GetWorld().GetServices().renderer;
}

std::string DescribeUser(const Component& component) {
    const Node& node = component.GetNode();
    return "node '" + node.GetPath() + "'" +
           (node.GetSceneName().empty() ? "" : " in " + node.GetSceneName());
}

}  // namespace engine
