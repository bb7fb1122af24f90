// The game with a window on content whose shader the device cannot compile: it stops at load with the
// shader, its content file and the compiler's words, rather than leaving what uses it undrawn.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/render/PixelTestSupport.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr const char* kBrokenFragment =
    "#version 300 es\nprecision mediump float;\nout vec4 colour;\nvoid main() { colour = vec4(1.0) }\n";

TEST(ShaderCompile, TheGameWithABrokenShaderExitsWithTheMessage) {
    if (!render_test::HasDisplay()) {
        GTEST_SKIP() << "needs a display: run through ctest, which uses xvfb-run";
    }
    engine::test::TempDir content;
    std::filesystem::copy(std::filesystem::path(NS_SOURCE_DIR) / "content", content.Path(),
                          std::filesystem::copy_options::recursive);
    // The walls' and floors' shader.
    std::ofstream(content.Path() / "shaders" / "Lit.frag") << kBrokenFragment;
    engine::test::TempDir prefs;
    const testing_support::RunResult run = testing_support::RunGame(
        "--frames 5 --content " + content.Path().string() + " --prefs-dir " + prefs.Path().string());
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(
        run.out.find("bad content: shaders/Lit.json: /passes/0/fragment: shader 'Lit': shaders/Lit.frag "
                     "does not compile: "),
        std::string::npos)
        << run.out;
}

}  // namespace
