/*
 * Keeps a clip with its settings and owns at most one device voice at a time. Settings are stored
 * here and copied into each Play; changes to volume and position also go to the current voice. The
 * device is held by plain pointer and must outlive the source, whose destructor calls it.
 */
#include "engine/audio/SoundSource.h"

#include <utility>

namespace engine {

SoundSource::SoundSource(AudioDevice& device, std::shared_ptr<const AudioClip> clip, std::string group,
                         bool loop, float volume)
    : device_(&device), clip_(std::move(clip)), group_(std::move(group)), loop_(loop), volume_(volume) {}

SoundSource::~SoundSource() {
    Stop();
}

// Taking the voice and leaving 0 behind keeps a single owner, so the moved-from source's
// destructor does not stop the sound.
SoundSource::SoundSource(SoundSource&& other) noexcept
    : device_(other.device_),
      clip_(std::move(other.clip_)),
      group_(std::move(other.group_)),
      loop_(other.loop_),
      volume_(other.volume_),
      spatial_(other.spatial_),
      range_(other.range_),
      position_(other.position_),
      voice_(std::exchange(other.voice_, 0)) {}

SoundSource& SoundSource::operator=(SoundSource&& other) noexcept {
    if (this != &other) {
        // Must come before `device_` is replaced, since the old voice belongs to the old device.
        Stop();
        device_ = other.device_;
        clip_ = std::move(other.clip_);
        group_ = std::move(other.group_);
        loop_ = other.loop_;
        volume_ = other.volume_;
        spatial_ = other.spatial_;
        range_ = other.range_;
        position_ = other.position_;
        voice_ = std::exchange(other.voice_, 0);
    }
    return *this;
}

// Playing again restarts the sound, never layers it. If the device cannot start it, `voice_` is 0
// and the source counts as stopped.
void SoundSource::Play() {
    Stop();
    voice_ = device_->Start(clip_, VoiceSettings{group_, loop_, volume_, spatial_, position_, range_});
}

void SoundSource::Stop() {
    if (voice_ != 0) {
        device_->Stop(std::exchange(voice_, 0));
    }
}

void SoundSource::Pause() {
    if (device_->IsPlaying(voice_)) {
        device_->Pause(voice_);
    }
}

void SoundSource::Resume() {
    if (device_->IsPaused(voice_)) {
        device_->Resume(voice_);
    }
}

bool SoundSource::IsPlaying() const {
    return device_->IsPlaying(voice_);
}

bool SoundSource::IsPaused() const {
    return device_->IsPaused(voice_);
}

double SoundSource::Time() const {
    return device_->Position(voice_);
}

float SoundSource::Gain() const {
    return device_->Gain(voice_);
}

void SoundSource::SetVolume(float volume) {
    volume_ = volume;
    device_->SetVolume(voice_, volume);
}

}  // namespace engine

namespace engine {

void SoundSource::SetSpatial(const SpatialRange& range) {
    spatial_ = true;
    range_ = range;
}

// Stored even when not spatial or not playing, so the next Play starts from the latest place.
void SoundSource::SetPosition(const glm::vec3& position) {
    position_ = position;
    if (spatial_) {
        device_->SetPosition(voice_, position);
    }
}

StereoMix SoundSource::Mix() const {
    return device_->Mix(voice_);
}

}  // namespace engine
