/*
 * Plays rumble on haptic device 0, which is opened the first time a caller asks for it. Vibrate
 * goes through HasDevice, and that through Open, so callers need no setup call. After Open, a null
 * haptic_ stands for every kind of failure.
 */
#include "engine/platform/Vibration.h"

#include <SDL.h>

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"

namespace engine {

// The device is closed before its subsystem is shut down.
Vibration::~Vibration() {
    if (haptic_ != nullptr) {
        SDL_HapticRumbleStop(haptic_);
        SDL_HapticClose(haptic_);
    }
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
}

void Vibration::Open() {
    if (opened_) {
        return;
    }
    // Set before the attempt, so a failed start is not repeated on each call.
    opened_ = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        NS_LOG_DEBUG("vibration: no haptics (", SDL_GetError(), ")");
        return;
    }
    subsystemStarted_ = true;
    if (SDL_NumHaptics() < 1) {
        return;
    }
    haptic_ = SDL_HapticOpen(0);
    if (haptic_ == nullptr) {
        NS_LOG_DEBUG("vibration: cannot open the haptic device (", SDL_GetError(), ")");
        return;
    }
    if (SDL_HapticRumbleSupported(haptic_) != SDL_TRUE || SDL_HapticRumbleInit(haptic_) != 0) {
        NS_LOG_DEBUG("vibration: the haptic device cannot rumble");
        SDL_HapticClose(haptic_);
        haptic_ = nullptr;
    }
}

bool Vibration::HasDevice() {
    Open();
    return haptic_ != nullptr;
}

void Vibration::Vibrate(std::int64_t milliseconds) {
    if (milliseconds <= 0 || !HasDevice()) {
        return;
    }
    // Clamped before narrowing, since the cast alone would wrap: 4294967297 would become 1.
    const auto length =
        static_cast<Uint32>(std::min<std::int64_t>(milliseconds, std::numeric_limits<Uint32>::max()));
    if (SDL_HapticRumblePlay(haptic_, 1.0f, length) != 0) {
        NS_LOG_DEBUG("vibration: rumble failed (", SDL_GetError(), ")");
    }
}

void Vibration::Cancel() {
    // Does not call Open: without an open device nothing can be running.
    if (haptic_ != nullptr) {
        SDL_HapticRumbleStop(haptic_);
    }
}

}  // namespace engine
