/*
 * Checks that lines logged through SDL reach the engine's log with their level and an "SDL: "
 * prefix, and that vibration calls log no warning where there is no haptic device.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/SdlLogRoute.h"
#include "engine/platform/Vibration.h"
#include "tests/support/TestSupport.h"

namespace engine {
namespace {

TEST(SdlLogRouteTest, SdlLinesArriveInTheEngineLogAtTheirLevel) {
    test::LogCapture log;
    RouteSdlLogToEngineLog();
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "low %s", "battery");
    SDL_LogError(SDL_LOG_CATEGORY_AUDIO, "no device");
    SDL_LogCritical(SDL_LOG_CATEGORY_SYSTEM, "gone");

    const auto lines = log.AtLeast(LogLevel::Debug);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_EQ(lines[0].text, "SDL: low battery");
    EXPECT_EQ(lines[1].level, LogLevel::Error);
    EXPECT_EQ(lines[1].text, "SDL: no device");
    // SDL's critical level arrives as Error.
    EXPECT_EQ(lines[2].level, LogLevel::Error);
    // The output function is global to SDL, so it is cleared here to keep later tests' SDL lines
    // out of the engine's log.
    SDL_LogSetOutputFunction(nullptr, nullptr);
}

TEST(VibrationTest, WithoutAHapticDeviceEveryCallIsQuiet) {
    test::LogCapture log;
    Vibration vibration;
    if (vibration.HasDevice()) {
        GTEST_SKIP() << "this machine has a rumble device";
    }
    vibration.Vibrate(200);
    vibration.Vibrate(0);
    // Zero, negative and the largest possible lengths must be as quiet as an ordinary one.
    vibration.Vibrate(-5);
    vibration.Vibrate(std::numeric_limits<std::int64_t>::max());
    vibration.Cancel();
    EXPECT_EQ(log.Warnings(), 0u);
}

}  // namespace
}  // namespace engine
