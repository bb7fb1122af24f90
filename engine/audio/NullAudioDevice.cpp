#include "engine/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

float Clamp01(float value) {
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

}  // namespace

VoiceId NullAudioDevice::Start(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
    if (!clip) {
        return 0;
    }
    const VoiceId id = ++lastId_;
    voices_.emplace(id, Voice{std::move(clip), settings, false, 0.0});
    return id;
}

void NullAudioDevice::Stop(VoiceId voice) {
    voices_.erase(voice);
}

void NullAudioDevice::Pause(VoiceId voice) {
    if (const auto found = voices_.find(voice); found != voices_.end()) {
        found->second.paused = true;
    }
}

void NullAudioDevice::Resume(VoiceId voice) {
    if (const auto found = voices_.find(voice); found != voices_.end()) {
        found->second.paused = false;
    }
}

bool NullAudioDevice::IsPlaying(VoiceId voice) const {
    const auto found = voices_.find(voice);
    return found != voices_.end() && !found->second.paused;
}

bool NullAudioDevice::IsPaused(VoiceId voice) const {
    const auto found = voices_.find(voice);
    return found != voices_.end() && found->second.paused;
}

double NullAudioDevice::Position(VoiceId voice) const {
    const auto found = voices_.find(voice);
    return found != voices_.end() ? found->second.position : 0.0;
}

float NullAudioDevice::Gain(VoiceId voice) const {
    const auto found = voices_.find(voice);
    if (found == voices_.end()) {
        return 0.0f;
    }
    const auto group = groupGains_.find(found->second.settings.group);
    const float groupGain = group != groupGains_.end() ? group->second : 1.0f;
    return Clamp01(Clamp01(found->second.settings.volume) * groupGain);
}

void NullAudioDevice::SetVolume(VoiceId voice, float volume) {
    if (const auto found = voices_.find(voice); found != voices_.end()) {
        found->second.settings.volume = volume;
    }
}

void NullAudioDevice::SetGroupGain(std::string_view group, float gain) {
    groupGains_.insert_or_assign(std::string(group), Clamp01(gain));
}

void NullAudioDevice::Update(double seconds) {
    if (!(seconds > 0.0)) {
        return;
    }
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& voice = it->second;
        if (!voice.paused) {
            voice.position += seconds;
            const double length = voice.clip->Duration();
            if (voice.position >= length) {
                if (!voice.settings.loop) {
                    it = voices_.erase(it);
                    continue;
                }
                voice.position = length > 0.0 ? std::fmod(voice.position, length) : 0.0;
            }
        }
        ++it;
    }
}

}  // namespace engine
