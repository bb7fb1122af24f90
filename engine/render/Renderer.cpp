/*
 * Draws one world's frame: Render gathers the scene's members into a reused Frame, updates the
 * shadow maps, draws the cameras in order, lays the interface over the screen texture and presents
 * it. Within a camera, the passes queued by features are sorted by event and run between the
 * opaque and transparent draws, which are culled and sorted first. The Frame carries the state
 * between these steps, so the order matters: gathering comes before shadows, shadows before
 * cameras, and BeginCamera before anything that reads the view or the target.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Profile.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawOrder.h"
#include "engine/render/DrawUniforms.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RendererFeature.h"
#include "engine/render/RendererFrame.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// A point p is on the inner side when dot(normal, p) + d is zero or more; with a unit normal that
// sum is the distance in world units.
struct Plane {
    glm::vec3 normal;
    float d;
};

// Reads the six planes straight out of a view-projection matrix. A point is inside when -w <= x <=
// w, and likewise for y and z, so row3 + row0 gives the left plane and row3 - row0 the right one.
// glm indexes by column first, hence the swapped look of the row gathering.
std::array<Plane, 6> FrustumPlanes(const glm::mat4& m) {
    const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const std::array<glm::vec4, 6> raw{row3 + row0, row3 - row0, row3 + row1,
                                       row3 - row1, row3 + row2, row3 - row2};
    std::array<Plane, 6> planes{};
    for (std::size_t i = 0; i < 6; ++i) {
        // Dividing by the normal's length makes the plane's result a true distance, which
        // SphereVisible needs to compare it with a radius.
        const float length = glm::length(glm::vec3(raw[i]));
        planes[i] = {glm::vec3(raw[i]) / length, raw[i].w / length};
    }
    return planes;
}

// Rejects a sphere only when it lies wholly behind one plane; at radius 1, a distance of -1 still
// counts as visible and -1.1 does not. A sphere near a corner of the frustum can pass without
// being in view, which costs a draw but loses nothing.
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

// The shader's shadow parameters of a map (LightArrays::shadow): half a texel off the surface keeps a
// lit surface from shading itself.
glm::vec4 ShadowParameters(const ShadowMapSet::Map& map, int quality) {
    // One width serves both directions, so the map is taken to be square; at 1024 texels the third
    // value is 1/1024.
    const float size = static_cast<float>(map.depth->GetWidth());
    return {1.0F, quality >= 2 ? 4.0F : 1.0F, 1.0F / size, map.texelPerMetre * 0.5F};
}

// The lights that reach an object of that bounding sphere, as the shaders take them, with the shadow
// maps of those that have one (drawn this frame or before; `quality` as Renderer::SetShadowQuality).
LightArrays NearestLights(const std::vector<LightData>& lights, const ShadowMapSet& shadows, int quality,
                          const glm::vec3& center, float radius) {
    LightArrays arrays;
    // SelectLights must return no more indices than LightArrays has places, because the place is
    // not checked here. Each index refers to the frame's light list, while `at` is the place in
    // the shader arrays.
    for (std::size_t index : SelectLights(lights, center, radius)) {
        const LightData& light = lights[index];
        const auto at = static_cast<std::size_t>(arrays.count++);
        arrays.position[at] = glm::vec4(light.position, static_cast<float>(light.type));
        arrays.color[at] = glm::vec4(light.color, light.range);
        arrays.direction[at] = glm::vec4(light.direction, light.cosOuter);
        // Only the nearest lights' shadows are looked up: each lookup costs the rasteriser much more
        // than the light it takes away from a farther lamp.
        const bool near = at < static_cast<std::size_t>(quality >= 2 ? 2 : 1);
        // Maps are looked up by the light's index in the frame, not by its place in the arrays.
        // Quality 0 looks up none, quality 1 only place 0, and quality 2 or more places 0 and 1.
        const ShadowMapSet::Map* map = quality > 0 && near ? shadows.MapOf(index) : nullptr;
        if (map != nullptr && map->depth) {
            arrays.shadow[at] = ShadowParameters(*map, quality);
            arrays.shadowMatrix[at] = map->viewProjection;
            arrays.shadowMap[at] = map->depth.get();
        } else {
            // The zero first component marks a light without a shadow, against the 1 that
            // ShadowParameters writes; the matrix is left alone.
            arrays.shadow[at] = glm::vec4(0.0F);
            arrays.shadowMap[at] = nullptr;
        }
    }
    return arrays;
}

// The passes the active features queue for the camera, in event order (queue order within an event).
void QueuedPasses(Renderer::Frame& frame, const RenderScene& scene, const RenderingData& data) {
    frame.cameraRenderer.Reset();
    // By index: a feature may switch components on or off while it queues.
    const std::vector<RenderScene::Member>& features = scene.Of(RenderRole::Feature);
    // The size is read again on each turn, since the list can grow or shrink inside
    // AddRenderPasses.
    for (std::size_t i = 0; i < features.size(); ++i) {
        auto& feature = static_cast<RendererFeature&>(*features[i].component);
        if (feature.IsActive()) {
            feature.AddRenderPasses(frame.cameraRenderer, data);
        }
    }
    frame.passes.assign(frame.cameraRenderer.GetQueuedPasses().begin(),
                        frame.cameraRenderer.GetQueuedPasses().end());
    // Insertion sort: stable, and unlike std::stable_sort it needs no buffer.
    for (std::size_t i = 1; i < frame.passes.size(); ++i) {
        RenderPass* pass = frame.passes[i];
        std::size_t at = i;
        // The strict comparison is what keeps equal events in queue order: events 500, 300, 500
        // become 300, 500, 500 with the first 500 still ahead of the second.
        for (; at > 0 && pass->renderPassEvent < frame.passes[at - 1]->renderPassEvent; --at) {
            frame.passes[at] = frame.passes[at - 1];
        }
        frame.passes[at] = pass;
    }
}

// Asks every renderable in the camera's layers for its draws and keeps those in its view, in drawing
// order.
void CollectVisibleDraws(const Renderer::Frame& frame, const Camera& camera, CameraDraws& out) {
    // renderables, renderableLayers and renderableMatrices are parallel lists that GatherScene
    // fills together, so one index serves all three.
    for (std::size_t i = 0; i < frame.renderables.size(); ++i) {
        if (camera.SeesLayer(frame.renderableLayers[i])) {
            frame.renderables[i]->CollectDraws(frame.view, frame.renderableMatrices[i], out.list);
        }
    }
    const auto planes = FrustumPlanes(frame.view.viewProjection);
    // Culling starts only once all draws are collected: the visible entries keep pointers into the
    // list's vector, and another Add could move its storage.
    for (std::size_t i = 0; i < out.list.GetRequests().size(); ++i) {
        const DrawRequest& request = out.list.GetRequests()[i];
        const glm::vec3 center = glm::vec3(request.model * glm::vec4(request.mesh->GetBoundsCenter(), 1.0F));
        const float radius = request.mesh->GetBoundsRadius() * MaxScale(request.model);
        if (!SphereVisible(planes, center, radius)) {
            continue;
        }
        // Depth is measured along the view direction, not as the straight distance to the camera.
        // The index i is kept because std::sort is not stable and equal draws have no other record
        // of their order.
        out.visible.push_back({&request, center, radius,
                               glm::dot(center - frame.view.position, frame.view.forward),
                               request.material->GetRenderQueue(), i});
    }
    std::sort(out.visible.begin(), out.visible.end(), DrawsBefore);
    // The split below holds only if DrawsBefore puts every opaque queue ahead of the others. Two
    // opaque draws followed by one transparent give 2; with no transparent draw the result is the
    // size of the list.
    out.transparentFrom = static_cast<std::size_t>(
        std::find_if(out.visible.begin(), out.visible.end(),
                     [](const Renderer::PreparedDraw& draw) { return !IsOpaqueQueue(draw.queue); }) -
        out.visible.begin());
}

}  // namespace

// The camera's queued passes, run as the camera's drawing reaches each one's event.
class Renderer::PassSchedule {
public:
    // Keeps references only, so the pass list, the data and the frame must outlive the schedule
    // and the list must not be refilled while it runs.
    PassSchedule(Renderer& renderer, Frame& frame, Context& context, const std::vector<RenderPass*>& passes,
                 const RenderingData& data)
        : renderer_(renderer), frame_(frame), context_(context), passes_(passes), data_(data) {
        context_.ReclaimAll();
    }

    const std::vector<RenderPass*>& GetPasses() const { return passes_; }

    // Tests the Normal bit alone, so a pass that asks for further inputs as well still counts; one
    // such pass is enough.
    bool WantsNormals() const {
        return std::any_of(passes_.begin(), passes_.end(), [](const RenderPass* pass) {
            return (static_cast<unsigned>(pass->GetInput()) & static_cast<unsigned>(PassInput::Normal)) != 0;
        });
    }

    // Runs the passes not yet run whose event comes before `event`; the camera's target is bound again
    // after each.
    void RunBefore(int event) {
        // Relies on the passes being sorted by event. The bound is exclusive: RunBefore(300) runs
        // events 0 and 250 and leaves 300 for a later call. Since next_ only moves forward, no
        // pass runs twice.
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

// Members are initialised in the order of their declaration, so device_ has to be declared before
// resources_, and resources_ and frame_ before uiBatcher_ and context_, which take references to
// them.
Renderer::Renderer(std::unique_ptr<RenderDevice> device, RendererConfig config)
    : device_(std::move(device)),
      resources_(std::make_unique<RenderResources>(config.contentRoot, std::move(config.textureFolders),
                                                   std::move(config.fontFile), device_.get())),
      uiBatcher_(std::make_unique<UiBatcher>(*resources_, !device_->IsNull())),
      frame_(std::make_unique<Frame>()),
      context_(std::make_unique<Context>(*this, *frame_)) {
    RenderTextureDescriptor descriptor;
    const glm::ivec2 size = device_->GetScreenSize();
    // Only the size is set; the colour format and the 24-bit depth buffer come from the
    // descriptor's defaults.
    descriptor.width = size.x;
    descriptor.height = size.y;
    screen_ = std::make_shared<RenderTexture>("_CameraColorTexture", descriptor);
    screen_->SetFilter(FilterMode::Point);
}

// Users go before what they use: context_ refers to frame_, uiBatcher_ to resources_, and
// resources_ to device_. Keep that order when adding a member here.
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

// Finds a world's scene by address and creates it on first use. Scenes are held by pointer, so the
// reference, and the scene_ pointers kept in slots, survive the growth of scenes_.
RenderScene& Renderer::SceneOf(const World& world) {
    for (const auto& scene : scenes_) {
        if (scene->GetWorld() == &world) {
            return *scene;
        }
    }
    return *scenes_.emplace_back(std::make_unique<RenderScene>(world));
}

void Renderer::Render(World& world) {
    NS_PROFILE_SCOPE("render");
    ++frameCount_;
    stats_ = {};
    Frame& frame = *frame_;
    frame.Reset(world);
    frame.time = static_cast<float>(world.GetTimes().realTime);
    frame.surfaceDetail = static_cast<float>(surfaceDetail_);
    const RenderScene& scene = SceneOf(world);
    frame.scene = &scene;
    GatherScene(frame, scene);
    // Needs the lights and casters just gathered, and must finish before the cameras, whose draws
    // look the maps up.
    DrawShadowMaps(frame);

    const glm::ivec2 size = device_->GetScreenSize();
    // Done before the cameras, because BeginCamera takes the aspect ratio from the target's size.
    screen_->Resize(size.x, size.y);
    bool screenDrawn = false;
    for (Camera* camera : frame.cameras) {
        screenDrawn = screenDrawn || camera->GetTargetTexture() == nullptr;
        RenderCamera(frame, *camera);
        ++stats_.cameras;
    }
    // With no camera, or only cameras that draw into textures, nothing has cleared the screen
    // texture; without this the interface would be drawn over the last frame's picture.
    if (!screenDrawn) {
        device_->SetTarget(*screen_);
        device_->Clear(true, true, glm::vec4(0.0F, 0.0F, 0.0F, 1.0F));
    }
    RenderUi(frame);
    device_->Present(*screen_);
    // Temporary textures nobody asked for lately go.
    std::erase_if(pool_, [this](const PooledTarget& entry) {
        // A free texture last used in frame 10 is kept through frame 12 and dropped in frame 13,
        // so a target asked for each frame is reused instead of made anew.
        return !entry.inUse && frameCount_ - entry.lastUsed > 2;
    });
    stats_.temporaryTextures = static_cast<int>(pool_.size());
}

void Renderer::GatherScene(Frame& frame, const RenderScene& scene) {
    // The front member is the one created first; if there is none, the values left by the frame's
    // reset stand.
    if (const auto& settings = scene.Of(RenderRole::Settings); !settings.empty()) {
        const auto& first = static_cast<const RenderSettings&>(*settings.front().component);
        frame.ambient = glm::vec3(first.ambientColor) * first.ambientIntensity;
        // The fourth component is the fog switch, 1 for on and 0 for off; the colour's own alpha
        // is not used.
        frame.fogColor = first.fog ? glm::vec4(glm::vec3(first.fogColor), 1.0F) : glm::vec4(0.0F);
        // The end is held at least 0.001 past the start so the range is never empty or reversed:
        // start 10 and end 5 give 10 to 10.001.
        frame.fogRange = {first.fogStart, std::max(first.fogEnd, first.fogStart + 0.001F)};
    }
    for (const RenderScene::Member& member : scene.Of(RenderRole::Camera)) {
        // The cast is unchecked here and in the loops below: it rests on each component having
        // joined under the role that matches its class.
        frame.cameras.push_back(static_cast<Camera*>(member.component));
    }
    std::sort(frame.cameras.begin(), frame.cameras.end(),
              [](const Camera* a, const Camera* b) { return CameraDrawsBefore(*a, *b); });
    // The cameras are gathered before this return, so on a null device their passes are still
    // queued and run, only without objects to draw.
    if (device_->IsNull() || frame.cameras.empty()) {
        return;  // nobody sees the objects: they cost nothing
    }
    // lights and lightOwners must stay in step; a light's position here is the index that
    // NearestLights uses to find its shadow map.
    for (const RenderScene::Member& member : scene.Of(RenderRole::Light)) {
        frame.lights.push_back(static_cast<const Light&>(*member.component).GetData());
        frame.lightOwners.push_back(member.component);
    }
    for (const RenderScene::Member& member : scene.Of(RenderRole::Renderable)) {
        const Node& node = member.component->GetNode();
        frame.renderables.push_back(member.renderable);
        frame.renderableLayers.push_back(node.GetLayer());
        frame.renderableMatrices.push_back(node.GetLocalToWorld());
        // The reference from back() may dangle after the next push_back, so it must not be kept
        // beyond this call.
        TrackCaster(frame, member, frame.renderableMatrices.back());
    }
}

std::optional<Image> Renderer::ReadScreen() {
    if (frameCount_ == 0) {
        return std::nullopt;
    }
    auto image = device_->ReadPixels(*screen_);
    if (image) {
        // Walks the fourth byte of each pixel (3, 7, 11 and so on) and makes the picture opaque,
        // whatever alpha drawing left in the texture.
        for (std::size_t i = 3; i < image->pixels.size(); i += 4) {
            image->pixels[i] = 255;
        }
    }
    return image;
}

void Renderer::RenderCamera(Frame& frame, Camera& camera) {
    BeginCamera(frame, camera);
    const RenderingData renderingData{frame.cameraData};
    QueuedPasses(frame, *frame.scene, renderingData);
    PassSchedule schedule(*this, frame, *context_, frame.passes, renderingData);
    CameraDraws& draws = frame.draws;
    // The lists are reused from camera to camera; entries left over would be drawn again with
    // pointers from an earlier view.
    draws.Clear();
    CollectVisibleDraws(frame, camera, draws);
    if (schedule.WantsNormals()) {
        DrawNormals(frame, draws.Opaque());
    }
    // Bound only now because DrawNormals leaves its own texture as the target.
    device_->SetTarget(*frame.target);
    // Depth is cleared for every camera but colour only on request, so a later camera can draw
    // over the picture of an earlier one.
    device_->Clear(camera.clearColorBuffer, true, camera.clearColor);
    schedule.RunBefore(static_cast<int>(RenderPassEvent::AfterRenderingOpaques));
    for (const PreparedDraw& prepared : draws.Opaque()) {
        DrawObject(frame, prepared, *prepared.request->material);
    }
    // Passes at 300 and 450 both run here, after the opaque draws and before the transparent ones;
    // those at 500 and above wait for the last call.
    schedule.RunBefore(static_cast<int>(RenderPassEvent::AfterRenderingTransparents));
    for (const PreparedDraw& prepared : draws.Transparent()) {
        DrawObject(frame, prepared, *prepared.request->material);
    }
    schedule.RunBefore(std::numeric_limits<int>::max());
    EndCamera(frame, schedule.GetPasses());
}

void Renderer::BeginCamera(Frame& frame, Camera& camera) {
    frame.target = camera.GetTargetTexture() ? camera.GetTargetTexture() : screen_;
    const RenderTexture& target = *frame.target;
    // Uses the target's own shape: a camera drawing into a 256 by 128 texture gets 2, whatever the
    // screen's size.
    const float aspect = static_cast<float>(target.GetWidth()) / static_cast<float>(target.GetHeight());
    CameraData& data = frame.cameraData;
    data.camera = &camera;
    data.view = camera.GetViewMatrix();
    data.projection = camera.GetProjectionMatrix(aspect);
    data.cameraToWorld = camera.GetCameraToWorld();
    data.cameraTargetDescriptor = target.GetDescriptor();
    data.isOffscreen = camera.GetTargetTexture() != nullptr;
    // The columns of the camera-to-world matrix are its right, up and forward axes and its
    // position. The axes are normalised because a scaled node would otherwise skew the depths
    // measured along forward.
    frame.view.position = glm::vec3(data.cameraToWorld[3]);
    frame.view.right = glm::normalize(glm::vec3(data.cameraToWorld[0]));
    frame.view.up = glm::normalize(glm::vec3(data.cameraToWorld[1]));
    frame.view.forward = glm::normalize(glm::vec3(data.cameraToWorld[2]));
    frame.view.viewProjection = data.projection * data.view;
    // The global colour texture follows the camera being drawn. An existing entry is assigned
    // because emplace would leave the previous camera's target in place.
    if (auto found = globalTextures_.find(kColorTextureName); found != globalTextures_.end()) {
        found->second = frame.target;
    } else {
        globalTextures_.emplace(kColorTextureName, frame.target);
    }
}

void Renderer::DrawNormals(Frame& frame, std::span<const PreparedDraw> opaque) {
    if (!normalsMaterial_) {
        normalsMaterial_ = resources_->CreateMaterial("DepthNormals", "camera normals");
    }
    frame.normalsRequest.descriptor = frame.target->GetDescriptor();
    GetTemporary(frame, frame.normalsRequest);
    // GetTemporary must have registered the texture under kNormalsTextureName, since the result of
    // find is used without a check.
    auto normals =
        std::dynamic_pointer_cast<RenderTexture>(globalTextures_.find(kNormalsTextureName)->second);
    device_->SetTarget(*normals);
    device_->Clear(true, true, glm::vec4(0.5F, 0.5F, 1.0F, 1.0F));
    for (const PreparedDraw& prepared : opaque) {
        DrawObject(frame, prepared, *normalsMaterial_);
    }
}

// The material is passed separately from the request so that DrawNormals can draw the same objects
// with its own. Lights are chosen per object from its bounding sphere, and only draws the device
// accepts are counted.
void Renderer::DrawObject(Frame& frame, const PreparedDraw& prepared, const Material& material) {
    const Shader* shader = material.GetShader();
    if (shader == nullptr) {
        return;
    }
    DrawUniforms uniforms(frame, globalTextures_, globalMatrices_);
    uniforms.request = prepared.request;
    uniforms.material = &material;
    // Also right while normals are drawn, because that texture is requested with the camera
    // target's descriptor.
    uniforms.targetSize = glm::vec2(frame.target->GetWidth(), frame.target->GetHeight());
    uniforms.lights =
        NearestLights(frame.lights, shadowMaps_, shadowQuality_, prepared.center, prepared.radius);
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
    // Walks a copy, as releasing may change frame.temporaries during the loop.
    for (const std::string* name : frame.leftover) {
        ReleaseTemporary(frame, *name);
    }
    frame.temporaries.clear();
}

void Renderer::RenderUi(Frame& frame) {
    if (!uiSource_) {
        return;
    }
    const UiDrawList* list = uiSource_(*frame.world);
    if (list == nullptr || list->commands.empty()) {
        return;
    }
    uiBatcher_->Build(*list, {screen_->GetWidth(), screen_->GetHeight()});
    const std::vector<UiBatch>& batches = uiBatcher_->GetBatches();
    if (batches.empty()) {
        return;
    }
    if (!uiShader_) {
        uiShader_ = resources_->GetShader("Ui", {"the interface", ""});
    }
    // A null device counts the batches as if drawn; this comes after the build and the shader
    // lookup, so both are still exercised.
    if (device_->IsNull()) {
        stats_.uiDrawCalls += static_cast<int>(batches.size());
        return;
    }
    // No clear here: the interface goes over what the cameras left in the screen texture.
    device_->SetTarget(*screen_);
    DrawUniforms uniforms(frame, globalTextures_, globalMatrices_);
    uniforms.targetSize = {screen_->GetWidth(), screen_->GetHeight()};
    for (const UiBatch& batch : batches) {
        uniforms.mainTexture = batch.texture != nullptr ? batch.texture : resources_->GetWhiteTexture().get();
        // All batches share one mesh and differ in index range, texture and scissor, so they must
        // be drawn in list order for later ones to lie on top.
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

}  // namespace engine
