#ifndef ENGINE_AUDIO_NULLAUDIODEVICE_H
#define ENGINE_AUDIO_NULLAUDIODEVICE_H

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// A device without sound: it keeps what a sound card would be doing (which voices play, which are
// paused, how far each has got, how each is panned) so that game logic and tests behave as with sound.
// Like the SDL_mixer back end it has a fixed number of voices, held from the start, so that starting a
// sound allocates nothing.
class NullAudioDevice final : public AudioDevice {
public:
    static constexpr std::size_t kVoices = 32;

    NullAudioDevice();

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
    void SetPosition(VoiceId voice, const glm::vec3& position) override;
    void SetListener(const Listener& listener) override;
    StereoMix Mix(VoiceId voice) const override;

    void Update(double seconds) override;

    // Voices started and not yet ended or stopped, paused ones included.
    std::size_t ActiveVoices() const;

private:
    struct Voice {
        VoiceId id = 0;  // 0: free
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        bool paused = false;
        double position = 0.0;
        StereoMix mix;
    };

    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    void Place(Voice& voice) const;
    // The one stream: a stream started or resumed holds the others.
    void HoldStreams();

    std::vector<Voice> voices_;
    std::map<std::string, float, std::less<>> groupGains_;
    Listener listener_;
    VoiceId lastId_ = 0;
};

}  // namespace engine

#endif
