// The blit pass's decisions: which path a frame takes, what it allocates and releases, and the pass-index
// clamp of its feature. Recorded, so no display is needed.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/content/ContentError.h"
#include "engine/render/Shader.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/rendering/BlitRendererFeature.h"
#include "tests/render/BlitPassTestSupport.h"

namespace {

using blit_test::Camera;
using blit_test::Describe;
using blit_test::Effect;
using blit_test::MaterialWithPasses;
using blit_test::OnePass;
using blit_test::RecordingContext;
using engine::CommandBuffer;
using game::Target;

// Drives the blit pass with a made-up camera and compares the commands it records, turned into one
// text line each, with the lines a case expects. Two parameterised suites feed rows of source and
// destination through Execute and then FrameCleanup, first with a plain material and then with an
// effect at strength 0. The later fixture builds the feature on a node in a world, where
// activating the node creates the pass. Pass and feature settings are shared by reference, so
// edits made after creation reach the pass, and several tests depend on that.
struct PathCase {
    const char* name;
    Target src;
    // Null keeps the default id in the settings. With a TextureID source that shows up as
    // _CameraColorTexture, and with a TextureID destination as _BlitPassTexture.
    const char* srcId;
    Target dst;
    const char* dstId;
    // Compared as a whole list, so a changed order fails as surely as a missing command: a texture
    // has to be got before a blit writes to it.
    std::vector<std::string> execute;
    std::vector<std::string> cleanup;
};

class BlitPaths : public testing::TestWithParam<PathCase> {};

TEST_P(BlitPaths, ExecuteAndCleanupTakeThePathTheTargetsCallFor) {
    const PathCase& c = GetParam();
    // Owns the settings, the pass and the Monitor texture. The pass refers to those settings, so
    // this object must outlive the reference taken from it below.
    OnePass setUp(MaterialWithPasses(1), c.src, c.srcId, c.dst, c.dstId);
    game::BlitPass& pass = setUp.Make(engine::RenderPassEvent::AfterRenderingTransparents, "StaticNoise");

    // Copies commands and labels out when a buffer is executed, so they can still be read after
    // the pass has released that buffer.
    RecordingContext context;
    pass.Execute(context, Camera());
    EXPECT_EQ(Describe(context.commands), c.execute);
    EXPECT_EQ(context.labels, std::vector<std::string>{"StaticNoise"});
    EXPECT_EQ(context.taken, 1);
    // One release for the one buffer taken; a pass that returned early without giving it back
    // would fail here.
    EXPECT_EQ(context.released, 1);

    // FrameCleanup writes into a buffer handed to it instead of taking one from the context, so
    // its commands are read straight from here and the counts above stay at one.
    CommandBuffer cleanup;
    pass.FrameCleanup(cleanup);
    EXPECT_EQ(Describe(cleanup.GetCommands()), c.cleanup);
}

// In these rows each "get" in the execute list has its "release" in the cleanup list. A named
// source is read without being allocated, as in NamedCameraTextureToCamera; _Glow is got only
// because it is also the destination. The lambda at the end turns the name field into the test's
// name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Targets, BlitPaths,
    testing::Values(
        // The default: camera colour onto itself goes through the temporary texture, two blits.
        PathCase{"CameraToCamera",
                 Target::CameraColor,
                 nullptr,
                 Target::CameraColor,
                 nullptr,
                 {"get _TemporaryColorTexture", "blit camera > _TemporaryColorTexture with material pass 0",
                  "blit _TemporaryColorTexture > camera plain"},
                 {"release _TemporaryColorTexture"}},
        PathCase{"CameraToNamed",
                 Target::CameraColor,
                 nullptr,
                 Target::TextureID,
                 nullptr,
                 {"get _BlitPassTexture", "blit camera > _BlitPassTexture with material pass 0"},
                 {"release _BlitPassTexture"}},
        // The camera colour named as a texture is not "both camera colour": one blit.
        PathCase{"NamedCameraTextureToCamera",
                 Target::TextureID,
                 nullptr,
                 Target::CameraColor,
                 nullptr,
                 {"blit _CameraColorTexture > camera with material pass 0"},
                 {}},
        PathCase{"NamedOntoItself",
                 Target::TextureID,
                 "_Glow",
                 Target::TextureID,
                 "_Glow",
                 {"get _Glow", "get _TemporaryColorTexture",
                  "blit _Glow > _TemporaryColorTexture with material pass 0",
                  "blit _TemporaryColorTexture > _Glow plain"},
                 {"release _Glow", "release _TemporaryColorTexture"}},
        PathCase{"ObjectToCamera",
                 Target::RenderTextureObject,
                 nullptr,
                 Target::CameraColor,
                 nullptr,
                 {"blit object:Monitor > camera with material pass 0"},
                 {}},
        PathCase{"ObjectOntoItself",
                 Target::RenderTextureObject,
                 nullptr,
                 Target::RenderTextureObject,
                 nullptr,
                 {"get _TemporaryColorTexture",
                  "blit object:Monitor > _TemporaryColorTexture with material pass 0",
                  "blit _TemporaryColorTexture > object:Monitor plain"},
                 {"release _TemporaryColorTexture"}},
        // Reading nothing, the material blends straight over the camera's picture: one draw, no texture.
        PathCase{"NothingOverCamera",
                 Target::None,
                 nullptr,
                 Target::CameraColor,
                 nullptr,
                 {"blit none > camera with material pass 0"},
                 {}}),
    [](const testing::TestParamInfo<PathCase>& param) { return std::string(param.param.name); });

TEST(BlitPass, TemporaryTexturesTakeTheCameraDescriptorWithoutDepthAndTheFormatWhenAsked) {
    game::BlitSettings settings;
    settings.dstType = Target::TextureID;
    settings.overrideGraphicsFormat = true;
    settings.graphicsFormat = engine::GraphicsFormat::R16G16B16A16_SFloat;
    settings.setInverseViewMatrix = true;
    // No material is set, so the expected blit is plain. The pass keeps referring to the local
    // settings, which therefore have to stay alive until the last Execute.
    game::BlitPass pass(engine::RenderPassEvent::AfterRenderingOpaques, settings, "Glow");
    pass.filterMode = engine::FilterMode::Bilinear;
    RecordingContext context;
    pass.Execute(context, Camera());

    // An assertion that stops the test, since the lines after it index the commands and std::get
    // throws if the command there is of another kind.
    ASSERT_EQ(Describe(context.commands),
              (std::vector<std::string>{"matrix _InverseView", "get _BlitPassTexture",
                                        "blit camera > _BlitPassTexture plain"}));
    const auto& matrix = std::get<CommandBuffer::SetGlobalMatrixCommand>(context.commands[0]);
    // Camera() builds the same values at each call, here a translation by (1, 2, 3), so a fresh
    // one can serve as the expected value.
    EXPECT_EQ(matrix.value, Camera().cameraData.cameraToWorld);
    const auto& get = std::get<CommandBuffer::GetTemporaryCommand>(context.commands[1]);
    EXPECT_EQ(get.descriptor.width, 640);
    EXPECT_EQ(get.descriptor.height, 360);
    // The camera's descriptor has 24 depth bits; width and height carry over from it but the depth
    // must be dropped to 0.
    EXPECT_EQ(get.descriptor.depthBufferBits, 0);
    EXPECT_EQ(get.descriptor.format, engine::GraphicsFormat::R16G16B16A16_SFloat);
    EXPECT_EQ(get.filter, engine::FilterMode::Bilinear);

    // Changes the settings under the existing pass. The 16-bit float format is still stored but
    // must now be ignored, leaving the camera's own R8G8B8A8_UNorm. The matrix is still published
    // first, so the texture request stays at index 1.
    settings.overrideGraphicsFormat = false;
    RecordingContext again;
    pass.Execute(again, Camera());
    EXPECT_EQ(std::get<CommandBuffer::GetTemporaryCommand>(again.commands[1]).descriptor.format,
              engine::GraphicsFormat::R8G8B8A8_UNorm);
}

struct PassThroughCase {
    const char* name;
    Target src;
    const char* srcId;
    Target dst;
    const char* dstId;
    // Turns on publishing of the view matrix, which gives the pass something to record even when
    // its blit is left out.
    bool inverseView;
    std::vector<std::string> execute;  // nothing: the pass did not even take a command buffer
    std::vector<std::string> cleanup;
};

class PassThroughPaths : public testing::TestWithParam<PassThroughCase> {};

// At strength 0 the effect costs nothing where it would write its picture back over its source, and
// is a plain copy where the picture moves to another image.
TEST_P(PassThroughPaths, AnEffectAtZeroIsLeftOutOrCopied) {
    const PassThroughCase& c = GetParam();
    // The shader of this material declares that "_Amount" at 0 leaves the picture unchanged, which
    // is what lets the pass drop the draw or replace it with a plain copy.
    OnePass setUp(Effect(0.0F), c.src, c.srcId, c.dst, c.dstId);
    setUp.settings.setInverseViewMatrix = c.inverseView;
    game::BlitPass& pass = setUp.Make(engine::RenderPassEvent::BeforeRenderingPostProcessing, "Effect");

    // The same pass runs two frames in a row, so anything the first frame left behind, such as a
    // texture still marked for release, would show in the second.
    for (int frame = 0; frame < 2; ++frame) {
        RecordingContext context;
        pass.Execute(context, Camera());
        EXPECT_EQ(Describe(context.commands), c.execute) << "frame " << frame;
        // An empty list means more than an empty buffer: none may be taken at all. A row with even
        // one command, such as the matrix alone, expects exactly one.
        EXPECT_EQ(context.taken, c.execute.empty() ? 0 : 1);
        EXPECT_EQ(context.released, context.taken);
        CommandBuffer cleanup;
        pass.FrameCleanup(cleanup);
        // Cleanup has to follow what the frame did. Camera onto itself releases
        // _TemporaryColorTexture on the usual path, but here that texture was never got, so
        // nothing may be released.
        EXPECT_EQ(Describe(cleanup.GetCommands()), c.cleanup) << "frame " << frame;
    }

    // Back at strength: the usual path, the material drawn.
    setUp.settings.blitMaterial->SetFloat("_Amount", 0.5F);
    // Executes the same pass a third time without making it again, so the skip must be decided
    // anew at each frame from the material's current value.
    RecordingContext context;
    pass.Execute(context, Camera());
    const auto lines = Describe(context.commands);
    // Searches all lines because the material's blit is not always last: in NamedOntoItself a
    // plain copy back to _Glow follows it. An empty list fails too.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.ends_with("with material pass 0");
    })) << testing::PrintToString(lines);
}

// Compare with the table above: object onto itself shrinks from two blits and a temporary texture
// to nothing, while camera to named keeps its texture and blit and only loses the material, since
// the destination must still receive the picture.
INSTANTIATE_TEST_SUITE_P(
    Targets, PassThroughPaths,
    testing::Values(
        PassThroughCase{
            "CameraToCamera", Target::CameraColor, nullptr, Target::CameraColor, nullptr, false, {}, {}},
        PassThroughCase{"ObjectOntoItself",
                        Target::RenderTextureObject,
                        nullptr,
                        Target::RenderTextureObject,
                        nullptr,
                        false,
                        {},
                        {}},
        // The camera's matrix is still published for whoever reads it.
        PassThroughCase{"CameraToCameraPublishingTheView",
                        Target::CameraColor,
                        nullptr,
                        Target::CameraColor,
                        nullptr,
                        true,
                        {"matrix _InverseView"},
                        {}},
        PassThroughCase{"CameraToNamed",
                        Target::CameraColor,
                        nullptr,
                        Target::TextureID,
                        nullptr,
                        false,
                        {"get _BlitPassTexture", "blit camera > _BlitPassTexture plain"},
                        {"release _BlitPassTexture"}},
        PassThroughCase{"ObjectToCamera",
                        Target::RenderTextureObject,
                        nullptr,
                        Target::CameraColor,
                        nullptr,
                        false,
                        {"blit object:Monitor > camera plain"},
                        {}},
        // A named image is still allocated, as later passes may read it.
        PassThroughCase{
            "NamedOntoItself",
            Target::TextureID,
            "_Glow",
            Target::TextureID,
            "_Glow",
            false,
            {"get _Glow", "get _TemporaryColorTexture", "blit _Glow > _TemporaryColorTexture plain",
             "blit _TemporaryColorTexture > _Glow plain"},
            {"release _Glow", "release _TemporaryColorTexture"}},
        PassThroughCase{
            "NothingOverCamera", Target::None, nullptr, Target::CameraColor, nullptr, false, {}, {}}),
    [](const testing::TestParamInfo<PassThroughCase>& param) { return std::string(param.param.name); });

class Feature : public testing::Test {
protected:
    // Returns a reference to a component held by a node of the fixture's world, valid while that
    // world lives. Repeated calls add further roots with the same name.
    game::BlitRendererFeature& Make(std::shared_ptr<engine::Material> material, int passIndex) {
        engine::Node& node = world.CreateRoot("StaticNoise");
        node.SetActive(false);  // set up before the pipeline creates it
        auto& feature = node.AddComponent<game::BlitRendererFeature>();
        // Given as text and resolved on activation; the test of the created pass expects the
        // matching RenderPassEvent value.
        feature.settings.names.event = "BeforeRenderingPostProcessing";
        feature.settings.blitMaterial = std::move(material);
        feature.settings.blitMaterialPassIndex = passIndex;
        // Creation happens inside this call, so the clamped index, the settled format and the pass
        // itself are ready when Make returns.
        node.SetActive(true);
        return feature;
    }
    engine::World world;
};

TEST_F(Feature, CreateClampsThePassIndexToTheMaterialsPasses) {
    struct Case {
        int passes;  // 0: no material
        int requested;
        int expected;
    };
    // The range runs from -1 to the last pass: with 2 passes, 5 becomes 1 and -3 becomes -1.
    // Without a material the upper bound is 1, so 3 becomes 1 while 1 stays.
    const Case cases[] = {
        {2, 5, 1}, {2, -3, -1}, {3, 2, 2}, {1, 0, 0}, {1, -1, -1}, {0, 3, 1}, {0, -7, -1}, {0, 1, 1},
    };
    for (const Case& c : cases) {
        auto& feature = Make(c.passes > 0 ? MaterialWithPasses(c.passes) : nullptr, c.requested);
        // Reads the index back from the feature's settings, as the clamped value replaces the
        // requested one there.
        EXPECT_EQ(feature.settings.blitMaterialPassIndex, c.expected)
            << c.passes << " passes, asked for " << c.requested;
    }
}

TEST_F(Feature, CreateMakesThePassFromTheSettingsAndSettlesTheFormat) {
    auto material = MaterialWithPasses(1);
    auto& feature = Make(material, 0);
    ASSERT_NE(feature.blitPass, nullptr);
    EXPECT_EQ(feature.blitPass->renderPassEvent, engine::RenderPassEvent::BeforeRenderingPostProcessing);
    // Compares shared pointers, so the pass must hold the very same material and not an equal one.
    EXPECT_EQ(feature.blitPass->blitMaterial, material);
    EXPECT_EQ(feature.blitPass->m_ProfilerTag, "StaticNoise");
    EXPECT_EQ(feature.blitPass->m_TemporaryColorTexture.name, "_TemporaryColorTexture");
    // Make never sets a format, so this value is settled during creation.
    EXPECT_EQ(feature.settings.graphicsFormat, engine::GraphicsFormat::R8G8B8A8_UNorm);
    // The pass reads the feature's settings, not a copy.
    EXPECT_EQ(&feature.blitPass->settings, &feature.settings);
}

TEST_F(Feature, AddRenderPassesQueuesThePassAndAsksForNormalsWhenTheSettingsDo) {
    auto& feature = Make(MaterialWithPasses(1), 0);
    // A renderer of its own for each call keeps the queue counts separate.
    engine::CameraRenderer plain;
    feature.AddRenderPasses(plain, Camera());
    ASSERT_EQ(plain.GetQueuedPasses().size(), 1U);
    // The queue holds a plain pointer to the pass; the feature remains its owner.
    EXPECT_EQ(plain.GetQueuedPasses()[0], feature.blitPass.get());
    EXPECT_EQ(feature.blitPass->GetInput(), engine::PassInput::None);

    // Switched on after creation: the next AddRenderPasses must pick it up with the same pass
    // object.
    feature.settings.requireDepthNormals = true;
    engine::CameraRenderer withNormals;
    feature.AddRenderPasses(withNormals, Camera());
    EXPECT_EQ(feature.blitPass->GetInput(), engine::PassInput::Normal);
}

TEST_F(Feature, AScreenOnlyPassLeavesOutTheCamerasThatDrawIntoTextures) {
    auto& feature = Make(MaterialWithPasses(1), 0);
    feature.settings.screenOnly = true;
    engine::CameraRenderer screen;
    feature.AddRenderPasses(screen, Camera());
    EXPECT_EQ(screen.GetQueuedPasses().size(), 1U);
    // The same camera apart from the offscreen flag, so the flag alone accounts for the different
    // outcome. One feature serves both cameras, which means the choice is made per call.
    engine::RenderingData monitor = Camera();
    monitor.cameraData.isOffscreen = true;
    engine::CameraRenderer offscreen;
    feature.AddRenderPasses(offscreen, monitor);
    EXPECT_TRUE(offscreen.GetQueuedPasses().empty());
}

TEST_F(Feature, UnknownNamesInTheSettingsAreContentErrors) {
    // Nothing is a source, never a destination.
    for (const char* destination : {"Screen", "None"}) {
        engine::Node& node = world.CreateRoot("Broken");
        node.SetActive(false);
        auto& feature = node.AddComponent<game::BlitRendererFeature>();
        // Only the name is stored here; it is checked when the node becomes active, so the
        // exception is expected from SetActive and not from this assignment. "None" is refused for
        // its role as a destination, "Screen" because no target has that name.
        feature.settings.names.dstType = destination;
        EXPECT_THROW(node.SetActive(true), engine::ContentError) << destination;
    }
}

}  // namespace
