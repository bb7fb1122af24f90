#ifndef ENGINE_AUDIO_AUDIOSYSTEM_H
#define ENGINE_AUDIO_AUDIOSYSTEM_H

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

// The program's sound: one device, its mixer, and the clips by name (WAV files that the build makes
// from recipes into one folder).
class AudioSystem {
public:
    enum class Backend { Auto, Null };

    // Opens the device (Auto falls back to the null back end when no device opens).
    static std::unique_ptr<AudioSystem> Create(Backend backend, std::filesystem::path clipFolder);

    AudioDevice& Device() { return *device_; }
    AudioMixer& Mixer() { return *mixer_; }

    // The clip <clip folder>/<name>.wav, loaded once, in the device's own format (so that the device
    // plays it without a copy of its own). A missing or broken clip is reported once and gives nullptr
    // (its sources stay silent).
    std::shared_ptr<const AudioClip> GetClip(std::string_view name);
    // The clip <clip folder>/<name>.wav as a stream (a long theme, played from its file), opened once.
    // A missing or broken file is reported once and gives nullptr.
    std::shared_ptr<const AudioClip> GetStream(std::string_view name);

    // A sound started and left to play out: a step, a door, a beep. `spatial` places it at `position`.
    struct OneShot {
        std::string_view group;
        float volume = 1.0F;
        bool spatial = false;
        glm::vec3 position{0.0F};
        SpatialRange range;
    };
    // Starts the clip by name (see GetClip); 0 when it is missing or no voice is free.
    VoiceId PlayOneShot(std::string_view clip, const OneShot& shot);

    // Where the sounds in the world are heard from (the AudioListener's node); until it is placed, and
    // after it is taken away, nothing listens in the world.
    void SetListener(const Listener& listener);
    void ClearListener() { hasListener_ = false; }
    bool HasListener() const { return hasListener_; }
    const Listener& GetListener() const { return listener_; }

    // Advances the voices by real time.
    void Update(double seconds) { device_->Update(seconds); }

private:
    AudioSystem(std::unique_ptr<AudioDevice> device, std::filesystem::path clipFolder);

    std::unique_ptr<AudioDevice> device_;
    std::unique_ptr<AudioMixer> mixer_;
    std::filesystem::path clipFolder_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> streams_;
    Listener listener_;
    bool hasListener_ = false;
};

}  // namespace engine

#endif
