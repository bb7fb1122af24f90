// Linked programs kept between runs on the real driver: a second start takes them back instead of
// compiling, and a kept file that is stale, damaged or refused by the driver changes nothing of the
// picture; it is compiled again and written over.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/ReadFile.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderSettings.h"
#include "tests/render/PixelTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

struct StartResult {
    engine::Image picture;
    engine::ProgramCounts counts;
    int waiting = 0;  // shaders still to compile after the frames
};

class KeptPrograms : public testing::Test {
protected:
    void SetUp() override {
        if (!render_test::HasDisplay()) {
            GTEST_SKIP() << "needs a display: run through ctest, which uses xvfb-run";
        }
        std::string error;
        window_ = engine::GlWindow::Create("kept programs", kWidth, kHeight, error, false);
        ASSERT_NE(window_, nullptr) << error;
        std::filesystem::copy(std::filesystem::path(NS_SOURCE_DIR) / "content" / "shaders",
                              content_.Path() / "shaders");
    }

    // One start: a lit box and an unlit floor drawn for `frames` frames, with the programs kept in the
    // test's folder.
    StartResult Start(int frames = 6) {
        engine::RendererConfig config;
        config.contentRoot = content_.Path();
        auto device = std::make_unique<engine::GlesRenderDevice>(*window_, Programs());
        engine::GlesRenderDevice& gles = *device;
        StartResult run;
        {
            engine::Renderer renderer(std::move(device), config);
            engine::World world;
            world.GetServices().renderer = &renderer;
            Add(world, renderer, "Box", "box", {0, 0.5F, 3}, "Lit", {0.9F, 0.5F, 0.2F, 1});
            Add(world, renderer, "Floor", "plane", {0, 0, 3}, "Unlit", {0.2F, 0.3F, 0.9F, 1});
            // Loaded but not drawn: compiled in the frames after the first.
            renderer.GetResources().GetShader("Particle", {"a test", ""});
            world.CreateRoot("Light").AddComponent<engine::Light>().range = 4.0F;
            engine::Node& camera = world.CreateRoot("Camera");
            camera.SetLocalPosition({0, 1.5F, -1});
            camera.SetLocalRotation(glm::quatLookAtLH(
                glm::normalize(glm::vec3(0, 0.5F, 3) - camera.GetLocalPosition()), {0, 1, 0}));
            camera.AddComponent<engine::Camera>();
            for (int i = 0; i < frames; ++i) {
                renderer.Render(world);
            }
            run.picture = renderer.ReadScreen().value_or(engine::Image(1, 1));
            run.counts = gles.GetProgramCounts();
            run.waiting = gles.GetShadersWaiting();
        }
        return run;
    }

    std::filesystem::path Programs() const { return prefs_.Path() / "programs"; }
    std::filesystem::path FileOf(const std::string& program) const {
        return engine::ProgramCache(Programs()).FileOf(program);
    }

    static void Add(engine::World& world, engine::Renderer& renderer, const std::string& name,
                    const std::string& mesh, glm::vec3 position, const std::string& shader,
                    glm::vec4 colour) {
        engine::Node& node = world.CreateRoot(name);
        node.SetLocalPosition(position);
        node.SetLocalScale(mesh == "plane" ? glm::vec3(8, 1, 8) : glm::vec3(1));
        auto& meshRenderer = node.AddComponent<engine::MeshRenderer>();
        meshRenderer.SetMesh(renderer.GetResources().GetMesh(mesh, {"a test", ""}));
        auto material = renderer.GetResources().CreateMaterial(shader, name);
        material->SetColor("_Color", colour);
        meshRenderer.SetMaterials({material});
    }

    void TearDown() override { window_.reset(); }

    engine::test::TempDir content_{"kept-programs-content"};
    engine::test::TempDir prefs_{"kept-programs-prefs"};
    std::unique_ptr<engine::GlWindow> window_;
};

TEST_F(KeptPrograms, ASecondStartTakesThemBackAndDrawsTheSamePicture) {
    const StartResult first = Start();
    EXPECT_EQ(first.waiting, 0);
    if (first.counts.stored == 0) {
        GTEST_SKIP() << "this driver hands out no program binaries";
    }
    EXPECT_EQ(first.counts.loaded, 0);
    EXPECT_EQ(first.counts.compiled, 3);  // Lit, Unlit and, in a later frame, Particle
    EXPECT_EQ(first.counts.stored, 3);
    EXPECT_TRUE(std::filesystem::exists(FileOf("Particle.0")));

    const StartResult second = Start();
    EXPECT_EQ(second.counts.compiled, 0);
    EXPECT_EQ(second.counts.loaded, 3);
    EXPECT_EQ(second.counts.stored, 0);
    EXPECT_EQ(second.picture.pixels, first.picture.pixels);
}

// What a kept file can be, and what the next start then does with that program.
struct KeptCase {
    const char* name;
    // Changes the kept file of "Lit.0" (or the shader's source) after a first start.
    void (*spoil)(const std::filesystem::path& file, const std::filesystem::path& content);
    bool refusedByDriver;  // the file reads well; the driver itself turns the binary down
    bool writable = true;  // false: the place cannot be written over, which is said once a start
};

class SpoiltPrograms : public KeptPrograms, public testing::WithParamInterface<KeptCase> {};

TEST_P(SpoiltPrograms, AreCompiledAgainAndWrittenOverWithoutChangingThePicture) {
    const StartResult first = Start();
    if (first.counts.stored == 0) {
        GTEST_SKIP() << "this driver hands out no program binaries";
    }
    const std::filesystem::path file = FileOf("Lit.0");
    GetParam().spoil(file, content_.Path());

    const bool writable = GetParam().writable;
    engine::test::LogCapture log;
    const StartResult second = Start();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), writable ? 0 : 1);
    EXPECT_EQ(second.counts.compiled, 1) << "Lit alone";
    EXPECT_EQ(second.counts.loaded, 2);
    EXPECT_EQ(second.counts.stored, writable ? 1 : 0);
    EXPECT_EQ(second.counts.refused, GetParam().refusedByDriver ? 1 : 0);
    EXPECT_EQ(second.picture.pixels, first.picture.pixels);

    // Written over whole: the third start takes every program back (or compiles Lit again).
    const StartResult third = Start();
    EXPECT_EQ(third.counts.compiled, writable ? 0 : 1);
    EXPECT_EQ(third.counts.loaded, writable ? 3 : 2);
    EXPECT_EQ(third.picture.pixels, second.picture.pixels);
}

std::string Bytes(const std::filesystem::path& file) {
    return engine::ReadFile(file).value_or("");
}

void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SpoiltPrograms,
    testing::Values(
        KeptCase{"CutShort",
                 [](const std::filesystem::path& file, const std::filesystem::path&) {
                     Write(file, Bytes(file).substr(0, Bytes(file).size() / 2));
                 },
                 false},
        KeptCase{"OneByteFlipped",
                 [](const std::filesystem::path& file, const std::filesystem::path&) {
                     std::string bytes = Bytes(file);
                     bytes[bytes.size() - 9] = static_cast<char>(bytes[bytes.size() - 9] ^ 0x10);
                     Write(file, bytes);
                 },
                 false},
        KeptCase{"Empty",
                 [](const std::filesystem::path& file, const std::filesystem::path&) { Write(file, ""); },
                 false},
        KeptCase{"NotOurs",
                 [](const std::filesystem::path& file, const std::filesystem::path&) {
                     Write(file, std::string(5000, '\xAB'));
                 },
                 false},
        KeptCase{"AFolderInItsPlace",
                 [](const std::filesystem::path& file, const std::filesystem::path&) {
                     std::filesystem::remove(file);
                     std::filesystem::create_directories(file / "inside");
                 },
                 false, false},
        // The shader was edited since: the kept program is for the old text.
        KeptCase{"EditedSource",
                 [](const std::filesystem::path&, const std::filesystem::path& content) {
                     std::ofstream(content / "shaders" / "Lit.frag", std::ios::app) << "// edited\n";
                 },
                 false},
        // A whole, well-made file whose binary the driver does not take (damaged where no checksum of
        // ours looks, or made by a driver that says it is the same one).
        KeptCase{"RefusedByTheDriver",
                 [](const std::filesystem::path& file, const std::filesystem::path&) {
                     auto contents = engine::ProgramCache::Parse(Bytes(file));
                     ASSERT_TRUE(contents.has_value());
                     for (std::uint8_t& byte : contents->binary.bytes) {
                         byte = static_cast<std::uint8_t>(byte * 31 + 7);
                     }
                     Write(file, engine::ProgramCache::Encode(contents->GetKey(), contents->binary));
                 },
                 true}),
    [](const testing::TestParamInfo<KeptCase>& param) { return std::string(param.param.name); });

}  // namespace
