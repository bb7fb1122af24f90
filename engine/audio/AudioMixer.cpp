/*
 * Keeps a list of groups and turns their levels from decibels into linear gains for the device. A
 * group must be added before SetFloat can find it by its parameter. The level is stored as given,
 * so GetFloat returns it unclamped while the device receives the clamped gain.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

float DecibelsToGain(float decibels) {
    // Written so that NaN fails the first test and ends silent too.
    if (!(decibels >= kSilenceDecibels)) {
        return 0.0f;
    }
    // Levels above 0 dB are cut to full gain, so a group can only lower its sounds.
    if (decibels >= 0.0f) {
        return 1.0f;
    }
    // For example, -20 dB gives 10^-1, a gain of 0.1.
    return std::pow(10.0f, decibels / 20.0f);
}

AudioMixer::AudioMixer(AudioDevice& device) : device_(&device) {}

bool AudioMixer::AddGroup(std::string group, std::string parameter) {
    const bool taken = std::any_of(groups_.begin(), groups_.end(), [&](const Group& existing) {
        return existing.name == group || existing.parameter == parameter;
    });
    if (taken || group.empty() || parameter.empty()) {
        return false;
    }
    // Must come before the next line, which moves the name away.
    device_->SetGroupGain(group, 1.0f);
    groups_.push_back({std::move(group), std::move(parameter), 0.0f});
    return true;
}

const AudioMixer::Group* AudioMixer::FindByParameter(std::string_view parameter) const {
    const auto found = std::find_if(groups_.begin(), groups_.end(),
                                    [parameter](const Group& group) { return group.parameter == parameter; });
    // Points into the vector, so it is valid only until AddGroup next adds a group.
    return found != groups_.end() ? &*found : nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    const Group* found = FindByParameter(parameter);
    if (found == nullptr) {
        NS_LOG_WARN("audio mixer: no exposed parameter \"", parameter, "\"");
        return false;
    }
    // The lookup is const, so its distance from the start gives the index of the writable element.
    Group& group = groups_[static_cast<std::size_t>(found - groups_.data())];
    group.decibels = decibels;
    device_->SetGroupGain(group.name, DecibelsToGain(decibels));
    return true;
}

std::optional<float> AudioMixer::GetFloat(std::string_view parameter) const {
    const Group* found = FindByParameter(parameter);
    return found != nullptr ? std::optional<float>(found->decibels) : std::nullopt;
}

float AudioMixer::GroupGain(std::string_view group) const {
    const auto found = std::find_if(groups_.begin(), groups_.end(),
                                    [group](const Group& each) { return each.name == group; });
    return found != groups_.end() ? DecibelsToGain(found->decibels) : 1.0f;
}

}  // namespace engine
