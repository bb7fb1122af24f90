// The steady stretch of play drawn by the GLES device in a real window allocates nothing of ours.
// The driver allocates as it draws (Mesa in C, its LLVM back end in C++, the X libraries under the
// swap); those allocations are told apart by their call stacks: one whose innermost frames, before any
// of the program's, lie in a library of the GL stack is the driver's, counted apart and shown as such.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GlWindow.h"
#include "engine/render/GlesRenderDevice.h"
#include "tests/render/PixelTestSupport.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SteadyPlay.h"

namespace {

using engine::test::AllocationCounter;
using testing_support::SteadyPlay;

// The libraries between our GL calls and the screen: the dispatch and vendor libraries, Mesa's
// drivers and their LLVM, the X and DRM libraries under the swap.
const std::vector<std::string> kDriverLibraries = {
    "libGL",  "libEGL", "libGLX",  "libGLdispatch", "libglapi",     "libgallium", "_dri.so", "libLLVM",
    "libX11", "libxcb", "libXext", "libdrm",        "libxshmfence", "libexpat",   "libz.so", "libzstd"};

TEST(SteadyPlayDrawn, WalkingAndAimingWithTheHudAndACaptionAllocatesNothingOfOurs) {
    if (!render_test::HasDisplay()) {
        GTEST_SKIP() << "needs a display: run through ctest, which uses xvfb-run";
    }
    ASSERT_TRUE(AllocationCounter::IsAvailable()) << AllocationCounter::Method();
    std::string error;
    auto window = engine::GlWindow::Create("steady play test", 1280, 720, error, false);
    ASSERT_NE(window, nullptr) << error;
    engine::GlWindow& gl = *window;
    {
        SteadyPlay play([&gl] { return std::make_unique<engine::GlesRenderDevice>(gl); });
        play.afterFrame = [&gl] { gl.SwapBuffers(); };
        ASSERT_NO_FATAL_FAILURE(play.GetReady());
        AllocationCounter counter;
        counter.SetLibrariesApart(kDriverLibraries);
        const SteadyPlay::Result result = play.Measure(counter);
        counter.SetLibrariesApart({});
        EXPECT_EQ(result.lostSight, "") << "the stretch did not play as meant";
        EXPECT_EQ(result.allocations, 0U)
            << result.framesAllocating << " of " << SteadyPlay::kMeasuredFrames
            << " frames allocated (counted through " << AllocationCounter::Method() << ")\n"
            << result.callSites;
        std::cout << "the driver's own allocations over " << SteadyPlay::kMeasuredFrames
                  << " frames: " << result.apart << "\n";
    }
    window.reset();
}

}  // namespace
