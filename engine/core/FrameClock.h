#ifndef ENGINE_CORE_FRAME_CLOCK_H
#define ENGINE_CORE_FRAME_CLOCK_H

#include <cstdint>

namespace engine {

// The loop's time. Each frame the main loop hands in the raw time the last frame took; the clock turns
// it into the frame's real and game time and into the number of fixed physics steps to run.
//
// Rules:
// - A frame counts for at most kMaxFrameSeconds (0.1 s) of real time. A longer frame (a hitch, a
//   breakpoint, the app coming back from the background) is cut to 0.1 s, so the world slows down for
//   that frame rather than jumping. Negative or non-finite frame times count as 0.
// - Real time is the sum of the clamped frame times; the time scale does not touch it. The interface,
//   its transitions and input scripts run on it.
// - Game time grows by the clamped frame time times the time scale; a scale of 0 pauses it.
// - Fixed steps of kFixedStepSeconds (0.02 s) of game time are run for the game time accumulated, and
//   what is left over is carried to the next frame. With a scale of 0 no step is due.
// - Time is kept in whole nanoseconds, so a frame of 0.02 s, given as a float or a double, is exactly
//   one step every frame however long the run.
class FrameClock {
public:
    static constexpr double kMaxFrameSeconds = 0.1;
    static constexpr float kFixedStepSeconds = 0.02f;
    static constexpr float kMaxTimeScale = 100.0f;

    // Starts a frame that took `realSeconds` (clamped as above) and works out its fixed steps.
    void BeginFrame(double realSeconds);

    // Sets how fast game time runs against real time from the next frame on: 1 is normal, 0 paused.
    // Negative or non-finite scales count as 0; scales above kMaxTimeScale count as kMaxTimeScale.
    void SetTimeScale(float scale);
    float TimeScale() const { return timeScale_; }

    // The number of fixed steps the current frame is to run, each of FixedDeltaTime() seconds.
    int FixedStepsDue() const { return stepsDue_; }

    // Game seconds of the current frame (scaled).
    float DeltaTime() const;
    // Real seconds of the current frame (clamped, unscaled).
    float RealDeltaTime() const;
    // Real seconds since the clock started, up to the end of the current frame.
    double RealTime() const;
    // Game seconds since the clock started, up to the end of the current frame.
    double GameTime() const;
    // Game seconds of one fixed step: 0.02.
    float FixedDeltaTime() const { return kFixedStepSeconds; }
    // Frames begun so far; 1 during the first frame.
    long FrameCount() const { return frameCount_; }

private:
    float timeScale_ = 1.0f;
    std::int64_t realDeltaNs_ = 0;
    std::int64_t gameDeltaNs_ = 0;
    std::int64_t realTimeNs_ = 0;
    std::int64_t gameTimeNs_ = 0;
    std::int64_t stepAccumulatorNs_ = 0;
    int stepsDue_ = 0;
    long frameCount_ = 0;
};

}  // namespace engine

#endif
