#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <cstring>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

AudioClip::AudioClip(std::vector<std::int16_t> samples, int channels, int sampleRate, std::string name)
    : samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate), name_(std::move(name)) {}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::vector<std::int16_t> samples, int channels,
                                                        int sampleRate, std::string name) {
    if (channels < 1 || channels > 8 || sampleRate < 1) {
        NS_LOG_WARN("audio clip \"", name, "\": ", channels, " channels at ", sampleRate,
                    " Hz cannot be played");
        return nullptr;
    }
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
    const std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(buffer, SDL_FreeWAV);

    SDL_AudioCVT conversion{};
    const auto channels = static_cast<Uint8>(target ? target->channels : format.channels);
    const int rate = target ? target->sampleRate : format.freq;
    const int built = SDL_BuildAudioCVT(&conversion, format.format, format.channels, format.freq,
                                        AUDIO_S16SYS, channels, rate);
    if (built < 0) {
        NS_LOG_WARN(file.string(), ": cannot convert the sound (", SDL_GetError(), ")");
        return nullptr;
    }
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
        converted = static_cast<std::size_t>(conversion.len_cvt);
    }
    std::vector<std::int16_t> samples(converted / sizeof(std::int16_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
    return FromSamples(std::move(samples), channels, rate, file.stem().string());
}

double AudioClip::Duration() const {
    return static_cast<double>(FrameCount()) / static_cast<double>(sampleRate_);
}

}  // namespace engine
