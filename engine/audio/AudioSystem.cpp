/*
 * Ties the device, the mixer and two caches of clips by name together. Loaded clips and streams
 * are cached apart, so one name can be in both. PlayOneShot takes its clip from the loaded cache
 * and hands it to the device with the shot's settings.
 */
#include "engine/audio/AudioSystem.h"

namespace engine {

std::unique_ptr<AudioSystem> AudioSystem::Create(Backend backend, std::filesystem::path clipFolder) {
    auto device = CreateAudioDevice(backend == Backend::Null ? AudioBackend::Null : AudioBackend::Automatic);
    return std::unique_ptr<AudioSystem>(new AudioSystem(std::move(device), std::move(clipFolder)));
}

// The mixer is built from *device_, so device_ must stay declared before mixer_; that order also
// destroys the mixer first.
AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device, std::filesystem::path clipFolder)
    : device_(std::move(device)),
      mixer_(std::make_unique<AudioMixer>(*device_)),
      clipFolder_(std::move(clipFolder)) {}

std::shared_ptr<const AudioClip> AudioSystem::GetClip(std::string_view name) {
    // A hit may hold nullptr from an earlier failure, which keeps the file from being tried and
    // warned about on each call.
    if (auto found = clips_.find(name); found != clips_.end()) {
        return found->second;
    }
    const std::filesystem::path file = clipFolder_ / (std::string(name) + ".wav");
    // LoadWav reports a missing or broken file itself; the clip is remembered as absent.
    std::shared_ptr<const AudioClip> clip = AudioClip::LoadWav(file, device_->NativeFormat());
    clips_.emplace(std::string(name), clip);
    return clip;
}

std::shared_ptr<const AudioClip> AudioSystem::GetStream(std::string_view name) {
    if (auto found = streams_.find(name); found != streams_.end()) {
        return found->second;
    }
    std::shared_ptr<const AudioClip> clip = AudioClip::OpenStream(clipFolder_ / (std::string(name) + ".wav"));
    // Failures are stored too, as in GetClip.
    streams_.emplace(std::string(name), clip);
    return clip;
}

void AudioSystem::SetListener(const Listener& listener) {
    listener_ = listener;
    hasListener_ = true;
    device_->SetListener(listener);
}

VoiceId AudioSystem::PlayOneShot(std::string_view clip, const OneShot& shot) {
    std::shared_ptr<const AudioClip> found = GetClip(clip);
    if (!found) {
        return 0;
    }
    // loop keeps its default of false, so the sound ends without a Stop.
    VoiceSettings settings;
    settings.group = shot.group;
    settings.volume = shot.volume;
    settings.spatial = shot.spatial;
    settings.position = shot.position;
    settings.range = shot.range;
    return device_->Start(std::move(found), settings);
}

}  // namespace engine
