#ifndef ENGINE_RENDER_RENDERER_H
#define ENGINE_RENDER_RENDERER_H

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/render/CameraRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/LightSelection.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderResources.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderable.h"
#include "engine/render/ShadowMapSet.h"
#include "engine/render/UiBatcher.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class World;
class Component;
class Camera;
class RendererFeature;
class RenderSettings;

// What the last frame cost.
struct RenderStats {
    int drawCalls = 0;  // meshes and full-screen passes sent to the device
    int cameras = 0;
    int passes = 0;  // game-defined passes run
    int blits = 0;
    int temporaryTextures = 0;  // render textures kept for passes after the frame, free or not
    int uiDrawCalls = 0;        // batches of the interface sent to the device
    int shadowMaps = 0;         // shadow maps drawn (only those whose view changed: ShadowMapSet)
    int shadowDrawCalls = 0;    // meshes drawn into them
};

// Where the renderer finds its files.
struct RendererConfig {
    std::filesystem::path contentRoot;
    std::vector<std::filesystem::path> textureFolders;  // searched after content/textures
    std::filesystem::path fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
};

// Draws a world. The world's renderables, lights, cameras, renderer features and render settings join
// the renderer's scene of that world while they are active and enabled (RenderScene), so a frame walks
// only what joined. Each frame (Render): every joined camera, render-texture cameras first and then the
// screen cameras, each kind in order of depth and then of creation. For one camera: the features queue
// their passes; the renderables in the camera's layers and view are drawn, opaque ones front to back,
// then transparent ones by sorting order and back to front (DrawOrder.h); each object is lit by its
// nearest lights (up to kMaxLightsPerObject) plus the ambient light of the first render settings, and
// fogged with distance. Passes run at their events between those steps; their temporary textures are
// released after the camera. After every camera and its full-screen passes, the world's interface is
// drawn over the screen in its draw list's order (see UiBatcher). The screen cameras' picture then goes
// to the window.
//
// On the null device (headless runs) the renderer keeps only what the rest of the program can see of a
// frame: the cameras' passes with their temporary textures, blits and messages, and the interface's
// draw calls. It culls, sorts and lights no object, so an object costs a headless frame nothing.
class Renderer {
public:
    Renderer(std::unique_ptr<RenderDevice> device, RendererConfig config);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    RenderDevice& GetDevice() { return *device_; }
    bool IsNull() const { return device_->IsNull(); }
    RenderResources& GetResources() { return *resources_; }

    // What the world's interface draws this frame, or nullptr when the world has no interface. The
    // list stays the source's; the renderer reads it during the frame only.
    using UiListSource = std::function<const UiDrawList*(World& world)>;
    // Where each frame's interface comes from. The render library does not depend on the interface's
    // own, so the program hands this over (its session asks the world's UiSystem); without a source no
    // interface is drawn.
    void SetUiListSource(UiListSource source) { uiSource_ = std::move(source); }

    // Finds every material, mesh and texture the component names (RenderResourceNames), compiling the
    // materials' shaders on the device, so that bad content stops where it loads: a name that leads
    // nowhere throws ContentError at `file` and the JSON path of its field below `place` (the
    // component's); a fault inside a material or shader names that file. The program calls it for every
    // component content builds.
    void ResolveNamesOf(const Component& component, const std::string& file, const std::string& place);

    // How much of the materials' surface maps the lit shader draws (u_SurfaceDetail): 0 none (flat
    // colours), 1 albedo pictures, 2 albedo, normal and roughness maps. Values outside are clamped.
    void SetSurfaceDetail(int level) { surfaceDetail_ = std::clamp(level, 0, 2); }
    int GetSurfaceDetail() const { return surfaceDetail_; }

    // How the shadowed lights (Light::shadows) cast shadows: 0 not at all (their light as if nothing
    // were in the way), 1 maps of kShadowMapSizeLow texels a side, one texel looked up for the nearest
    // light of each object, 2 maps of kShadowMapSizeHigh, four filtered lookups for each of the nearest
    // two (softer edges). Farther lights light as if nothing were in the way. Values outside are
    // clamped.
    static constexpr int kShadowMapSizeLow = 256;
    static constexpr int kShadowMapSizeHigh = 512;
    void SetShadowQuality(int level);
    int GetShadowQuality() const { return shadowQuality_; }
    // The shadow maps of the last frame (their depth textures, for tests and tools).
    const ShadowMapSet& GetShadowMaps() const { return shadowMaps_; }

    // Draws one frame of the world (its times give the shaders' clock).
    void Render(World& world);
    const RenderStats& GetStats() const { return stats_; }
    // What turns the interface's list into draws (its atlas texture, for tests and tools).
    const UiBatcher& GetUiBatcher() const { return *uiBatcher_; }

    // The last frame's picture of the screen cameras, opaque; nullopt on the null device or before the
    // first frame.
    std::optional<Image> ReadScreen();

    // The scene of what the world's components joined with (made on the first call for a world).
    RenderScene& SceneOf(const World& world);

    struct Frame;
    struct PreparedDraw;
    class Context;
    class PassSchedule;

private:
    struct PooledTarget {
        std::shared_ptr<RenderTexture> texture;
        bool inUse = false;
        long lastUsed = 0;
    };

    // What the frame draws with: the settings, the cameras in their order, and, on a drawing device,
    // the lights and the renderables with their world matrices.
    void GatherScene(Frame& frame, const RenderScene& scene);
    void RenderCamera(Frame& frame, Camera& camera);
    // Points the frame at the camera's target and works out its matrices and view.
    void BeginCamera(Frame& frame, Camera& camera);
    // The opaque draws' normals into the temporary "_CameraNormalsTexture", for passes that read it.
    void DrawNormals(Frame& frame, std::span<const PreparedDraw> opaque);
    // Every pass of the material's shader over the prepared draw, lit by its nearest lights.
    void DrawObject(Frame& frame, const PreparedDraw& prepared, const Material& material);
    // Keeps track of what moved and draws the shadow maps whose view changed (RendererShadows.cpp).
    void TrackCaster(Frame& frame, const RenderScene::Member& member, const glm::mat4& matrix);
    void DrawShadowMaps(Frame& frame);
    void DrawShadowMap(Frame& frame, ShadowMapSet::Map& map);
    // The passes' clean-up, then whatever temporaries they left go back to the pool.
    void EndCamera(Frame& frame, const std::vector<RenderPass*>& passes);

    void ExecuteCommands(Frame& frame, const CommandBuffer& buffer);
    void GetTemporary(Frame& frame, const CommandBuffer::GetTemporaryCommand& command);
    PooledTarget& TakePooledTarget(const RenderTextureDescriptor& descriptor, const std::string& name);
    void ReleaseTemporary(Frame& frame, const std::string& name);
    void Blit(Frame& frame, const std::string& label, const CommandBuffer::BlitCommand& blit);
    // The material of a blit without one: a plain copy.
    const Material& CopyMaterial();
    // `source` may be nullptr: the material then draws over the destination reading no picture.
    void DrawFullScreen(Frame& frame, const Material& material, const Texture* source,
                        const RenderTexture& destination, int firstPass, int lastPass);
    // Logs the message unless it was logged before, so a fault repeated every frame is said once.
    void ReportOnce(const std::string& message);

    void RenderUi(Frame& frame);

    std::unique_ptr<RenderDevice> device_;
    // One a world; a world that went leaves an empty one behind, which is all its components leave.
    std::vector<std::unique_ptr<RenderScene>> scenes_;
    std::unique_ptr<RenderResources> resources_;
    std::shared_ptr<RenderTexture> screen_;
    RenderStats stats_;
    long frameCount_ = 0;
    int surfaceDetail_ = 2;
    int shadowQuality_ = 2;
    ShadowMapSet shadowMaps_;
    std::shared_ptr<Material> shadowMaterial_;
    std::shared_ptr<Material> copyMaterial_;
    std::shared_ptr<Material> normalsMaterial_;

    std::vector<PooledTarget> pool_;
    using TextureMap = std::map<std::string, std::shared_ptr<Texture>, std::less<>>;
    // A global texture of that name, empty, built from a kept node when there is one.
    TextureMap::iterator InsertGlobalTexture(const std::string& name);

    TextureMap globalTextures_;
    // Entries of released temporaries, kept so the next frame's do not allocate.
    std::vector<TextureMap::node_type> spareTextureNodes_;
    std::map<std::string, glm::mat4, std::less<>> globalMatrices_;
    std::vector<std::string> reported_;

    UiListSource uiSource_;
    std::unique_ptr<UiBatcher> uiBatcher_;
    std::shared_ptr<const Shader> uiShader_;

    std::unique_ptr<Frame> frame_;
    std::unique_ptr<Context> context_;
};

// The world's renderer, or nullptr when the program runs without one.
Renderer* FindRenderer(const Component& component);
// "node 'World/Floor' in Graybox2": who names a resource, for messages.
std::string DescribeUser(const Component& component);

}  // namespace engine

#endif
