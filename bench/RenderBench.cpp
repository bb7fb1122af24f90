// Drawing the building's shell at 1280x720 through the GLES renderer (Mesa's software rasteriser under
// Xvfb on machines without a GPU): a whole frame of the menu, with and without the two full-screen
// passes, and the draw calls it takes; and a frame of play at the spawn point (the player's first view of
// the building), with the HUD and both passes as the game starts. Run under a display:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/nightshift_bench
//   --benchmark_filter='Shell|SpawnView' (SpawnViewPasses: the passes off, on at strength 0, on at strength)
// BM_RoomViewFrame: a room's fixed view with the film look off and on.
// Without a display: the renderer alone on the null device, and the overdraw of the opaque objects in
// the order the renderer draws them (--benchmark_filter='NullRendererWithout|Overdraw').
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "app/lib/Session.h"
#include "app/lib/ViewSpot.h"
#include "bench/BenchSession.h"
#include "engine/render/RenderDevice.h"
#include "game/rendering/Postprocessing.h"

namespace {

void BM_ShellFrame(benchmark::State& state) {
    app::SessionConfig config = bench::SessionConfig();
    auto window = bench::OpenWindow(state, "render bench", config);
    if (!window) {
        return;
    }
    {
        app::Session session(config);
        session.LoadFirstScene();
        session.Frame(0.02);  // the post-processing takes its materials and clears the noise
        const bool passes = state.range(0) != 0;
        if (game::Postprocessing* post = game::Postprocessing::GetInstance()) {
            post->EnableStaticNoise(passes);
            post->EnableChromaticAberration(passes);
            post->SetStaticNoiseAmount(0.05F);
        }
        bench::TimeWindowFrames(state, session, *window, 5);
        const engine::RenderStats& stats = session.GetRenderer().GetStats();
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["blits"] = stats.blits;
    }
    window.reset();
}
BENCHMARK(BM_ShellFrame)->ArgName("passes")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpawnViewFrame(benchmark::State& state) {
    app::SessionConfig config = bench::SessionConfig();
    auto window = bench::OpenWindow(state, "render bench", config);
    if (!window) {
        return;
    }
    {
        app::Session session(config);
        session.GetRenderer().SetSurfaceDetail(static_cast<int>(state.range(0)));
        session.LoadFirstScene();
        session.StartAtFirstFrame(false);
        // Past the 0.8 s transition into play: the player stands at the spawn point.
        bench::TimeWindowFrames(state, session, *window, 60);
        const engine::RenderStats& stats = session.GetRenderer().GetStats();
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["blits"] = stats.blits;
    }
    window.reset();
}
// `surfaces`: the surface quality, 0 flat colours, 1 albedo pictures, 2 with relief and gloss.
BENCHMARK(BM_SpawnViewFrame)
    ->ArgName("surfaces")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The spawn view at each shadow quality (0 off, 1 low, 2 high), surfaces high: the store's lamps cast
// shadows. Their maps are drawn in the first frames; `shadow_maps` counts those the last timed frame drew
// (none while nothing moves in the lamps' view).
void BM_SpawnViewShadows(benchmark::State& state) {
    app::SessionConfig config = bench::SessionConfig();
    auto window = bench::OpenWindow(state, "render bench", config);
    if (!window) {
        return;
    }
    {
        app::Session session(config);
        session.GetRenderer().SetShadowQuality(static_cast<int>(state.range(0)));
        session.LoadFirstScene();
        session.StartAtFirstFrame(false);
        bench::TimeWindowFrames(state, session, *window, 60);
        const engine::RenderStats& stats = session.GetRenderer().GetStats();
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["shadow_maps"] = stats.shadowMaps;
    }
    window.reset();
}
BENCHMARK(BM_SpawnViewShadows)
    ->ArgName("shadows")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first task's spawn view in play, HUD on, at 1280x720: the frame the player sees most. `passes`
// switches both full-screen passes; `amounts` 0 leaves them as play sets them at the spawn (no monster
// near: noise and aberration 0), 1 holds the noise at 0.05 and the aberration at 0.002, what they cost
// while the monster is close.
void BM_SpawnViewPasses(benchmark::State& state) {
    app::SessionConfig config = bench::SessionConfig();
    auto window = bench::OpenWindow(state, "render bench", config);
    if (!window) {
        return;
    }
    {
        app::Session session(config);
        session.GetUi().SetScreenSize({1280.0F, 720.0F});
        session.LoadFirstScene();
        session.StartAtFirstFrame(false);
        const bool passes = state.range(0) != 0;
        game::Postprocessing* post = game::Postprocessing::GetInstance();
        if (post != nullptr) {
            post->EnableStaticNoise(passes);
            post->EnableChromaticAberration(passes);
        }
        session.Frame(0.02);  // the post-processing takes its materials and clears the noise
        if (post != nullptr && state.range(1) != 0 && post->staticNoiseMaterial) {
            // The player writes the noise every step from the monster's distance; cut that write off so
            // the amount stays.
            std::shared_ptr<engine::Material> noise = std::move(post->staticNoiseMaterial);
            noise->SetFloat("_Amount", 0.05F);
            post->SetChromaticAberrationAmount(0.002F, 0.0F);
        }
        bench::TimeWindowFrames(state, session, *window, 150);  // 150: the fade-in is over
        const engine::RenderStats& stats = session.GetRenderer().GetStats();
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["blits"] = stats.blits;
    }
    window.reset();
}
BENCHMARK(BM_SpawnViewPasses)
    ->ArgNames({"passes", "amounts"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A room's fixed view (the level's Views, as tools/room-views.sh draws them) at 1280x720, HUD on, with the
// night at task 5 (the generator started, every light on): the store (its TV stand's glow and the dust
// under its lamps), the office (Mia's monitor) and the generator room (its dust). `post` is the film
// look's quality: 0 off, 1 the vignette, 2 with the grain (the default).
void BM_RoomViewFrame(benchmark::State& state) {
    static constexpr std::array<const char*, 3> kViews = {"Store", "Office", "Generator"};
    app::SessionConfig config = bench::SessionConfig();
    auto window = bench::OpenWindow(state, "render bench", config);
    if (!window) {
        return;
    }
    {
        std::filesystem::create_directories(config.prefsDir);
        std::ofstream(config.prefsDir / "prefs.json")
            << R"({"strings": {"gnxmk8u6dj4h": "0>>><<5<<2_-7_0.02_-6_0_14.999999_0>3_2.8_1.065_-11_0_0_0>)"
               R"(6_-2_0.02_8_0_340_0>7_0_0.025_12_0_10_0>"}})";
        app::Session session(config);
        session.GetUi().SetScreenSize({1280.0F, 720.0F});
        session.LoadFirstScene();
        session.StartAtFirstFrame(true);
        app::ViewSpot view(kViews[static_cast<std::size_t>(state.range(0))]);
        // Past the transition into the run, then one frame more with the player at the view.
        for (int i = 0; i < 300 && !view.IsPlaced(); ++i) {
            if (auto missing = view.BeforeFrame(session.GetWorld())) {
                state.SkipWithError(missing->c_str());
                return;
            }
            session.Frame(0.02);
        }
        if (!view.IsPlaced()) {
            state.SkipWithError("the run did not start");
            return;
        }
        if (game::Postprocessing* post = game::Postprocessing::GetInstance()) {
            post->ApplyPostQuality(static_cast<int>(state.range(1)));
        }
        bench::TimeWindowFrames(state, session, *window, 60);
        const engine::RenderStats& stats = session.GetRenderer().GetStats();
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["blits"] = stats.blits;
        std::filesystem::remove(config.prefsDir / "prefs.json");
    }
    window.reset();
}
BENCHMARK(BM_RoomViewFrame)
    ->ArgNames({"view", "post"})
    ->ArgsProduct({{0, 1, 2}, {0, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The renderer alone on the null device in a frame of walking play, without the interface's draw list
// (which the interface's own benchmarks measure): what the world's cameras, passes and objects cost a
// headless frame.
void BM_NullRendererWithoutInterface(benchmark::State& state) {
    auto session = bench::WalkingSession(100);
    session->GetRenderer().SetUiListSource({});
    for (auto _ : state) {
        state.PauseTiming();
        session->Frame(0.02);
        state.ResumeTiming();
        session->GetRenderer().Render(session->GetWorld());
    }
}
BENCHMARK(BM_NullRendererWithoutInterface)->Unit(benchmark::kMicrosecond);

// A device that draws the opaque objects of the screen into a small depth buffer of its own, in the
// order the renderer sends them, and counts the pixels each object's triangles cover that pass the
// depth test: with an early depth test, exactly the pixels the rasteriser shades. Fewer shaded pixels
// for the same picture is what drawing front to back buys, and unlike a frame time the count does not
// depend on how busy the machine is.
class OverdrawDevice final : public engine::RenderDevice {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;

    bool IsNull() const override { return false; }
    glm::ivec2 GetScreenSize() const override { return {1280, 720}; }
    void SetTarget(const engine::RenderTexture& target) override {
        toScreen_ = target.GetName() == "_CameraColorTexture";
    }
    void Clear(bool color, bool depthStencil, const glm::vec4& colorValue) override {
        (void)color;
        (void)colorValue;
        if (toScreen_ && depthStencil) {
            depth_.fill(std::numeric_limits<float>::infinity());
            shaded = 0;
        }
    }
    void PrepareShader(const engine::Shader& shader) override { (void)shader; }
    bool Draw(const engine::DeviceDraw& draw) override {
        if (draw.pass >= draw.shader->GetPassCount()) {
            return false;
        }
        const engine::ShaderPass& pass = draw.shader->GetPass(draw.pass);
        if (toScreen_ && draw.mesh != nullptr && engine::IsOpaqueQueue(draw.shader->GetQueue()) &&
            pass.depthWrite) {
            const auto model = draw.uniforms->Find("u_Model");
            const auto viewProjection = draw.uniforms->Find("u_ViewProjection");
            if (model && viewProjection) {
                Rasterise(*draw.mesh, std::get<glm::mat4>(*viewProjection) * std::get<glm::mat4>(*model),
                          pass.cull);
            }
        }
        return true;
    }
    void Present(const engine::RenderTexture& screen) override { (void)screen; }
    std::optional<engine::Image> ReadPixels(const engine::RenderTexture& target) override {
        (void)target;
        return std::nullopt;
    }

    // Pixels of the last screen frame covered by something, and shaded pixels in it.
    long Covered() const {
        return std::count_if(depth_.begin(), depth_.end(),
                             [](float d) { return d != std::numeric_limits<float>::infinity(); });
    }
    long shaded = 0;

private:
    using Polygon = std::vector<glm::vec4>;

    void Rasterise(const engine::Mesh& mesh, const glm::mat4& toClip, engine::CullMode cull) {
        const auto& vertices = mesh.GetVertices();
        const auto& indices = mesh.GetIndices();
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            Polygon polygon;
            for (std::size_t k = 0; k < 3; ++k) {
                polygon.push_back(toClip * glm::vec4(vertices[indices[i + k]].position, 1.0F));
            }
            polygon = ClipNear(polygon);
            std::vector<glm::vec3> screen;
            for (const glm::vec4& clip : polygon) {
                const glm::vec3 ndc = glm::vec3(clip) / clip.w;
                screen.emplace_back((ndc.x * 0.5F + 0.5F) * kWidth, (ndc.y * 0.5F + 0.5F) * kHeight, ndc.z);
            }
            for (std::size_t k = 1; k + 1 < screen.size(); ++k) {
                Triangle(screen[0], screen[k], screen[k + 1], cull);
            }
        }
    }
    // The part of the polygon in front of the near plane (z >= -w).
    static Polygon ClipNear(const Polygon& in) {
        Polygon out;
        for (std::size_t i = 0; i < in.size(); ++i) {
            const glm::vec4& a = in[i];
            const glm::vec4& b = in[(i + 1) % in.size()];
            const float da = a.z + a.w;
            const float db = b.z + b.w;
            if (da >= 0.0F) {
                out.push_back(a);
            }
            if ((da >= 0.0F) != (db >= 0.0F)) {
                out.push_back(a + (b - a) * (da / (da - db)));
            }
        }
        return out;
    }
    void Triangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, engine::CullMode cull) {
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        // Front faces wind clockwise on the screen (the device's glFrontFace).
        if (area == 0.0F || (cull == engine::CullMode::Back && area > 0.0F) ||
            (cull == engine::CullMode::Front && area < 0.0F)) {
            return;
        }
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(kWidth - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(kHeight - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const glm::vec2 p(static_cast<float>(x) + 0.5F, static_cast<float>(y) + 0.5F);
                const float wa = ((b.x - p.x) * (c.y - p.y) - (b.y - p.y) * (c.x - p.x)) / area;
                const float wb = ((c.x - p.x) * (a.y - p.y) - (c.y - p.y) * (a.x - p.x)) / area;
                const float wc = 1.0F - wa - wb;
                if (wa < 0.0F || wb < 0.0F || wc < 0.0F) {
                    continue;
                }
                const float z = wa * a.z + wb * b.z + wc * c.z;
                float& stored = depth_[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
                if (z <= 1.0F && z <= stored) {
                    stored = z;
                    ++shaded;
                }
            }
        }
    }

    std::array<float, static_cast<std::size_t>(kWidth* kHeight)> depth_{};
    bool toScreen_ = false;
};

// The opaque objects of the spawn view (view 0) or the menu's flight a second in (view 1) drawn in the
// renderer's order into the counting device: shaded pixels per covered pixel (1: no overdraw at all).
void BM_ViewOverdraw(benchmark::State& state) {
    app::SessionConfig config = bench::SessionConfig();
    OverdrawDevice* device = nullptr;
    config.renderDevice = [&device] {
        auto made = std::make_unique<OverdrawDevice>();
        device = made.get();
        return made;
    };
    bench::QuietLog();
    app::Session session(config);
    session.LoadFirstScene();
    if (state.range(0) == 0) {
        session.StartAtFirstFrame(false);
    }
    for (int i = 0; i < 60; ++i) {
        session.Frame(0.02);
    }
    for (auto _ : state) {
        session.Frame(0.02);
    }
    state.counters["shaded_per_covered"] =
        static_cast<double>(device->shaded) / static_cast<double>(std::max(1L, device->Covered()));
    state.counters["covered"] = static_cast<double>(device->Covered());
}
BENCHMARK(BM_ViewOverdraw)->ArgName("view")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
