#ifndef ENGINE_PLATFORM_VIBRATION_H
#define ENGINE_PLATFORM_VIBRATION_H

#include <cstdint>

struct _SDL_Haptic;  // NOLINT(bugprone-reserved-identifier): SDL's own name for it

namespace engine {

// The device's vibrator, through SDL's haptics: the first haptic device that can rumble. On a device
// without one every call does nothing, quietly. The haptic subsystem is opened on first use.
class Vibration {
public:
    Vibration() = default;
    ~Vibration();
    Vibration(const Vibration&) = delete;
    Vibration& operator=(const Vibration&) = delete;

    // Rumbles at full strength for that many milliseconds, replacing a running vibration. Zero or less
    // does nothing.
    void Vibrate(std::int64_t milliseconds);
    // Stops a running vibration.
    void Cancel();

    // True when a rumble device was found (opens the subsystem if not yet done).
    bool HasDevice();

private:
    void Open();

    bool opened_ = false;
    bool subsystemStarted_ = false;
    _SDL_Haptic* haptic_ = nullptr;
};

}  // namespace engine

#endif
