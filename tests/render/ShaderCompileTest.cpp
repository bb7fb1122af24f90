// The game with a window on content whose shader the device cannot compile: it stops with the shader,
// its content file and the compiler's words, rather than leaving what uses it undrawn; at the first
// frame when that frame draws with it, else in the frames after it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/render/PixelTestSupport.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr const char* kBrokenFragment =
    "#version 300 es\nprecision mediump float;\nout vec4 colour;\nvoid main() { colour = vec4(1.0) }\n";

struct BrokenCase {
    const char* name;
    const char* fragment;  // the shader's fragment file, broken
    const char* message;
    bool firstFrameShown;  // the shader is not needed for the first frame, which is shown before it fails
};

class ShaderCompile : public testing::TestWithParam<BrokenCase> {};

TEST_P(ShaderCompile, TheGameWithABrokenShaderExitsWithTheMessage) {
    if (!render_test::HasDisplay()) {
        GTEST_SKIP() << "needs a display: run through ctest, which uses xvfb-run";
    }
    const BrokenCase& c = GetParam();
    engine::test::TempDir content;
    std::filesystem::copy(std::filesystem::path(NS_SOURCE_DIR) / "content", content.Path(),
                          std::filesystem::copy_options::recursive);
    std::ofstream(content.Path() / "shaders" / c.fragment) << kBrokenFragment;
    engine::test::TempDir prefs;
    const testing_support::RunResult run =
        testing_support::RunGame("--frames 120 --dt 0.02 --profile --content " + content.Path().string() +
                                 " --prefs-dir " + prefs.Path().string());
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("start to first frame") != std::string::npos, c.firstFrameShown) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Shaders, ShaderCompile,
    testing::Values(
        // The walls' and floors' shader: the first frame draws with it.
        BrokenCase{"FirstFrame", "Lit.frag",
                   "bad content: shaders/Lit.json: /passes/0/fragment: shader 'Lit': shaders/Lit.frag "
                   "does not compile: ",
                   false},
        // The static noise's: at strength 0 in the menu it is not drawn, and is compiled in the frames
        // after the first.
        BrokenCase{"Later", "StaticNoise.frag",
                   "bad content: shaders/StaticNoise.json: /passes/0/fragment: shader 'StaticNoise': "
                   "shaders/StaticNoise.frag does not compile: ",
                   true}),
    [](const testing::TestParamInfo<BrokenCase>& param) { return std::string(param.param.name); });

}  // namespace
