#ifndef ENGINE_AUDIO_AUDIOCLIP_H
#define ENGINE_AUDIO_AUDIOCLIP_H

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A sound as 16-bit PCM samples, interleaved when it has several channels. Clips are shared: sources
// and the device hold them by shared_ptr, so a clip lives while anything may still play it.
class AudioClip {
public:
    // Channels and sample rate a clip is wanted in.
    struct Format {
        int channels = 1;
        int sampleRate = 44100;
    };

    // Reads a WAV file and converts it to 16-bit samples, keeping its channels and sample rate, or
    // converting them to `target` when one is given (a sound card's own format, so that the clip plays
    // from its samples without a second copy). Returns nullptr, with one warning naming the file, when it
    // is missing or not a WAV that SDL reads. Needs no audio device, so the null back end gets the same
    // clips.
    static std::shared_ptr<const AudioClip> LoadWav(const std::filesystem::path& file,
                                                    const std::optional<Format>& target = std::nullopt);

    // A clip from samples made in memory. `channels` must be 1 to 8 and `sampleRate` 1 or more, else
    // nullptr with a warning; a trailing partial frame is dropped.
    static std::shared_ptr<const AudioClip> FromSamples(std::vector<std::int16_t> samples, int channels,
                                                        int sampleRate, std::string name = {});

    const std::string& Name() const { return name_; }
    int Channels() const { return channels_; }
    int SampleRate() const { return sampleRate_; }
    const std::vector<std::int16_t>& Samples() const { return samples_; }
    std::size_t FrameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    // Length in seconds.
    double Duration() const;

private:
    AudioClip(std::vector<std::int16_t> samples, int channels, int sampleRate, std::string name);

    std::vector<std::int16_t> samples_;
    int channels_;
    int sampleRate_;
    std::string name_;
};

}  // namespace engine

#endif
