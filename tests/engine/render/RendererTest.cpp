// The renderer's decisions: what is drawn, for which camera, in what order.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/content/ContentError.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererFeature.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/engine/render/SceneFixture.h"

namespace {

using render_test::Scene;

// Five boxes each fail one condition for being drawn: behind the camera, far out to the side, on a
// layer outside the mask, renderer disabled, node inactive. Only Ahead and TwoMaterials are left.
TEST_F(Scene, OnlyWhatTheCameraSeesIsDrawnOncePerMaterial) {
    // CameraAt has already added the component when the mask is written, so OnCreate is run by
    // hand once the new mask is in place.
    CameraAt("Camera", {0, 0, 0}).cullingMask = {"Default"};
    world.FindPath("Camera")->GetComponent<engine::Camera>()->OnCreate();
    Box("Ahead", {0, 0, 5});
    Box("TwoMaterials", {1, 0, 6}, {"Wall", "Floor"});
    Box("Behind", {0, 0, -5});
    Box("FarRight", {100, 0, 5});
    Box("OtherLayer", {0, 1, 5}).GetNode().SetLayer(world.LayerIndex("Hidden"));
    Box("Disabled", {0, -1, 5}).SetEnabled(false);
    Box("InactiveParent", {-1, 0, 5}).GetNode().SetActive(false);

    renderer.Render(world);
    EXPECT_EQ(renderer.GetStats().cameras, 1);
    // Ahead has one material and gives one call, TwoMaterials has two and gives two: 1 + 2 = 3.
    EXPECT_EQ(renderer.GetStats().drawCalls, 3);
}

TEST_F(Scene, WithoutACameraNothingIsDrawn) {
    Box("Ahead", {0, 0, 5});
    renderer.Render(world);
    EXPECT_EQ(renderer.GetStats().cameras, 0);
    EXPECT_EQ(renderer.GetStats().drawCalls, 0);
    EXPECT_FALSE(renderer.ReadScreen().has_value());  // the null device has no pixels
}

TEST_F(Scene, TheProjectionKeepsOurAxes) {
    // +x is right and +y up on screen for a camera looking along +z; depth grows with distance.
    auto& camera = CameraAt("Camera", {0, 0, 0});
    // Matrices apply from the right: the view matrix takes a world point into camera space, then
    // the projection takes it to clip space. Swapping the factors would give a different
    // transform.
    const glm::mat4 viewProjection = camera.GetProjectionMatrix(16.0F / 9.0F) * camera.GetViewMatrix();
    auto ndc = [&](glm::vec3 p) {
        const glm::vec4 clip = viewProjection * glm::vec4(p, 1.0F);
        // The divide by w turns clip space into screen proportions. It keeps its meaning only for
        // points in front of the camera, which the points passed to this lambda are.
        return glm::vec3(clip) / clip.w;
    };
    EXPECT_NEAR(ndc({0, 0, 5}).x, 0.0F, 1e-5F);
    EXPECT_GT(ndc({1, 0, 5}).x, 0.0F);
    EXPECT_GT(ndc({0, 1, 5}).y, 0.0F);
    // Only the order of the two depths is compared, so the test does not depend on the range the
    // projection maps depth to.
    EXPECT_LT(ndc({0, 0, 2}).z, ndc({0, 0, 20}).z);
    // Turned to look along +x, what lies along +x is ahead.
    camera.GetNode().SetLocalRotation(glm::angleAxis(glm::radians(90.0F), glm::vec3(0, 1, 0)));
    // The product is built anew because viewProjection is a copy taken before the camera was
    // turned.
    const glm::vec4 clip = camera.GetProjectionMatrix(1.0F) * camera.GetViewMatrix() * glm::vec4(5, 0, 0, 1);
    EXPECT_NEAR(clip.x / clip.w, 0.0F, 1e-5F);
    // A camera turned the wrong way, along -x, would also put this point at x = 0. The sign of w
    // tells the two apart: it is positive only for what lies ahead.
    EXPECT_GT(clip.w, 0.0F);
}

// A pass that writes down when it runs.
struct Log {
    std::vector<std::string> lines;
};

// Writes one line for each Execute, telling screen and texture cameras apart, and one for each
// FrameCleanup, which is not given the camera data and so names the pass alone.
class RecordingPass final : public engine::RenderPass {
public:
    // The log is kept by reference and must outlive the last frame that runs this pass. The event
    // is stored in the base class, where the renderer finds it for ordering.
    RecordingPass(Log& log, std::string name, engine::RenderPassEvent event)
        : log_(log), name_(std::move(name)) {
        renderPassEvent = event;
    }
    void Execute(engine::RenderContext& context, const engine::RenderingData& data) override {
        (void)context;
        log_.lines.push_back(name_ + (data.cameraData.isOffscreen ? " offscreen" : " screen"));
    }
    void FrameCleanup(engine::CommandBuffer& buffer) override {
        (void)buffer;
        log_.lines.push_back(name_ + " cleanup");
    }

private:
    Log& log_;
    std::string name_;
};

// Owns two passes and queues both for each camera. The test fills in the pointers after adding the
// component, and must do so before the first Render, since AddRenderPasses dereferences them
// unchecked.
class RecordingFeature final : public engine::RendererFeature {
public:
    void Create() override {}
    void AddRenderPasses(engine::CameraRenderer& cameraRenderer, const engine::RenderingData& data) override {
        (void)data;
        // Queued late-first on purpose: the renderer orders by event.
        cameraRenderer.EnqueuePass(*late);
        cameraRenderer.EnqueuePass(*early);
    }
    std::unique_ptr<RecordingPass> early;
    std::unique_ptr<RecordingPass> late;
};

// Two cameras and two passes make eight log lines. The expected list fixes three orders at once:
// the texture camera before the screen, the passes by event, and cleanup after both passes of a
// camera have executed.
TEST_F(Scene, FeaturesRunTheirPassesForEveryCameraInEventOrderTextureCamerasFirst) {
    Log log;
    auto& screen = CameraAt("Screen", {0, 0, 0});
    screen.depth = -5;
    auto& offscreen = CameraAt("Offscreen", {0, 0, 0});
    // The offscreen camera has the higher depth, 10 against -5, and still goes first. Ascending
    // depth alone would give the opposite order, so the target texture must be what decides.
    offscreen.depth = 10;
    offscreen.SetTargetTexture(renderer.GetResources().GetRenderTexture("Monitor"));
    auto& feature = Add("Feature", {}).AddComponent<RecordingFeature>();
    feature.early =
        std::make_unique<RecordingPass>(log, "noise", engine::RenderPassEvent::AfterRenderingOpaques);
    feature.late =
        std::make_unique<RecordingPass>(log, "aberration", engine::RenderPassEvent::AfterRendering);

    renderer.Render(world);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"noise offscreen", "aberration offscreen", "noise cleanup",
                                                   "aberration cleanup", "noise screen", "aberration screen",
                                                   "noise cleanup", "aberration cleanup"}));
    // Two passes for each of two cameras make four; the cleanups do not count.
    EXPECT_EQ(renderer.GetStats().passes, 4);

    // Cleared before the second frame, so that an empty log proves the inactive feature queued
    // nothing in it.
    log.lines.clear();
    feature.SetActive(false);
    renderer.Render(world);
    EXPECT_TRUE(log.lines.empty());
}

// Copies a named source into a temporary texture and from there back to the camera target, two
// blits a frame. The source name is the only thing the test varies.
class BlittingPass final : public engine::RenderPass {
public:
    explicit BlittingPass(std::string source) : source_(std::move(source)) {}
    void Execute(engine::RenderContext& context, const engine::RenderingData& data) override {
        engine::CommandBuffer& cmd = context.GetCommandBuffer("blitting");
        // The descriptor is a copy, so taking the depth buffer out of it below leaves the camera's
        // own description as it was.
        engine::RenderTextureDescriptor descriptor = data.cameraData.cameraTargetDescriptor;
        descriptor.depthBufferBits = 0;
        cmd.GetTemporaryRT("_Copy", descriptor,
                           engine::FilterMode::Point);  // never released: the camera does it
        cmd.Blit(engine::RenderTargetIdentifier::Named(source_),
                 engine::RenderTargetIdentifier::Named("_Copy"));
        cmd.Blit(engine::RenderTargetIdentifier::Named("_Copy"),
                 engine::RenderTargetIdentifier::CameraTarget());
        // The buffer is handed over for execution first and released second; after the release it
        // belongs to the context again and must not be used here.
        context.ExecuteCommandBuffer(cmd);
        context.ReleaseCommandBuffer(cmd);
    }

private:
    std::string source_;
};

class BlittingFeature final : public engine::RendererFeature {
public:
    void Create() override {}
    void AddRenderPasses(engine::CameraRenderer& cameraRenderer, const engine::RenderingData& data) override {
        (void)data;
        cameraRenderer.EnqueuePass(*pass);
    }
    // Owned here and queued by reference, so it may be replaced between frames, as the test does,
    // but not while a frame is being rendered.
    std::unique_ptr<BlittingPass> pass;
};

TEST_F(Scene, BlitsFromAMissingTextureAreReportedOnceAndSkipped) {
    CameraAt("Camera", {0, 0, 0});
    auto& good = Add("Good", {}).AddComponent<BlittingFeature>();
    good.pass = std::make_unique<BlittingPass>("_CameraColorTexture");
    renderer.Render(world);
    EXPECT_EQ(renderer.GetStats().blits, 2);
    // The scene has no mesh in it, so both draw calls come from the two blits.
    EXPECT_EQ(renderer.GetStats().drawCalls, 2);

    render_test::Messages messages;
    good.pass = std::make_unique<BlittingPass>("_NoSuchTexture");
    // Two frames run with the missing source, which is what makes the single message below mean
    // reported once and not once a frame.
    renderer.Render(world);
    renderer.Render(world);
    // The counts start again with each Render: two frames with one working blit each still give 1,
    // not 2.
    EXPECT_EQ(renderer.GetStats().blits, 1);  // the copy back still runs
    EXPECT_EQ(messages.CountContaining("'_NoSuchTexture'"), 1) << testing::PrintToString(messages.errors);
}

// Takes the same temporary name in each instance and gives it back in FrameCleanup, not at the end
// of Execute. With two such passes queued, the second asks for the name while the first has not
// yet released it.
class SharingPass final : public engine::RenderPass {
public:
    void Execute(engine::RenderContext& context, const engine::RenderingData& data) override {
        engine::CommandBuffer& cmd = context.GetCommandBuffer("sharing");
        engine::RenderTextureDescriptor descriptor = data.cameraData.cameraTargetDescriptor;
        descriptor.depthBufferBits = 0;
        cmd.GetTemporaryRT("_TemporaryColorTexture", descriptor, engine::FilterMode::Point);
        cmd.Blit(engine::RenderTargetIdentifier::CameraTarget(),
                 engine::RenderTargetIdentifier::Named("_TemporaryColorTexture"));
        cmd.Blit(engine::RenderTargetIdentifier::Named("_TemporaryColorTexture"),
                 engine::RenderTargetIdentifier::CameraTarget());
        context.ExecuteCommandBuffer(cmd);
        context.ReleaseCommandBuffer(cmd);
    }
    void FrameCleanup(engine::CommandBuffer& buffer) override {
        buffer.ReleaseTemporaryRT("_TemporaryColorTexture");
    }
};

class SharingFeature final : public engine::RendererFeature {
public:
    void Create() override {}
    void AddRenderPasses(engine::CameraRenderer& cameraRenderer, const engine::RenderingData& data) override {
        (void)data;
        cameraRenderer.EnqueuePass(first);
        cameraRenderer.EnqueuePass(second);
    }
    // Both passes are plain members, so they live exactly as long as the feature that queues them.
    SharingPass first;
    SharingPass second;
};

TEST_F(Scene, PassesSharingATemporaryNameDoNotPileUpTextures) {
    // Both full-screen effects of the game go through "_TemporaryColorTexture" in the same frame.
    CameraAt("Camera", {0, 0, 0});
    Add("Effects", {}).AddComponent<SharingFeature>();
    for (int frame = 0; frame < 5; ++frame) {
        renderer.Render(world);
    }
    // Five frames let the set of temporary textures settle before it is measured. The twenty that
    // follow must not add to it, as a texture lost in each frame would.
    const int kept = renderer.GetStats().temporaryTextures;
    for (int frame = 0; frame < 20; ++frame) {
        renderer.Render(world);
    }
    // Two passes with two blits each.
    EXPECT_EQ(renderer.GetStats().blits, 4);
    // At most one texture for each of the two passes, even though they use one name.
    EXPECT_LE(kept, 2);
    EXPECT_EQ(renderer.GetStats().temporaryTextures, kept);
}

TEST_F(Scene, TheOutlineAppendsItsTwoMaterialsWhileActive) {
    auto& screen = Box("Screen", {0, 0, 5}, {"Wall", "Unlit"});
    auto& outline = screen.GetNode().AddComponent<engine::Outline>();
    // Reads the list afresh at each call, so the same lambda shows the state after each step. An
    // empty slot is written as (none) instead of being dereferenced.
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& m : screen.GetMaterials()) {
            out.push_back(m ? m->GetName() : "(none)");
        }
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Wall", "Unlit", "OutlineMask (Instance)",
                                                 "OutlineFill (Instance)"}));
    outline.SetEnabled(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"Wall", "Unlit"}));
    outline.SetEnabled(true);

    // A screen swapping its picture: drop the outline's two, replace the last, write back, toggle the
    // outline.
    auto list = screen.GetMaterials();
    // Four entries shrink to Wall and Unlit, so the last one, replaced next, is Unlit and not an
    // outline material.
    list.resize(list.size() - 2);
    list.back() = renderer.GetResources().GetMaterial("Floor", {"a test", ""});
    screen.SetMaterials(list);
    // At this point the outline is still enabled but its materials are no longer in the list.
    // Switching it off must cope with finding nothing to remove, and switching it on must append
    // the pair just once.
    outline.SetEnabled(false);
    outline.SetEnabled(true);
    EXPECT_EQ(names(), (std::vector<std::string>{"Wall", "Floor", "OutlineMask (Instance)",
                                                 "OutlineFill (Instance)"}));

    outline.SetOutlineWidth(5.0F);
    EXPECT_TRUE(outline.NeedsRefresh());
    // The new width only marks the outline for refresh; it reaches the fill material when the
    // world runs a frame, even one of zero length.
    world.RunFrame(0);
    EXPECT_FLOAT_EQ(outline.GetFillMaterial()->GetFloat("_OutlineWidth"), 5.0F);
    EXPECT_FALSE(outline.NeedsRefresh());
}

TEST_F(Scene, ARendererOwnMaterialLeavesTheSharedOneAlone) {
    auto& wall = Box("WhiteNoiseWall", {0, 0, 5}, {"WhiteNoise"});
    auto& other = Box("OtherWall", {1, 0, 5}, {"WhiteNoise"});
    // The first GetMaterial gives this renderer its own copy. Later calls return that same copy,
    // and GetSharedMaterial returns it too, while the other wall stays on the common material with
    // its amount of 1.
    auto own = wall.GetMaterial();
    ASSERT_NE(own, nullptr);
    own->SetFloat("_Amount", 0.3F);
    EXPECT_EQ(wall.GetMaterial(), own);
    EXPECT_EQ(wall.GetSharedMaterial(), own);
    EXPECT_FLOAT_EQ(other.GetSharedMaterial()->GetFloat("_Amount"), 1.0F);
    EXPECT_NE(other.GetSharedMaterial(), own);
}

TEST_F(Scene, AnUnknownLightTypeIsAContentError) {
    engine::Node& lamp = Add("Lamp", {});
    // The node is switched off before the light is added, so the type can still be set. The check
    // comes with activation, which is therefore the call expected to throw.
    lamp.SetActive(false);
    auto& light = lamp.AddComponent<engine::Light>();
    light.lightType = "Strobe";
    EXPECT_THROW(lamp.SetActive(true), engine::ContentError);
}

TEST_F(Scene, ParticlesFollowRateBurstLifetimeAndLimit) {
    auto& effect = Add("Sparks", {0, 1, 0}).AddComponent<engine::ParticleEffect>();
    effect.rate = 10.0F;
    effect.lifetime = 0.55F;
    effect.burst = 3;
    effect.Play();
    // The burst is there straight after Play, before any time has been simulated.
    EXPECT_EQ(effect.GetParticleCount(), 3);
    for (int i = 0; i < 10; ++i) {
        effect.Simulate(0.1F);
    }
    // One a step, each living five and a half steps.
    EXPECT_NEAR(effect.GetParticleCount(), 5, 1);
    effect.Stop();
    // Six steps make 0.6 seconds, longer than the lifetime of 0.55, so even a particle born just
    // before Stop is gone.
    for (int i = 0; i < 6; ++i) {
        effect.Simulate(0.1F);
    }
    EXPECT_EQ(effect.GetParticleCount(), 0);
    EXPECT_FALSE(effect.IsAlive());

    effect.maxParticles = 20;
    effect.burst = 500;
    effect.loop = false;
    effect.duration = 0.3F;
    effect.Play();
    // The limit cuts the burst of 500 down to 20.
    EXPECT_EQ(effect.GetParticleCount(), 20);
    for (int i = 0; i < 4; ++i) {
        effect.Simulate(0.1F);
    }
    // Four steps make 0.4 seconds, past the duration of 0.3, and without looping the effect ends
    // by itself. Its particles may live on for a while, so only IsPlaying is checked.
    EXPECT_FALSE(effect.IsPlaying());
}

// Dust: motes born all over a box along the node's axes (not at its point), fading in as they start.
TEST_F(Scene, ParticlesOfABoxAreBornAllOverItAndFadeIn) {
    engine::Node& node = Add("Dust", {0, 1, 0});
    node.SetLocalRotation(glm::quat(glm::radians(glm::vec3(0, 90, 0))));
    auto& dust = node.AddComponent<engine::ParticleEffect>();
    dust.emitBox = {4.0F, 0.2F, 0.2F};  // long across the node: along the world's z once turned
    // Without speed the motes stay where they were born, so their positions measure the box and
    // nothing else.
    dust.speed = 0.0F;
    dust.burst = 200;
    // The limit equals the burst, so no younger mote can join later. That keeps the count at 200
    // and the age of all of them at half a second.
    dust.maxParticles = 200;
    dust.lifetime = 10.0F;
    dust.fadeIn = 1.0F;
    // Start and end alpha are equal, so only the fade-in can change it: 0.5 of 1 second gives half
    // of 0.6, the 0.3 expected below.
    dust.startColor = {1, 1, 1, 0.6F};
    dust.endColor = {1, 1, 1, 0.6F};
    dust.Play();
    dust.Simulate(0.5F);

    engine::DrawList draws;
    dust.CollectDraws(engine::ViewInfo{}, glm::mat4(1.0F), draws);
    ASSERT_EQ(draws.GetRequests().size(), 1U);
    const std::vector<engine::Vertex>& vertices = draws.GetRequests()[0].mesh->GetVertices();
    ASSERT_EQ(vertices.size(), 200U * 4U);
    // The bounds start inside out, so the first centre replaces both.
    glm::vec3 low(1e9F);
    glm::vec3 high(-1e9F);
    // Each mote is a quad of four vertices. Averaging the corners gives its centre and keeps the
    // size of the quad out of the bounds.
    for (std::size_t i = 0; i < vertices.size(); i += 4) {
        const glm::vec3 centre = (vertices[i].position + vertices[i + 1].position + vertices[i + 2].position +
                                  vertices[i + 3].position) /
                                 4.0F;
        low = glm::min(low, centre);
        high = glm::max(high, centre);
        // Half way through its fade-in.
        EXPECT_NEAR(vertices[i].color.a, 0.3F, 1e-4F);
    }
    EXPECT_GT(high.z - low.z, 3.5F) << "spread along the box";
    // The box is 4 long around the node, so it reaches 2 to either side along z; the small margin
    // is for rounding.
    EXPECT_LE(high.z, 2.0F + 1e-4F);
    EXPECT_GE(low.z, -2.0F - 1e-4F);
    EXPECT_LT(high.x - low.x, 0.21F);
    EXPECT_NEAR((high.y + low.y) / 2.0F, 1.0F, 0.05F);
    EXPECT_LT(high.y - low.y, 0.21F);
}

TEST_F(Scene, APrewarmedEffectStartsAsIfItHadBeenPlayingALifetime) {
    auto& dust = Add("Dust", {0, 1, 0}).AddComponent<engine::ParticleEffect>();
    dust.rate = 4.0F;
    dust.lifetime = 2.0F;
    dust.prewarm = true;
    dust.Play();
    // Four a second, each living two seconds, make about eight, present right after Play without a
    // single Simulate.
    EXPECT_NEAR(dust.GetParticleCount(), 8, 1);
    // Steady from the first frame: as many die as are born.
    for (int i = 0; i < 10; ++i) {
        dust.Simulate(0.1F);
    }
    EXPECT_NEAR(dust.GetParticleCount(), 8, 1);
}

TEST_F(Scene, WorldTextGrowsWithItsTextAndSize) {
    auto& label = Add("Label", {0, 0, 3}).AddComponent<engine::TextMesh>();
    label.SetText("7");
    const glm::vec2 one = label.GetRenderedSize();
    label.SetText("777");
    const glm::vec2 three = label.GetRenderedSize();
    // The size is changed through the field alone, with no new SetText, and the next measurement
    // must already follow it.
    label.fontSize *= 2.0F;
    const glm::vec2 doubled = label.GetRenderedSize();
    EXPECT_GT(one.x, 0.0F);
    EXPECT_NEAR(three.x, one.x * 3.0F, one.x * 0.2F);
    EXPECT_NEAR(doubled.x, three.x * 2.0F, 1e-4F);
    // The font size has been doubled by now, so half of it is the size the single digit was
    // measured at.
    EXPECT_NEAR(one.y, label.fontSize / 2.0F, label.fontSize * 0.15F);
}

}  // namespace
