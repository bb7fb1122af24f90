#ifndef ENGINE_AUDIO_AUDIOCLIP_H
#define ENGINE_AUDIO_AUDIOCLIP_H

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A sound as 16-bit PCM samples, interleaved when it has several channels, or a streamed clip: a long
// WAV file (a theme) of which only the format and the length are in memory, played from the file as it
// plays. Clips are shared: sources and the device hold them by shared_ptr, so a clip lives while anything
// may still play it.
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

    // A WAV file to be played as a stream: its header is read (channels, rate, length), not its samples.
    // Returns nullptr, with one warning naming the file, when it is missing or not a PCM WAV.
    static std::shared_ptr<const AudioClip> OpenStream(const std::filesystem::path& file);

    const std::string& Name() const { return name_; }
    bool IsStreamed() const { return !file_.empty(); }
    // The streamed clip's file; empty for a clip in memory.
    const std::filesystem::path& File() const { return file_; }
    int Channels() const { return channels_; }
    int SampleRate() const { return sampleRate_; }
    const std::vector<std::int16_t>& Samples() const { return samples_; }
    std::size_t FrameCount() const {
        return IsStreamed() ? streamFrames_ : samples_.size() / static_cast<std::size_t>(channels_);
    }
    // Length in seconds.
    double Duration() const;

private:
    AudioClip(std::vector<std::int16_t> samples, int channels, int sampleRate, std::string name);

    std::vector<std::int16_t> samples_;
    int channels_;
    int sampleRate_;
    std::string name_;
    std::filesystem::path file_;
    std::size_t streamFrames_ = 0;
};

}  // namespace engine

#endif
