/*
 * Ties a SoundSource to a scene node's life. OnCreate builds the source from the described fields,
 * activation may start and stop it, and OnLateFrame passes on the node's world position while a
 * spatial sound is playing or paused.
 */
#include "engine/audio/SoundEmitter.h"

#include "engine/audio/AudioSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace engine {

void SoundEmitter::DescribeFields(FieldVisitor& fields) {
    fields("clip", clip);
    fields("group", group);
    fields("loop", loop);
    fields("volume", volume);
    fields("spatial", spatial);
    fields("minDistance", minDistance);
    fields("maxDistance", maxDistance);
    fields("playOnActivate", playOnActivate);
    fields("stream", stream);
}

// The clip, group, loop flag and distances are read once here, so changing those fields later does
// not reach the source; SetVolume does.
void SoundEmitter::OnCreate() {
    AudioSystem& audio = GetWorld().GetAudio();
    source_ = std::make_unique<SoundSource>(
        audio.Device(), stream ? audio.GetStream(clip) : audio.GetClip(clip), group, loop, volume);
    if (spatial) {
        source_->SetSpatial(SpatialRange{minDistance, maxDistance});
        source_->SetPosition(GetNode().GetWorldPosition());
    }
}

void SoundEmitter::OnActivate() {
    if (playOnActivate) {
        Play();
    }
}

// A sound started by hand, without `playOnActivate`, carries on when the node is deactivated.
void SoundEmitter::OnDeactivate() {
    if (playOnActivate) {
        Stop();
    }
}

void SoundEmitter::OnLateFrame(float /*dt*/) {
    if (spatial && source_ && (source_->IsPlaying() || source_->IsPaused())) {
        source_->SetPosition(GetNode().GetWorldPosition());
    }
}

void SoundEmitter::Play() {
    if (source_) {
        // OnLateFrame skips a stopped source, so its stored position may be old; refreshing it
        // first starts the sound in the right place.
        if (spatial) {
            source_->SetPosition(GetNode().GetWorldPosition());
        }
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

void SoundEmitter::SetVolume(float value) {
    volume = value;
    if (source_) {
        source_->SetVolume(value);
    }
}

}  // namespace engine
