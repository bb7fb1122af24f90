#include "engine/audio/SoundEmitter.h"

#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"

namespace engine {

void SoundEmitter::DescribeFields(FieldVisitor& fields) {
    fields("clip", clip);
    fields("group", group);
    fields("loop", loop);
    fields("volume", volume);
}

void SoundEmitter::OnCreate() {
    AudioSystem& audio = GetWorld().GetAudio();
    source_ = std::make_unique<SoundSource>(audio.Device(), audio.GetClip(clip), group, loop, volume);
}

void SoundEmitter::Play() {
    if (source_) {
        source_->Play();
    }
}

void SoundEmitter::Stop() {
    if (source_) {
        source_->Stop();
    }
}

void SoundEmitter::Pause() {
    if (source_) {
        source_->Pause();
    }
}

void SoundEmitter::Resume() {
    if (source_) {
        source_->Resume();
    }
}

}  // namespace engine
