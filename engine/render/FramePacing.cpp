/*
 * Turns a target frame rate into a vsync choice and a frame length.
 */
#include "engine/render/FramePacing.h"

#include <cstdlib>

namespace engine {

FramePacing ChoosePacing(int targetFrameRate, int refreshRate, bool fixedStep, bool vsyncTaken) {
    if (fixedStep || targetFrameRate <= 0 || targetFrameRate >= 999) {
        return {};
    }
    const double frame = 1.0 / targetFrameRate;
    if (std::abs(targetFrameRate - refreshRate) <= 1) {
        // At 60 with vsync taken: 0.9 / 60 = 0.015 s.
        return {true, vsyncTaken ? frame * 0.9 : frame};
    }
    return {false, frame};
}

}  // namespace engine
