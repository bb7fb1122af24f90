#ifndef ENGINE_RENDER_FRAMEPACING_H
#define ENGINE_RENDER_FRAMEPACING_H

namespace engine {

// How the loop holds a frame to the target frame rate.
struct FramePacing {
    bool vsync = false;         // swaps wait for the display
    double frameSeconds = 0.0;  // the loop sleeps until a frame has lasted this long; 0: no limit
};

// The pacing for a target frame rate: 999 and above (or 0 and below) is unlimited, without vsync; the
// display's refresh rate (within one frame a second) is met with vsync, when the display takes it, and a
// sleep a little short of the refresh that only catches displays that take vsync without waiting; any
// other rate is a limiter by sleeping, with vsync off so it does not fight the target. Fixed-step runs
// go as fast as they can.
FramePacing ChoosePacing(int targetFrameRate, int refreshRate, bool fixedStep, bool vsyncTaken);

}  // namespace engine

#endif
