/*
 * Plays clips through SDL_mixer along two paths. A clip in memory is converted once into a cached
 * chunk and played on one of 32 mixer channels, while a streamed clip is read from its file by the
 * single music stream, so starting or resuming one stream holds the one before it. Voice ids come
 * from one counter for both paths, and the calls that serve both look among the streams first.
 * Update has to run regularly: it frees finished voices, advances the playback clocks and hands
 * the new places of spatial voices to the mixer.
 */
#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Entry i of `channels_` describes mixer channel i, so both are sized from this one number.
constexpr int kChannels = 32;
constexpr int kFrequency = 22050;

// Not-a-number fails the comparison and gives 0, as a negative value does, so the result can
// always be scaled and rounded to an integer.
float Clamp01(float value) {
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

// ALSA's own error printer, which SDL's ALSA driver leaves in place: without a sound card it writes
// eight lines to standard error before SDL reports the failure that we turn into one clear line.
// Its lines go to our log at debug level instead.
// NOLINTNEXTLINE(cert-dcl50-cpp): the signature is ALSA's snd_lib_error_handler_t
void AlsaErrorToLog(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                    const char* format, ...) {
    std::array<char, 512> text{};
    va_list arguments;
    va_start(arguments, format);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg)
    std::vsnprintf(text.data(), text.size(), format, arguments);
    va_end(arguments);
    NS_LOG_DEBUG("audio: ALSA: ", text.data());
}

// Only when SDL has already loaded ALSA: nothing is loaded here.
void RouteAlsaErrorsToLog() {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (alsa == nullptr) {
        return;
    }
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto* set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(AlsaErrorToLog);
    }
    // Even with RTLD_NOLOAD a successful dlopen takes a reference. Giving it back does not unload
    // ALSA while SDL holds its own, so the handler stays in place.
    dlclose(alsa);
}

}  // namespace

// Samples handed to Mix_QuickLoad_RAW stay the caller's: this frees the chunk alone and leaves
// `pcm` or the clip's samples to their owners.
void SdlAudioDevice::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

void SdlAudioDevice::MusicDeleter::operator()(Mix_Music* music) const {
    Mix_FreeMusic(music);
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(std::string& error) {
    int frequency = 0;
    Uint16 format = 0;
    int outputChannels = 0;
    // Mix_QuerySpec returns how many times the mixer has been opened, so anything but 0 means it
    // is in use.
    if (Mix_QuerySpec(&frequency, &format, &outputChannels) != 0) {
        error = "SDL_mixer is already open";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Runs after SDL has started its audio driver, which is when ALSA gets loaded, and before the
    // device is opened, so that messages from the opening already reach the log.
    RouteAlsaErrorsToLog();
    // Stereo at 22.05 kHz, the sound recipes' own rate: the sounds in the world are panned between two
    // speakers, and the game's sounds, loaded straight into this format, take as many bytes a second as
    // mono at 44.1 kHz would.
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, 512) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Reads back the format in use, because ChunkFor converts clips to exactly these values. The
    // buffer of 512 frames asked for above lasts about 23 ms at 22050 Hz.
    Mix_QuerySpec(&frequency, &format, &outputChannels);
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(frequency, format, outputChannels));
}

SdlAudioDevice::SdlAudioDevice(int frequency, std::uint16_t format, int channels)
    : frequency_(frequency), format_(format), outputChannels_(channels), channels_(kChannels) {}

// The order matters: playback halts before the music and the sample buffers it reads are freed,
// and both are freed while SDL_mixer is still open. The last call balances the SDL_InitSubSystem
// in Open.
SdlAudioDevice::~SdlAudioDevice() {
    Mix_HaltMusic();
    music_.reset();
    Mix_HaltChannel(-1);
    channels_.clear();
    converted_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Returns the cached chunk for a clip, preparing it on first use, or nullptr after logging a
// failure. The cache is keyed by the clip's address, which is sound because the entry shares
// ownership: no other clip can get that address while the entry exists.
Mix_Chunk* SdlAudioDevice::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    if (const auto found = converted_.find(clip.get()); found != converted_.end()) {
        return found->second.chunk.get();
    }
    SDL_AudioCVT conversion{};
    const int built =
        SDL_BuildAudioCVT(&conversion, AUDIO_S16SYS, static_cast<Uint8>(clip->Channels()), clip->SampleRate(),
                          format_, static_cast<Uint8>(outputChannels_), frequency_);
    if (built < 0) {
        NS_LOG_WARN("audio: cannot convert \"", clip->Name(), "\" for the device (", SDL_GetError(), ")");
        return nullptr;
    }
    const std::size_t bytes = clip->Samples().size() * sizeof(std::int16_t);
    if (built == 0) {
        // Already in the device's format: played from the clip itself, which the entry keeps alive.
        auto* samples = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(clip->Samples().data()));
        Mix_Chunk* chunk = Mix_QuickLoad_RAW(samples, static_cast<Uint32>(bytes));
        if (chunk == nullptr) {
            NS_LOG_WARN("audio: cannot prepare \"", clip->Name(), "\" (", Mix_GetError(), ")");
            return nullptr;
        }
        Converted entry{clip, {}, std::unique_ptr<Mix_Chunk, ChunkDeleter>(chunk)};
        return converted_.emplace(clip.get(), std::move(entry)).first->second.chunk.get();
    }
    // SDL converts in place, so the buffer needs room for the largest intermediate size,
    // `len_mult` times the input. For example, 1000 mono samples are 2000 bytes; if only the
    // channel count differs from a 16-bit stereo device, `len_cvt` comes out as 4000 and the
    // buffer is cut to that.
    std::vector<std::uint8_t> pcm(bytes * static_cast<std::size_t>(std::max(1, conversion.len_mult)));
    std::memcpy(pcm.data(), clip->Samples().data(), bytes);
    std::size_t converted = bytes;
    if (built > 0) {
        conversion.buf = pcm.data();
        conversion.len = static_cast<int>(bytes);
        if (SDL_ConvertAudio(&conversion) != 0) {
            NS_LOG_WARN("audio: cannot convert \"", clip->Name(), "\" for the device (", SDL_GetError(), ")");
            return nullptr;
        }
        converted = static_cast<std::size_t>(conversion.len_cvt);
    }
    pcm.resize(converted);
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(pcm.data(), static_cast<Uint32>(pcm.size()));
    if (chunk == nullptr) {
        NS_LOG_WARN("audio: cannot prepare \"", clip->Name(), "\" (", Mix_GetError(), ")");
        return nullptr;
    }
    // Moving the vector keeps its buffer, which the chunk points into.
    Converted entry{clip, std::move(pcm), std::unique_ptr<Mix_Chunk, ChunkDeleter>(chunk)};
    return converted_.emplace(clip.get(), std::move(entry)).first->second.chunk.get();
}

void SdlAudioDevice::DropUnusedChunks() {
    // Held only here: no source, no channel and nothing else can play the clip any more.
    std::erase_if(converted_, [](const auto& entry) { return entry.second.clip.use_count() == 1; });
}

// Free channels carry id 0, so without this test voice 0 would match the first free one. Returns
// -1 for a voice that has ended or never was.
int SdlAudioDevice::ChannelOf(VoiceId voice) const {
    if (voice == 0) {
        return -1;
    }
    const auto found = std::find_if(channels_.begin(), channels_.end(),
                                    [voice](const Channel& channel) { return channel.id == voice; });
    return found != channels_.end() ? static_cast<int>(found - channels_.begin()) : -1;
}

// A group that was never given a gain counts as 1. For example, volume 0.5 in a group at 0.5 gives
// 0.25, which the callers scale by MIX_MAX_VOLUME (128) to 32.
float SdlAudioDevice::GainOf(const VoiceSettings& settings) const {
    const auto group = groupGains_.find(settings.group);
    const float groupGain = group != groupGains_.end() ? group->second : 1.0f;
    return Clamp01(Clamp01(settings.volume) * groupGain);
}

// The pointer is good only until `streams_` next grows or shrinks. Voice 0 finds nothing, so
// looking up `onAir_` while no stream is on the air gives nullptr.
SdlAudioDevice::Stream* SdlAudioDevice::FindStream(VoiceId voice) {
    const auto found = std::find_if(streams_.begin(), streams_.end(), [voice](const Stream& stream) {
        return voice != 0 && stream.id == voice;
    });
    return found != streams_.end() ? &*found : nullptr;
}

const SdlAudioDevice::Stream* SdlAudioDevice::FindStream(VoiceId voice) const {
    return const_cast<SdlAudioDevice*>(this)->FindStream(voice);
}

// The stream's entry and its position stay in `streams_`, which is what lets OnAir pick it up
// again later. With nothing on the air this changes nothing.
void SdlAudioDevice::HoldOnAir() {
    if (Stream* playing = FindStream(onAir_)) {
        playing->paused = true;
    }
    Mix_HaltMusic();
    music_.reset();
    onAir_ = 0;
}

// Loads the file afresh each time, since the music object of a held stream is gone. `onAir_` is
// set only at the end, so after a failure no stream is on the air.
bool SdlAudioDevice::OnAir(Stream& stream) {
    HoldOnAir();
    music_.reset(Mix_LoadMUS(stream.clip->File().string().c_str()));
    if (!music_) {
        NS_LOG_WARN("audio: cannot stream \"", stream.clip->Name(), "\" (", Mix_GetError(), ")");
        return false;
    }
    Mix_VolumeMusic(static_cast<int>(std::lround(GainOf(stream.settings) * MIX_MAX_VOLUME)));
    // Mix_PlayMusic counts plays, so 1 means once; Mix_PlayChannel, used in Start, counts repeats,
    // so there once is 0.
    if (Mix_PlayMusic(music_.get(), stream.settings.loop ? -1 : 1) != 0) {
        NS_LOG_WARN("audio: cannot stream \"", stream.clip->Name(), "\" (", Mix_GetError(), ")");
        music_.reset();
        return false;
    }
    // Seeking acts on music that is already playing, hence after Mix_PlayMusic. If the format
    // cannot seek, the clock goes back to 0 to match what is heard.
    if (stream.position > 0.0 && Mix_SetMusicPosition(stream.position) != 0) {
        NS_LOG_DEBUG("audio: \"", stream.clip->Name(), "\" continues from its start (", Mix_GetError(), ")");
        stream.position = 0.0;
    }
    stream.paused = false;
    onAir_ = stream.id;
    return true;
}

void SdlAudioDevice::ApplyStreamVolume() {
    if (const Stream* playing = FindStream(onAir_)) {
        Mix_VolumeMusic(static_cast<int>(std::lround(GainOf(playing->settings) * MIX_MAX_VOLUME)));
    }
}

void SdlAudioDevice::UpdateStreams(double seconds) {
    Stream* playing = FindStream(onAir_);
    if (playing == nullptr) {
        return;
    }
    if (Mix_PlayingMusic() == 0) {
        // Played out (one that does not loop).
        const VoiceId ended = onAir_;
        // HoldOnAir clears `onAir_`, so the id was copied first for the erase that follows.
        HoldOnAir();
        std::erase_if(streams_, [ended](const Stream& stream) { return stream.id == ended; });
        return;
    }
    if (playing->paused || !(seconds > 0.0)) {
        return;
    }
    const double length = playing->clip->Duration();
    // The clock is counted here and not read from the mixer. With a length of 10 s, 9.9 plus 0.3
    // wraps to 0.2 when looping; otherwise it stays at 10 until the mixer reports the end.
    playing->position += seconds;
    if (playing->position >= length) {
        playing->position =
            playing->settings.loop && length > 0.0 ? std::fmod(playing->position, length) : length;
    }
}

void SdlAudioDevice::ApplyVolume(int channel) {
    const float gain = GainOf(channels_[static_cast<std::size_t>(channel)]);
    Mix_Volume(channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
}

VoiceId SdlAudioDevice::Start(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
    if (!clip || clip->FrameCount() == 0) {
        return 0;
    }
    // Zero seconds move no clock, but finished voices are cleared, which releases their clips so
    // that DropUnusedChunks below can let go of them.
    Update(0.0);
    if (clip->IsStreamed()) {
        streams_.push_back(Stream{++lastId_, std::move(clip), settings, 0.0, false});
        if (!OnAir(streams_.back())) {
            streams_.pop_back();
            return 0;
        }
        return lastId_;
    }
    DropUnusedChunks();
    Mix_Chunk* chunk = ChunkFor(clip);
    if (chunk == nullptr) {
        return 0;
    }
    // A paused channel counts as playing, so a held sound never loses its channel.
    int free = -1;
    for (int i = 0; i < kChannels && free < 0; ++i) {
        free = Mix_Playing(i) == 0 ? i : -1;
    }
    if (free < 0) {
        NS_LOG_DEBUG("audio: all ", kChannels, " channels busy; \"", clip->Name(), "\" not played");
        return 0;
    }
    // Filled in before the calls below, which read the volume, group and place from this entry.
    // The chunk stays valid although `clip` is moved, because its cache entry holds the clip too.
    channels_[static_cast<std::size_t>(free)] = Channel{++lastId_, std::move(clip), settings, 0.0, {}, {}};
    // Volume and pan are set before the sound starts, so its first samples are already where they belong.
    ApplyVolume(free);
    // Forced, because the fresh entry's `applied` is only a default and not something this channel
    // was given. A voice that is not spatial has the channel's effects removed, so no panning
    // applies to it.
    if (settings.spatial) {
        ApplySpatial(free, true);
    } else {
        Mix_UnregisterAllEffects(free);
    }
    if (Mix_PlayChannel(free, chunk, settings.loop ? -1 : 0) < 0) {
        NS_LOG_WARN("audio: cannot play (", Mix_GetError(), ")");
        channels_[static_cast<std::size_t>(free)] = Channel{};
        return 0;
    }
    return lastId_;
}

// Clearing the entry sets its id to 0 and releases the clip. Later calls with the old id then find
// nothing and do nothing.
void SdlAudioDevice::Stop(VoiceId voice) {
    if (FindStream(voice) != nullptr) {
        if (voice == onAir_) {
            HoldOnAir();
        }
        std::erase_if(streams_, [voice](const Stream& stream) { return stream.id == voice; });
        return;
    }
    if (const int channel = ChannelOf(voice); channel >= 0) {
        Mix_HaltChannel(channel);
        channels_[static_cast<std::size_t>(channel)] = Channel{};
    }
}

void SdlAudioDevice::Pause(VoiceId voice) {
    if (Stream* stream = FindStream(voice)) {
        if (voice == onAir_ && !stream->paused) {
            Mix_PauseMusic();
        }
        stream->paused = true;
        return;
    }
    if (const int channel = ChannelOf(voice); channel >= 0) {
        Mix_Pause(channel);
    }
}

void SdlAudioDevice::Resume(VoiceId voice) {
    if (Stream* stream = FindStream(voice)) {
        if (!stream->paused) {
            return;
        }
        // A stream paused on the air still has its music loaded and just continues. One displaced
        // by another stream must be loaded again, and is dropped if that fails.
        if (voice == onAir_) {
            Mix_ResumeMusic();
            stream->paused = false;
        } else if (!OnAir(*stream)) {
            Stop(voice);
        }
        return;
    }
    if (const int channel = ChannelOf(voice); channel >= 0) {
        Mix_Resume(channel);
    }
}

// Mix_Playing also counts paused channels, so both questions are needed. A voice that has just run
// out is reported as not playing even before Update clears it.
bool SdlAudioDevice::IsPlaying(VoiceId voice) const {
    if (const Stream* stream = FindStream(voice)) {
        return !stream->paused;
    }
    const int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0;
}

bool SdlAudioDevice::IsPaused(VoiceId voice) const {
    if (const Stream* stream = FindStream(voice)) {
        return stream->paused;
    }
    const int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0 && Mix_Paused(channel) != 0;
}

double SdlAudioDevice::Position(VoiceId voice) const {
    if (const Stream* stream = FindStream(voice)) {
        return stream->position;
    }
    const int channel = ChannelOf(voice);
    return channel >= 0 ? channels_[static_cast<std::size_t>(channel)].position : 0.0;
}

float SdlAudioDevice::Gain(VoiceId voice) const {
    if (const Stream* stream = FindStream(voice)) {
        return GainOf(stream->settings);
    }
    const int channel = ChannelOf(voice);
    return channel >= 0 ? GainOf(channels_[static_cast<std::size_t>(channel)]) : 0.0f;
}

// The volume is kept as given and clamped in GainOf. For a held stream it is only stored, and
// OnAir applies it when the stream returns.
void SdlAudioDevice::SetVolume(VoiceId voice, float volume) {
    if (Stream* stream = FindStream(voice)) {
        stream->settings.volume = volume;
        if (voice == onAir_) {
            ApplyStreamVolume();
        }
        return;
    }
    if (const int channel = ChannelOf(voice); channel >= 0) {
        channels_[static_cast<std::size_t>(channel)].settings.volume = volume;
        ApplyVolume(channel);
    }
}

// The gain is remembered even when no voice is in the group, so voices started later get it as
// well.
void SdlAudioDevice::SetGroupGain(std::string_view group, float gain) {
    groupGains_.insert_or_assign(std::string(group), Clamp01(gain));
    ApplyStreamVolume();
    for (int i = 0; i < kChannels; ++i) {
        const Channel& channel = channels_[static_cast<std::size_t>(i)];
        if (channel.id != 0 && channel.settings.group == group) {
            ApplyVolume(i);
        }
    }
}

// Only stored: the mixer hears of it at the next Update, together with any move of the listener.
// Streams are not placed, so their ids are ignored.
void SdlAudioDevice::SetPosition(VoiceId voice, const glm::vec3& position) {
    if (const int channel = ChannelOf(voice); channel >= 0) {
        channels_[static_cast<std::size_t>(channel)].settings.position = position;
    }
}

void SdlAudioDevice::SetListener(const Listener& listener) {
    listener_ = listener;
}

StereoMix SdlAudioDevice::Mix(VoiceId voice) const {
    if (FindStream(voice) != nullptr) {
        return StereoMix{};
    }
    const int channel = ChannelOf(voice);
    return channel >= 0 ? channels_[static_cast<std::size_t>(channel)].mix : StereoMix{0.0F, 0.0F, 0.0F};
}

void SdlAudioDevice::ApplySpatial(int index, bool force) {
    Channel& channel = channels_[static_cast<std::size_t>(index)];
    channel.mix = Spatialise(listener_, channel.settings.position, channel.settings.range);
    // For example, a distance gain of 0.25 becomes 64 and the distance byte 191; the mixer then
    // scales by 64 / 255, about 0.25.
    const auto toByte = [](float share) {
        return static_cast<std::uint8_t>(std::lround(Clamp01(share) * 255.0F));
    };
    // SDL_mixer scales by (255 - distance) / 255, so the distance byte carries the distance gain.
    const std::array<std::uint8_t, 3> wanted{
        toByte(channel.mix.left), toByte(channel.mix.right),
        static_cast<std::uint8_t>(255 - toByte(channel.mix.distanceGain))};
    // Comparing bytes and not floats also skips moves too small to change what the mixer would do.
    if (!force && wanted == channel.applied) {
        return;
    }
    if (Mix_SetPanning(index, wanted[0], wanted[1]) == 0 || Mix_SetDistance(index, wanted[2]) == 0) {
        NS_LOG_DEBUG("audio: cannot place \"", channel.clip->Name(), "\" (", Mix_GetError(), ")");
    }
    channel.applied = wanted;
}

void SdlAudioDevice::Update(double seconds) {
    UpdateStreams(seconds);
    for (int i = 0; i < kChannels; ++i) {
        Channel& channel = channels_[static_cast<std::size_t>(i)];
        if (channel.id == 0) {
            continue;
        }
        if (Mix_Playing(i) == 0) {
            channel = Channel{};
            continue;
        }
        // Comes before the pause test, so a paused voice is kept in place and resumes from where
        // its source is now.
        if (channel.settings.spatial) {
            ApplySpatial(i, false);
        }
        if (Mix_Paused(i) != 0 || !(seconds > 0.0)) {
            continue;
        }
        const double length = channel.clip->Duration();
        // Same clock as for streams; a voice that does not loop waits at its full length until the
        // mixer reports the channel free.
        channel.position += seconds;
        if (channel.position >= length) {
            channel.position = channel.settings.loop ? std::fmod(channel.position, length) : length;
        }
    }
}

}  // namespace engine
