/*
 * Builds clips in two ways. LoadWav has SDL decode and convert the whole file, then passes the
 * samples through FromSamples, which checks the format. OpenStream walks the file's chunks itself
 * and keeps only the format, the frame count and the path; a non-empty path is what marks a clip
 * as streamed. Failures are logged and give nullptr.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <array>
#include <cstring>
#include <fstream>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

AudioClip::AudioClip(std::vector<std::int16_t> samples, int channels, int sampleRate, std::string name)
    : samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate), name_(std::move(name)) {}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::vector<std::int16_t> samples, int channels,
                                                        int sampleRate, std::string name) {
    // Checked first because the channel count is a divisor below and the sample rate is one in
    // Duration.
    if (channels < 1 || channels > 8 || sampleRate < 1) {
        NS_LOG_WARN("audio clip \"", name, "\": ", channels, " channels at ", sampleRate,
                    " Hz cannot be played");
        return nullptr;
    }
    // Keeps whole frames only: 7 stereo samples become 6.
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
    // The constructor is private so that every clip passes the checks above.
    return std::shared_ptr<const AudioClip>(
        new AudioClip(std::move(samples), channels, sampleRate, std::move(name)));
}

std::shared_ptr<const AudioClip> AudioClip::LoadWav(const std::filesystem::path& file,
                                                    const std::optional<Format>& target) {
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(file.string().c_str(), &format, &buffer, &length) == nullptr) {
        NS_LOG_WARN(file.string(), ": cannot load the sound (", SDL_GetError(), ")");
        return nullptr;
    }
    // Frees SDL's buffer on every return below.
    const std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(buffer, SDL_FreeWAV);

    SDL_AudioCVT conversion{};
    const auto channels = static_cast<Uint8>(target ? target->channels : format.channels);
    const int rate = target ? target->sampleRate : format.freq;
    // Negative is an error, 0 means the data already has the wanted format, and positive means
    // SDL_ConvertAudio must run.
    const int built = SDL_BuildAudioCVT(&conversion, format.format, format.channels, format.freq,
                                        AUDIO_S16SYS, channels, rate);
    if (built < 0) {
        NS_LOG_WARN(file.string(), ": cannot convert the sound (", SDL_GetError(), ")");
        return nullptr;
    }
    // SDL converts in place, so the buffer needs room for the largest intermediate size, len_mult
    // times the input.
    std::vector<Uint8> bytes(static_cast<std::size_t>(length) *
                             static_cast<std::size_t>(std::max(1, conversion.len_mult)));
    std::memcpy(bytes.data(), buffer, length);
    std::size_t converted = length;
    if (built > 0) {
        conversion.buf = bytes.data();
        conversion.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&conversion) != 0) {
            NS_LOG_WARN(file.string(), ": cannot convert the sound (", SDL_GetError(), ")");
            return nullptr;
        }
        // The converted length can be smaller than the buffer, so the rest must not be taken as
        // samples.
        converted = static_cast<std::size_t>(conversion.len_cvt);
    }
    std::vector<std::int16_t> samples(converted / sizeof(std::int16_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
    return FromSamples(std::move(samples), channels, rate, file.stem().string());
}

namespace {

// Reads from the highest byte down: 0x44 0xAC gives 0xAC44, which is 44100. The cast to unsigned
// keeps bytes above 0x7F from sign-extending. The result holds at most 4 bytes.
std::uint32_t LittleEndian(const char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = (value << 8U) | static_cast<std::uint8_t>(bytes[i]);
    }
    return value;
}

// Filled from two chunks: dataBytes comes from the data chunk, the rest from the format chunk.
// blockAlign is the size in bytes of one frame across all channels.
struct WavHeader {
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    std::uint32_t dataBytes = 0;
};

// The format and the data's size from a PCM WAV's chunks; nullopt for anything else.
std::optional<WavHeader> ReadWavHeader(std::ifstream& in) {
    std::array<char, 12> riff{};
    if (!in.read(riff.data(), riff.size()) || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
        std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    WavHeader header;
    bool hasFormat = false;
    std::array<char, 8> chunk{};
    // Each chunk opens with a 4-byte name and a 4-byte size that does not count these 8 bytes.
    while (in.read(chunk.data(), chunk.size())) {
        const std::uint32_t size = LittleEndian(chunk.data() + 4, 4);
        if (std::memcmp(chunk.data(), "fmt ", 4) == 0 && size >= 16) {
            std::array<char, 16> format{};
            if (!in.read(format.data(), format.size())) {
                return std::nullopt;
            }
            // Format tag 1 is plain PCM. Any other tag leaves hasFormat false, so the data chunk
            // is refused later.
            const bool pcm = LittleEndian(format.data(), 2) == 1;
            header.channels = static_cast<int>(LittleEndian(format.data() + 2, 2));
            header.sampleRate = static_cast<int>(LittleEndian(format.data() + 4, 4));
            header.blockAlign = static_cast<int>(LittleEndian(format.data() + 12, 2));
            hasFormat = pcm;
            // Skips what is left of the chunk after the 16 bytes read, plus the pad byte that
            // follows an odd size: 18 skips 2, and 17 skips 1 and 1.
            in.seekg(static_cast<std::streamoff>(size) - 16 + static_cast<std::streamoff>(size % 2),
                     std::ios::cur);
        } else if (std::memcmp(chunk.data(), "data", 4) == 0) {
            // The walk ends here, so the format chunk must come before the data.
            header.dataBytes = size;
            const bool usable = hasFormat && header.channels >= 1 && header.channels <= 8 &&
                                header.sampleRate >= 1 && header.blockAlign >= 1;
            return usable ? std::optional<WavHeader>(header) : std::nullopt;
        } else {
            // Unknown chunks are stepped over with their padding: a size of 5 skips 6 bytes.
            in.seekg(static_cast<std::streamoff>(size) + static_cast<std::streamoff>(size % 2),
                     std::ios::cur);
        }
    }
    return std::nullopt;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::OpenStream(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::optional<WavHeader> header = in ? ReadWavHeader(in) : std::nullopt;
    if (!header) {
        NS_LOG_WARN(file.string(), ": cannot stream the sound (", in ? "not a PCM WAV" : "cannot be read",
                    ")");
        return nullptr;
    }
    // Bypasses FromSamples, as ReadWavHeader has already applied the same channel and rate limits.
    // The pointer is non-const until the stream fields are set.
    auto clip = std::shared_ptr<AudioClip>(
        new AudioClip({}, header->channels, header->sampleRate, file.stem().string()));
    clip->file_ = file;
    // 400 data bytes at 4 bytes a frame make 100 frames. The header check keeps blockAlign above
    // zero.
    clip->streamFrames_ = header->dataBytes / static_cast<std::uint32_t>(header->blockAlign);
    return clip;
}

double AudioClip::Duration() const {
    return static_cast<double>(FrameCount()) / static_cast<double>(sampleRate_);
}

}  // namespace engine
