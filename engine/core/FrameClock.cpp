#include "engine/core/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double kNanosecondsPerSecond = 1e9;
constexpr std::int64_t kMaxFrameNs = 100'000'000;
constexpr std::int64_t kFixedStepNs = 20'000'000;

static_assert(kMaxFrameNs == static_cast<std::int64_t>(FrameClock::kMaxFrameSeconds * kNanosecondsPerSecond));

// Rounding to the nearest nanosecond absorbs the float error of a step given as 0.02f.
std::int64_t ToNanoseconds(double seconds) {
    return std::llround(seconds * kNanosecondsPerSecond);
}

double ToSeconds(std::int64_t nanoseconds) {
    // A division by the exact 1e9 gives the double nearest the true time, the same one a script's
    // "0.3" parses to.
    return static_cast<double>(nanoseconds) / kNanosecondsPerSecond;
}

}  // namespace

void FrameClock::BeginFrame(double realSeconds) {
    ++frameCount_;
    if (!std::isfinite(realSeconds) || realSeconds <= 0.0) {
        realDeltaNs_ = 0;
    } else if (realSeconds >= kMaxFrameSeconds) {
        realDeltaNs_ = kMaxFrameNs;
    } else {
        realDeltaNs_ = ToNanoseconds(realSeconds);
    }
    gameDeltaNs_ =
        timeScale_ == 1.0f ? realDeltaNs_ : std::llround(static_cast<double>(realDeltaNs_) * timeScale_);
    realTimeNs_ += realDeltaNs_;
    gameTimeNs_ += gameDeltaNs_;
    stepAccumulatorNs_ += gameDeltaNs_;
    stepsDue_ = static_cast<int>(stepAccumulatorNs_ / kFixedStepNs);
    stepAccumulatorNs_ -= static_cast<std::int64_t>(stepsDue_) * kFixedStepNs;
}

void FrameClock::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale <= 0.0f) {
        timeScale_ = 0.0f;
    } else {
        timeScale_ = std::min(scale, kMaxTimeScale);
    }
}

float FrameClock::DeltaTime() const {
    return static_cast<float>(ToSeconds(gameDeltaNs_));
}

float FrameClock::RealDeltaTime() const {
    return static_cast<float>(ToSeconds(realDeltaNs_));
}

double FrameClock::RealTime() const {
    return ToSeconds(realTimeNs_);
}

double FrameClock::GameTime() const {
    return ToSeconds(gameTimeNs_);
}

}  // namespace engine
