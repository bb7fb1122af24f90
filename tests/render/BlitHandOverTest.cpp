// The blit passes of one camera's frame together: how consecutive passes hand their picture over, and
// that a steady frame of them allocates nothing. Recorded, so no display is needed.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/render/BlitPassTestSupport.h"
#include "tests/support/AllocationCounter.h"

namespace {

using blit_test::Camera;
using blit_test::Describe;
using blit_test::Effect;
using blit_test::OnePass;
using blit_test::RecordingContext;
using engine::CommandBuffer;
using game::Target;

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
    OnePass first(Effect(c.amount), c.src, "_AGlobalTextureWithALongName", c.dst,
                  "_AnotherGlobalTextureWithALongName");
    first.settings.setInverseViewMatrix = true;
    game::BlitPass& pass = first.Make(engine::RenderPassEvent::BeforeRenderingPostProcessing, "Effect");
    OnePass second(Effect(0.5F), Target::CameraColor, nullptr, Target::CameraColor, nullptr);
    game::BlitPass& next = second.Make(engine::RenderPassEvent::BeforeRenderingPostProcessing, "Next");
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

}  // namespace
