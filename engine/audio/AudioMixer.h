#ifndef ENGINE_AUDIO_AUDIOMIXER_H
#define ENGINE_AUDIO_AUDIOMIXER_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// Level below which a group is silent: 10^(-80/20) is already far under what a phone speaker plays.
inline constexpr float kSilenceDecibels = -80.0f;

// The linear gain of a level in decibels: 10^(dB/20), clamped to 0..1. Anything below -80 dB, minus
// infinity and NaN give exactly 0.
float DecibelsToGain(float decibels);

// Named groups of sounds (effects, music), each with its level exposed as a parameter in decibels,
// as the game's settings set them: SetFloat("musicVolume", -5.2f).
class AudioMixer {
public:
    // The mixer sends group gains to `device`, which must outlive it.
    explicit AudioMixer(AudioDevice& device);

    // Adds a group at 0 dB whose level is the parameter `parameter`. Returns false, changing nothing,
    // when the group or the parameter name is taken or empty.
    bool AddGroup(std::string group, std::string parameter);

    // Sets an exposed parameter to a level in decibels (kept as given, applied through DecibelsToGain).
    // Returns false, with a warning, for an unknown parameter.
    bool SetFloat(std::string_view parameter, float decibels);
    // The level last set on the parameter; nullopt for an unknown parameter.
    std::optional<float> GetFloat(std::string_view parameter) const;

    // The linear gain of a group; 1 for an unknown group (sounds outside any group play as they are).
    float GroupGain(std::string_view group) const;

private:
    struct Group {
        std::string name;
        std::string parameter;
        float decibels = 0.0f;
    };

    const Group* FindByParameter(std::string_view parameter) const;

    AudioDevice* device_;
    std::vector<Group> groups_;
};

}  // namespace engine

#endif
