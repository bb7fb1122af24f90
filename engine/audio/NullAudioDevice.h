#ifndef ENGINE_AUDIO_NULLAUDIODEVICE_H
#define ENGINE_AUDIO_NULLAUDIODEVICE_H

#include <map>
#include <string>

#include "engine/audio/AudioDevice.h"

namespace engine {

// A device without sound: it keeps what a sound card would be doing (which voices play, which are
// paused, how far each has got) so that game logic and tests behave as with sound.
class NullAudioDevice final : public AudioDevice {
public:
    std::string_view Name() const override { return "null"; }

    VoiceId Start(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;

    bool IsPlaying(VoiceId voice) const override;
    bool IsPaused(VoiceId voice) const override;
    double Position(VoiceId voice) const override;
    float Gain(VoiceId voice) const override;

    void SetVolume(VoiceId voice, float volume) override;
    void SetGroupGain(std::string_view group, float gain) override;

    void Update(double seconds) override;

    // Voices started and not yet ended or stopped, paused ones included.
    std::size_t ActiveVoices() const { return voices_.size(); }

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        bool paused = false;
        double position = 0.0;
    };

    std::map<VoiceId, Voice> voices_;
    std::map<std::string, float, std::less<>> groupGains_;
    VoiceId lastId_ = 0;
};

}  // namespace engine

#endif
