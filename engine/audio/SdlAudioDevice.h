#ifndef ENGINE_AUDIO_SDLAUDIODEVICE_H
#define ENGINE_AUDIO_SDLAUDIODEVICE_H

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;
struct _Mix_Music;  // NOLINT(bugprone-reserved-identifier): SDL_mixer's own name for Mix_Music

namespace engine {

// Sound through SDL_mixer: each voice plays on one mixer channel, its channel volume being the voice's
// volume times its group's gain. The device is stereo; a spatial voice is panned and faded by SDL_mixer's
// own position effect (Mix_SetPanning, Mix_SetDistance). Only one may be open at a time (SDL_mixer is one per
// process). Streamed clips play on SDL_mixer's music stream, read from their files as they play.
class SdlAudioDevice final : public AudioDevice {
public:
    // Opens SDL's audio and SDL_mixer with 32 channels. Returns nullptr, with the reason in `error`,
    // when no audio device opens.
    static std::unique_ptr<SdlAudioDevice> Open(std::string& error);

    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    std::string_view Name() const override { return "sdl_mixer"; }
    std::optional<AudioClip::Format> NativeFormat() const override {
        return AudioClip::Format{outputChannels_, frequency_};
    }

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

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    struct MusicDeleter {
        void operator()(_Mix_Music* music) const;
    };
    // A streamed voice: the one on the air plays from `music_`; the others are held where they were.
    struct Stream {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        double position = 0.0;
        bool paused = false;
    };
    // A clip ready for the device. SDL_mixer plays straight from `pcm`, the clip converted to the
    // device's format, or from the clip's own samples when they are in it already (`pcm` empty), so
    // the entry lives until no channel and no one else holds the clip.
    struct Converted {
        std::shared_ptr<const AudioClip> clip;
        std::vector<std::uint8_t> pcm;
        std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk;
    };
    struct Channel {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        double position = 0.0;
        StereoMix mix;
        // What SDL_mixer's position effect was last given (left, right, distance), so that a voice that
        // has not moved is not set again.
        std::array<std::uint8_t, 3> applied{255, 255, 0};
    };

    SdlAudioDevice(int frequency, std::uint16_t format, int channels);
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
    void DropUnusedChunks();
    int ChannelOf(VoiceId voice) const;
    float GainOf(const VoiceSettings& settings) const;
    float GainOf(const Channel& channel) const { return GainOf(channel.settings); }
    Stream* FindStream(VoiceId voice);
    const Stream* FindStream(VoiceId voice) const;
    // Puts the stream on the air from `position` seconds; false when its file cannot be played.
    bool OnAir(Stream& stream);
    // Takes the stream on the air off it, held where it is.
    void HoldOnAir();
    void ApplyStreamVolume();
    void UpdateStreams(double seconds);
    void ApplyVolume(int channel);
    // Pans and fades a spatial voice through SDL_mixer's position effect.
    void ApplySpatial(int channel, bool force);

    int frequency_;
    std::uint16_t format_;
    int outputChannels_;
    std::vector<Channel> channels_;
    std::map<const AudioClip*, Converted> converted_;
    std::map<std::string, float, std::less<>> groupGains_;
    Listener listener_;
    VoiceId lastId_ = 0;
    std::vector<Stream> streams_;
    VoiceId onAir_ = 0;
    std::unique_ptr<_Mix_Music, MusicDeleter> music_;
};

}  // namespace engine

#endif
