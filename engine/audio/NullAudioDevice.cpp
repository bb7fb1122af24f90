/*
 * Simulates playback without output: voices sit in a fixed set of slots, where id 0 marks a free
 * one, and Update moves their positions by the time given. Calls look a voice up by id and do
 * nothing when it is gone. Moves of the listener or a voice are only stored, and reach the mix at
 * the next Update. At most one streamed voice runs at a time, which HoldStreams ensures.
 */
#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// NaN fails the comparison and gives 0.
float Clamp01(float value) {
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

}  // namespace

// The slots are all made here; Start returns 0 once they are taken.
NullAudioDevice::NullAudioDevice() : voices_(kVoices) {}

NullAudioDevice::Voice* NullAudioDevice::Find(VoiceId voice) {
    // Without this test, id 0 would match a free slot.
    if (voice == 0) {
        return nullptr;
    }
    const auto found =
        std::find_if(voices_.begin(), voices_.end(), [voice](const Voice& each) { return each.id == voice; });
    return found != voices_.end() ? &*found : nullptr;
}

const NullAudioDevice::Voice* NullAudioDevice::Find(VoiceId voice) const {
    // The other overload changes nothing, so the cast only avoids a second copy of the search.
    return const_cast<NullAudioDevice*>(this)->Find(voice);
}

void NullAudioDevice::Place(Voice& voice) const {
    // Reads the clip, so the voice must be in use. Streamed clips get the default mix even when
    // the settings ask for spatial.
    voice.mix = voice.settings.spatial && !voice.clip->IsStreamed()
                    ? Spatialise(listener_, voice.settings.position, voice.settings.range)
                    : StereoMix{};
}

VoiceId NullAudioDevice::Start(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
    if (!clip) {
        return 0;
    }
    const auto free =
        std::find_if(voices_.begin(), voices_.end(), [](const Voice& each) { return each.id == 0; });
    if (free == voices_.end()) {
        return 0;
    }
    // Done only after a slot is found, so a failed start leaves the current stream playing.
    if (clip->IsStreamed()) {
        HoldStreams();
    }
    // Counts up before use, so the first id is 1 and a reused slot gets a new id; old ids no
    // longer find it.
    free->id = ++lastId_;
    free->clip = std::move(clip);
    free->settings = settings;
    free->paused = false;
    free->position = 0.0;
    Place(*free);
    return free->id;
}

void NullAudioDevice::Stop(VoiceId voice) {
    // Resetting the slot frees it and drops its share of the clip.
    if (Voice* found = Find(voice)) {
        *found = Voice{};
    }
}

void NullAudioDevice::Pause(VoiceId voice) {
    if (Voice* found = Find(voice)) {
        found->paused = true;
    }
}

void NullAudioDevice::Resume(VoiceId voice) {
    if (Voice* found = Find(voice)) {
        // HoldStreams pauses this voice as well, so its flag has to be cleared afterwards.
        if (found->paused && found->clip->IsStreamed()) {
            HoldStreams();
        }
        found->paused = false;
    }
}

void NullAudioDevice::HoldStreams() {
    for (Voice& voice : voices_) {
        if (voice.id != 0 && voice.clip->IsStreamed()) {
            voice.paused = true;
        }
    }
}

bool NullAudioDevice::IsPlaying(VoiceId voice) const {
    const Voice* found = Find(voice);
    return found != nullptr && !found->paused;
}

bool NullAudioDevice::IsPaused(VoiceId voice) const {
    const Voice* found = Find(voice);
    return found != nullptr && found->paused;
}

double NullAudioDevice::Position(VoiceId voice) const {
    const Voice* found = Find(voice);
    return found != nullptr ? found->position : 0.0;
}

float NullAudioDevice::Gain(VoiceId voice) const {
    const Voice* found = Find(voice);
    if (found == nullptr) {
        return 0.0f;
    }
    const auto group = groupGains_.find(found->settings.group);
    const float groupGain = group != groupGains_.end() ? group->second : 1.0f;
    // The volume is clamped before the group's gain applies: 1.5 in a group at 0.5 gives 0.5, not
    // 0.75.
    return Clamp01(Clamp01(found->settings.volume) * groupGain);
}

void NullAudioDevice::SetVolume(VoiceId voice, float volume) {
    if (Voice* found = Find(voice)) {
        found->settings.volume = volume;
    }
}

void NullAudioDevice::SetGroupGain(std::string_view group, float gain) {
    if (const auto found = groupGains_.find(group); found != groupGains_.end()) {
        found->second = Clamp01(gain);
        return;
    }
    // A group may be set before any voice uses it. Gain looks it up on each call, so playing
    // voices follow at once.
    groupGains_.emplace(std::string(group), Clamp01(gain));
}

void NullAudioDevice::SetPosition(VoiceId voice, const glm::vec3& position) {
    if (Voice* found = Find(voice)) {
        found->settings.position = position;
    }
}

void NullAudioDevice::SetListener(const Listener& listener) {
    listener_ = listener;
}

StereoMix NullAudioDevice::Mix(VoiceId voice) const {
    const Voice* found = Find(voice);
    return found != nullptr ? found->mix : StereoMix{0.0F, 0.0F, 0.0F};
}

std::size_t NullAudioDevice::ActiveVoices() const {
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& each) { return each.id != 0; }));
}

void NullAudioDevice::Update(double seconds) {
    for (Voice& voice : voices_) {
        if (voice.id == 0) {
            continue;
        }
        // Comes before the pause test, so paused voices follow the listener too.
        Place(voice);
        // Written as a negation so that a NaN step is skipped along with zero and negative ones.
        if (voice.paused || !(seconds > 0.0)) {
            continue;
        }
        voice.position += seconds;
        const double length = voice.clip->Duration();
        if (voice.position >= length) {
            if (!voice.settings.loop) {
                // Frees the slot, so the id reports not playing from here on.
                voice = Voice{};
                continue;
            }
            // Keeps the overshoot: position 5.5 in a 2 second loop becomes 1.5. An empty clip
            // stays at 0, as fmod by zero would give NaN.
            voice.position = length > 0.0 ? std::fmod(voice.position, length) : 0.0;
        }
    }
}

}  // namespace engine
