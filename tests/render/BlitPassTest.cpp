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
#include "tests/support/AllocationCounter.h"

namespace {

using engine::CommandBuffer;
using engine::RenderTargetIdentifier;
using game::Target;

// Keeps what the pass executes.
class RecordingContext final : public engine::RenderContext {
public:
    engine::CommandBuffer& GetCommandBuffer(std::string_view label) override {
        buffer_.Clear();
        buffer_.SetLabel(std::string(label));
        ++taken;
        return buffer_;
    }
    void ExecuteCommandBuffer(engine::CommandBuffer& buffer) override {
        labels.push_back(buffer.GetLabel());
        commands.insert(commands.end(), buffer.GetCommands().begin(), buffer.GetCommands().end());
    }
    void ReleaseCommandBuffer(engine::CommandBuffer& buffer) override {
        (void)buffer;
        ++released;
    }

    std::vector<CommandBuffer::Command> commands;
    std::vector<std::string> labels;
    int taken = 0;
    int released = 0;

private:
    engine::CommandBuffer buffer_;
};

std::shared_ptr<engine::Material> MaterialWithPasses(int passes) {
    auto shader = std::make_shared<engine::Shader>("Test", "shaders/Test.json");
    for (int i = 0; i < passes; ++i) {
        shader->AddPass(engine::ShaderPass{});
    }
    return std::make_shared<engine::Material>(shader, "Test", "materials/Test.json");
}

engine::RenderingData Camera() {
    engine::RenderingData data;
    data.cameraData.cameraTargetDescriptor = {640, 360, engine::GraphicsFormat::R8G8B8A8_UNorm, 24};
    data.cameraData.cameraToWorld = glm::translate(glm::mat4(1.0F), glm::vec3(1, 2, 3));
    return data;
}

// A readable line per command.
std::vector<std::string> Describe(std::span<const CommandBuffer::Command> commands) {
    auto target = [](const RenderTargetIdentifier& id) -> std::string {
        switch (id.GetKind()) {
            case RenderTargetIdentifier::Kind::None:
                return "none";
            case RenderTargetIdentifier::Kind::CameraTarget:
                return "camera";
            case RenderTargetIdentifier::Kind::Named:
                return id.GetName();
            case RenderTargetIdentifier::Kind::Texture:
                return "object:" + id.GetTexture()->GetName();
        }
        return "?";
    };
    std::vector<std::string> lines;
    for (const auto& command : commands) {
        if (const auto* get = std::get_if<CommandBuffer::GetTemporaryCommand>(&command)) {
            lines.push_back("get " + get->name);
        } else if (const auto* release = std::get_if<CommandBuffer::ReleaseTemporaryCommand>(&command)) {
            lines.push_back("release " + release->name);
        } else if (const auto* blit = std::get_if<CommandBuffer::BlitCommand>(&command)) {
            lines.push_back(
                "blit " + target(blit->source) + " > " + target(blit->destination) +
                (blit->material ? " with material pass " + std::to_string(blit->pass) : " plain"));
        } else if (const auto* matrix = std::get_if<CommandBuffer::SetGlobalMatrixCommand>(&command)) {
            lines.push_back("matrix " + matrix->name);
        }
    }
    return lines;
}

struct PathCase {
    const char* name;
    Target src;
    const char* srcId;
    Target dst;
    const char* dstId;
    std::vector<std::string> execute;
    std::vector<std::string> cleanup;
};

class BlitPaths : public testing::TestWithParam<PathCase> {};

TEST_P(BlitPaths, ExecuteAndCleanupTakeThePathTheTargetsCallFor) {
    const PathCase& c = GetParam();
    auto monitor = std::make_shared<engine::RenderTexture>("Monitor", engine::RenderTextureDescriptor{});
    game::BlitSettings settings;
    settings.blitMaterial = MaterialWithPasses(1);
    settings.srcType = c.src;
    settings.dstType = c.dst;
    if (c.srcId != nullptr) {
        settings.srcTextureId = c.srcId;
    }
    if (c.dstId != nullptr) {
        settings.dstTextureId = c.dstId;
    }
    settings.srcTextureObject = monitor;
    settings.dstTextureObject = monitor;
    game::BlitPass pass(engine::RenderPassEvent::AfterRenderingTransparents, settings, "StaticNoise");
    engine::CameraRenderer cameraRenderer;
    pass.Setup(cameraRenderer);

    RecordingContext context;
    pass.Execute(context, Camera());
    EXPECT_EQ(Describe(context.commands), c.execute);
    EXPECT_EQ(context.labels, std::vector<std::string>{"StaticNoise"});
    EXPECT_EQ(context.taken, 1);
    EXPECT_EQ(context.released, 1);

    CommandBuffer cleanup;
    pass.FrameCleanup(cleanup);
    EXPECT_EQ(Describe(cleanup.GetCommands()), c.cleanup);
}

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
                 {"release _TemporaryColorTexture"}}),
    [](const testing::TestParamInfo<PathCase>& param) { return std::string(param.param.name); });

TEST(BlitPass, TemporaryTexturesTakeTheCameraDescriptorWithoutDepthAndTheFormatWhenAsked) {
    game::BlitSettings settings;
    settings.dstType = Target::TextureID;
    settings.overrideGraphicsFormat = true;
    settings.graphicsFormat = engine::GraphicsFormat::R16G16B16A16_SFloat;
    settings.setInverseViewMatrix = true;
    game::BlitPass pass(engine::RenderPassEvent::AfterRenderingOpaques, settings, "Glow");
    pass.filterMode = engine::FilterMode::Bilinear;
    RecordingContext context;
    pass.Execute(context, Camera());

    ASSERT_EQ(Describe(context.commands),
              (std::vector<std::string>{"matrix _InverseView", "get _BlitPassTexture",
                                        "blit camera > _BlitPassTexture plain"}));
    const auto& matrix = std::get<CommandBuffer::SetGlobalMatrixCommand>(context.commands[0]);
    EXPECT_EQ(matrix.value, Camera().cameraData.cameraToWorld);
    const auto& get = std::get<CommandBuffer::GetTemporaryCommand>(context.commands[1]);
    EXPECT_EQ(get.descriptor.width, 640);
    EXPECT_EQ(get.descriptor.height, 360);
    EXPECT_EQ(get.descriptor.depthBufferBits, 0);
    EXPECT_EQ(get.descriptor.format, engine::GraphicsFormat::R16G16B16A16_SFloat);
    EXPECT_EQ(get.filter, engine::FilterMode::Bilinear);

    settings.overrideGraphicsFormat = false;
    RecordingContext again;
    pass.Execute(again, Camera());
    EXPECT_EQ(std::get<CommandBuffer::GetTemporaryCommand>(again.commands[1]).descriptor.format,
              engine::GraphicsFormat::R8G8B8A8_UNorm);
}

// A full-screen effect whose strength "_Amount" leaves the picture unchanged at 0.
std::shared_ptr<engine::Material> Effect(float amount) {
    auto shader = std::make_shared<engine::Shader>("Effect", "shaders/Effect.json");
    shader->AddProperty({"_Amount", engine::PropertyType::Float});
    shader->AddPassThroughWhenZero("_Amount");
    shader->AddPass(engine::ShaderPass{});
    auto material = std::make_shared<engine::Material>(shader, "Effect", "materials/Effect.json");
    material->SetFloat("_Amount", amount);
    return material;
}

struct PassThroughCase {
    const char* name;
    Target src;
    const char* srcId;
    Target dst;
    const char* dstId;
    bool inverseView;
    std::vector<std::string> execute;  // nothing: the pass did not even take a command buffer
    std::vector<std::string> cleanup;
};

class PassThroughPaths : public testing::TestWithParam<PassThroughCase> {};

// At strength 0 the effect costs nothing where it would write its picture back over its source, and
// is a plain copy where the picture moves to another image.
TEST_P(PassThroughPaths, AnEffectAtZeroIsLeftOutOrCopied) {
    const PassThroughCase& c = GetParam();
    auto monitor = std::make_shared<engine::RenderTexture>("Monitor", engine::RenderTextureDescriptor{});
    game::BlitSettings settings;
    settings.blitMaterial = Effect(0.0F);
    settings.srcType = c.src;
    settings.dstType = c.dst;
    if (c.srcId != nullptr) {
        settings.srcTextureId = c.srcId;
    }
    if (c.dstId != nullptr) {
        settings.dstTextureId = c.dstId;
    }
    settings.srcTextureObject = monitor;
    settings.dstTextureObject = monitor;
    settings.setInverseViewMatrix = c.inverseView;
    game::BlitPass pass(engine::RenderPassEvent::BeforeRenderingPostProcessing, settings, "Effect");
    engine::CameraRenderer cameraRenderer;
    pass.Setup(cameraRenderer);

    for (int frame = 0; frame < 2; ++frame) {
        RecordingContext context;
        pass.Execute(context, Camera());
        EXPECT_EQ(Describe(context.commands), c.execute) << "frame " << frame;
        EXPECT_EQ(context.taken, c.execute.empty() ? 0 : 1);
        EXPECT_EQ(context.released, context.taken);
        CommandBuffer cleanup;
        pass.FrameCleanup(cleanup);
        EXPECT_EQ(Describe(cleanup.GetCommands()), c.cleanup) << "frame " << frame;
    }

    // Back at strength: the usual path, the material drawn.
    settings.blitMaterial->SetFloat("_Amount", 0.5F);
    RecordingContext context;
    pass.Execute(context, Camera());
    const auto lines = Describe(context.commands);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.ends_with("with material pass 0");
    })) << testing::PrintToString(lines);
}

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
            {"release _Glow", "release _TemporaryColorTexture"}}),
    [](const testing::TestParamInfo<PassThroughCase>& param) { return std::string(param.param.name); });

// One pass of a camera's frame as the renderer queues it.
struct QueuedBlit {
    const char* tag;
    float amount;
    engine::RenderPassEvent event = engine::RenderPassEvent::BeforeRenderingPostProcessing;
    Target dst = Target::CameraColor;
};

struct HandOverCase {
    const char* name;
    std::vector<QueuedBlit> passes;
    std::vector<std::string> execute;  // "<tag>: <command>" in the order the passes run
    std::vector<std::string> cleanup;
};

class HandOver : public testing::TestWithParam<HandOverCase> {};

// Passes of one event over the camera colour hand their picture on through the temporary texture instead
// of each copying it back; anything else between them keeps the separate path.
TEST_P(HandOver, BlitPassesOfOneEventShareTheTemporaryTexture) {
    const HandOverCase& c = GetParam();
    std::vector<std::unique_ptr<game::BlitSettings>> settings;
    std::vector<std::unique_ptr<game::BlitPass>> passes;
    engine::CameraRenderer cameraRenderer;
    for (const QueuedBlit& queued : c.passes) {
        auto& made = *settings.emplace_back(std::make_unique<game::BlitSettings>());
        made.blitMaterial = Effect(queued.amount);
        made.dstType = queued.dst;
        made.Event = queued.event;
        auto& pass = *passes.emplace_back(std::make_unique<game::BlitPass>(queued.event, made, queued.tag));
        pass.Setup(cameraRenderer);
        cameraRenderer.EnqueuePass(pass);
    }
    // Run order: by event, queue order within one (the renderer's order).
    std::vector<game::BlitPass*> order;
    order.reserve(passes.size());
    for (const auto& pass : passes) {
        order.push_back(pass.get());
    }
    std::stable_sort(order.begin(), order.end(), [](const game::BlitPass* a, const game::BlitPass* b) {
        return a->renderPassEvent < b->renderPassEvent;
    });
    for (int frame = 0; frame < 2; ++frame) {
        std::vector<std::string> executed;
        std::vector<std::string> cleaned;
        for (game::BlitPass* pass : order) {
            RecordingContext context;
            pass->Execute(context, Camera());
            for (const std::string& line : Describe(context.commands)) {
                executed.push_back(pass->m_ProfilerTag + ": " + line);
            }
        }
        for (game::BlitPass* pass : order) {
            CommandBuffer cleanup;
            pass->FrameCleanup(cleanup);
            for (const std::string& line : Describe(cleanup.GetCommands())) {
                cleaned.push_back(pass->m_ProfilerTag + ": " + line);
            }
        }
        EXPECT_EQ(executed, c.execute) << "frame " << frame;
        EXPECT_EQ(cleaned, c.cleanup) << "frame " << frame;
    }
}

using engine::RenderPassEvent;

INSTANTIATE_TEST_SUITE_P(
    Passes, HandOver,
    testing::Values(
        HandOverCase{"BothOn",
                     {{"Noise", 0.1F}, {"Aberration", 0.01F}},
                     {"Noise: get _TemporaryColorTexture",
                      "Noise: blit camera > _TemporaryColorTexture with material pass 0",
                      "Aberration: blit _TemporaryColorTexture > camera with material pass 0"},
                     {"Noise: release _TemporaryColorTexture"}},
        HandOverCase{"TheSecondAtZero",
                     {{"Noise", 0.1F}, {"Aberration", 0.0F}},
                     {"Noise: get _TemporaryColorTexture",
                      "Noise: blit camera > _TemporaryColorTexture with material pass 0",
                      "Noise: blit _TemporaryColorTexture > camera plain"},
                     {"Noise: release _TemporaryColorTexture"}},
        HandOverCase{"TheFirstAtZero",
                     {{"Noise", 0.0F}, {"Aberration", 0.01F}},
                     {"Aberration: get _TemporaryColorTexture",
                      "Aberration: blit camera > _TemporaryColorTexture with material pass 0",
                      "Aberration: blit _TemporaryColorTexture > camera plain"},
                     {"Aberration: release _TemporaryColorTexture"}},
        HandOverCase{"BothAtZero", {{"Noise", 0.0F}, {"Aberration", 0.0F}}, {}, {}},
        // Another event may have drawing between the two: each goes its own way.
        HandOverCase{
            "DifferentEvents",
            {{"Noise", 0.1F, RenderPassEvent::AfterRenderingOpaques}, {"Aberration", 0.01F}},
            {"Noise: get _TemporaryColorTexture",
             "Noise: blit camera > _TemporaryColorTexture with material pass 0",
             "Noise: blit _TemporaryColorTexture > camera plain", "Aberration: get _TemporaryColorTexture",
             "Aberration: blit camera > _TemporaryColorTexture with material pass 0",
             "Aberration: blit _TemporaryColorTexture > camera plain"},
            {"Noise: release _TemporaryColorTexture", "Aberration: release _TemporaryColorTexture"}},
        // The next pass writes elsewhere: the camera colour must hold the picture when it reads it.
        HandOverCase{"TheNextWritesANamedTexture",
                     {{"Noise", 0.1F},
                      {"Glow", 0.01F, RenderPassEvent::BeforeRenderingPostProcessing, Target::TextureID}},
                     {"Noise: get _TemporaryColorTexture",
                      "Noise: blit camera > _TemporaryColorTexture with material pass 0",
                      "Noise: blit _TemporaryColorTexture > camera plain", "Glow: get _BlitPassTexture",
                      "Glow: blit camera > _BlitPassTexture with material pass 0"},
                     {"Noise: release _TemporaryColorTexture", "Glow: release _BlitPassTexture"}},
        // The run order counts, not the queue order: the later-queued pass of the earlier event goes first.
        HandOverCase{
            "QueuedOutOfOrder",
            {{"Aberration", 0.01F, RenderPassEvent::AfterRendering},
             {"Noise", 0.1F, RenderPassEvent::AfterRenderingOpaques}},
            {"Noise: get _TemporaryColorTexture",
             "Noise: blit camera > _TemporaryColorTexture with material pass 0",
             "Noise: blit _TemporaryColorTexture > camera plain", "Aberration: get _TemporaryColorTexture",
             "Aberration: blit camera > _TemporaryColorTexture with material pass 0",
             "Aberration: blit _TemporaryColorTexture > camera plain"},
            {"Noise: release _TemporaryColorTexture", "Aberration: release _TemporaryColorTexture"}},
        // A pass that took a picture over draws it into the camera colour and hands nothing on.
        HandOverCase{"ThreeInARow",
                     {{"Noise", 0.1F}, {"Aberration", 0.01F}, {"Vignette", 0.3F}},
                     {"Noise: get _TemporaryColorTexture",
                      "Noise: blit camera > _TemporaryColorTexture with material pass 0",
                      "Aberration: blit _TemporaryColorTexture > camera with material pass 0",
                      "Vignette: get _TemporaryColorTexture",
                      "Vignette: blit camera > _TemporaryColorTexture with material pass 0",
                      "Vignette: blit _TemporaryColorTexture > camera plain"},
                     {"Noise: release _TemporaryColorTexture", "Vignette: release _TemporaryColorTexture"}}),
    [](const testing::TestParamInfo<HandOverCase>& param) { return std::string(param.param.name); });

// Lends one command buffer and carries nothing out: what a steady frame of the renderer costs the pass.
class ReusingContext final : public engine::RenderContext {
public:
    engine::CommandBuffer& GetCommandBuffer(std::string_view label) override {
        buffer_.Clear();
        buffer_.SetLabel(label);
        return buffer_;
    }
    void ExecuteCommandBuffer(engine::CommandBuffer& buffer) override { (void)buffer; }
    void ReleaseCommandBuffer(engine::CommandBuffer& buffer) override { (void)buffer; }

private:
    engine::CommandBuffer buffer_;
};

struct SteadyCase {
    const char* name;
    Target src;
    Target dst;
    float amount;
};

class SteadyFrames : public testing::TestWithParam<SteadyCase> {};

// Resolving the targets (names longer than a short string included), recording the blits and handing
// the picture over allocate nothing once the first frames have sized the buffers.
TEST_P(SteadyFrames, ABlitPassAllocatesNothingFrameAfterFrame) {
    if (!engine::test::AllocationCounter::IsAvailable()) {
        GTEST_SKIP() << "no allocation count in this build";
    }
    const SteadyCase& c = GetParam();
    auto monitor = std::make_shared<engine::RenderTexture>("Monitor", engine::RenderTextureDescriptor{});
    game::BlitSettings first;
    first.blitMaterial = Effect(c.amount);
    first.srcType = c.src;
    first.dstType = c.dst;
    first.srcTextureId = "_AGlobalTextureWithALongName";
    first.dstTextureId = "_AnotherGlobalTextureWithALongName";
    first.srcTextureObject = monitor;
    first.dstTextureObject = monitor;
    first.setInverseViewMatrix = true;
    game::BlitSettings second;
    second.blitMaterial = Effect(0.5F);
    game::BlitPass pass(engine::RenderPassEvent::BeforeRenderingPostProcessing, first, "Effect");
    game::BlitPass next(engine::RenderPassEvent::BeforeRenderingPostProcessing, second, "Next");
    engine::CameraRenderer cameraRenderer;
    ReusingContext context;
    CommandBuffer cleanup;
    const engine::RenderingData camera = Camera();
    const auto frame = [&] {
        cameraRenderer.Reset();
        pass.Setup(cameraRenderer);
        next.Setup(cameraRenderer);
        cameraRenderer.EnqueuePass(pass);
        cameraRenderer.EnqueuePass(next);
        pass.Execute(context, camera);
        next.Execute(context, camera);
        cleanup.Clear();
        pass.FrameCleanup(cleanup);
        next.FrameCleanup(cleanup);
    };
    for (int i = 0; i < 3; ++i) {
        frame();
    }
    engine::test::AllocationCounter counter;
    counter.Start();
    for (int i = 0; i < 300; ++i) {
        frame();
    }
    EXPECT_EQ(counter.Stop(), 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SteadyFrames,
    testing::Values(SteadyCase{"CameraHandingOver", Target::CameraColor, Target::CameraColor, 0.1F},
                    SteadyCase{"CameraAtZero", Target::CameraColor, Target::CameraColor, 0.0F},
                    SteadyCase{"NamedToNamed", Target::TextureID, Target::TextureID, 0.1F},
                    SteadyCase{"NamedToCamera", Target::TextureID, Target::CameraColor, 0.1F},
                    SteadyCase{"ObjectToNamed", Target::RenderTextureObject, Target::TextureID, 0.0F}),
    [](const testing::TestParamInfo<SteadyCase>& param) { return std::string(param.param.name); });

class Feature : public testing::Test {
protected:
    game::BlitRendererFeature& Make(std::shared_ptr<engine::Material> material, int passIndex) {
        engine::Node& node = world.CreateRoot("StaticNoise");
        node.SetActive(false);  // set up before the pipeline creates it
        auto& feature = node.AddComponent<game::BlitRendererFeature>();
        feature.settings.names.event = "BeforeRenderingPostProcessing";
        feature.settings.blitMaterial = std::move(material);
        feature.settings.blitMaterialPassIndex = passIndex;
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
    const Case cases[] = {
        {2, 5, 1}, {2, -3, -1}, {3, 2, 2}, {1, 0, 0}, {1, -1, -1}, {0, 3, 1}, {0, -7, -1}, {0, 1, 1},
    };
    for (const Case& c : cases) {
        auto& feature = Make(c.passes > 0 ? MaterialWithPasses(c.passes) : nullptr, c.requested);
        EXPECT_EQ(feature.settings.blitMaterialPassIndex, c.expected)
            << c.passes << " passes, asked for " << c.requested;
    }
}

TEST_F(Feature, CreateMakesThePassFromTheSettingsAndSettlesTheFormat) {
    auto material = MaterialWithPasses(1);
    auto& feature = Make(material, 0);
    ASSERT_NE(feature.blitPass, nullptr);
    EXPECT_EQ(feature.blitPass->renderPassEvent, engine::RenderPassEvent::BeforeRenderingPostProcessing);
    EXPECT_EQ(feature.blitPass->blitMaterial, material);
    EXPECT_EQ(feature.blitPass->m_ProfilerTag, "StaticNoise");
    EXPECT_EQ(feature.blitPass->m_TemporaryColorTexture.name, "_TemporaryColorTexture");
    EXPECT_EQ(feature.settings.graphicsFormat, engine::GraphicsFormat::R8G8B8A8_UNorm);
    // The pass reads the feature's settings, not a copy.
    EXPECT_EQ(&feature.blitPass->settings, &feature.settings);
}

TEST_F(Feature, AddRenderPassesQueuesThePassAndAsksForNormalsWhenTheSettingsDo) {
    auto& feature = Make(MaterialWithPasses(1), 0);
    engine::CameraRenderer plain;
    feature.AddRenderPasses(plain, Camera());
    ASSERT_EQ(plain.GetQueuedPasses().size(), 1U);
    EXPECT_EQ(plain.GetQueuedPasses()[0], feature.blitPass.get());
    EXPECT_EQ(feature.blitPass->GetInput(), engine::PassInput::None);

    feature.settings.requireDepthNormals = true;
    engine::CameraRenderer withNormals;
    feature.AddRenderPasses(withNormals, Camera());
    EXPECT_EQ(feature.blitPass->GetInput(), engine::PassInput::Normal);
}

TEST_F(Feature, UnknownNamesInTheSettingsAreContentErrors) {
    engine::Node& node = world.CreateRoot("Broken");
    node.SetActive(false);
    auto& feature = node.AddComponent<game::BlitRendererFeature>();
    feature.settings.names.dstType = "Screen";
    EXPECT_THROW(node.SetActive(true), engine::ContentError);
}

}  // namespace
