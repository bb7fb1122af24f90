#include "game/core/Sounds.h"

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundEmitter.h"
#include "engine/scene/World.h"

namespace game {

float Sounds::VolumeToDecibels(float volume) {
    return std::log(volume) * 7.5F;
}

void Sounds::DescribeFields(engine::FieldVisitor& fields) {
    fields("daughterTheme", daughterTheme);
    fields("chaseTheme", chaseTheme);
    fields("scream", scream);
    fields("blackout", blackout);
    fields("soundsGroup", soundsGroup);
    fields("musicGroup", musicGroup);
}

void Sounds::OnCreate() {
    RegisterInstance();
    engine::AudioMixer& mixer = GetWorld().GetAudio().Mixer();
    mixer.AddGroup(soundsGroup, kSoundsParameter);
    mixer.AddGroup(musicGroup, kMusicParameter);
}

void Sounds::UpdateSoundsVolume(float volume) {
    GetWorld().GetAudio().Mixer().SetFloat(kSoundsParameter, VolumeToDecibels(volume));
}

void Sounds::UpdateMusicVolume(float volume) {
    GetWorld().GetAudio().Mixer().SetFloat(kMusicParameter, VolumeToDecibels(volume));
}

void Sounds::PlayDaughterTheme() {
    if (daughterTheme) {
        daughterTheme->Play();
    }
}

void Sounds::StopDaughterTheme() {
    if (daughterTheme) {
        daughterTheme->Stop();
    }
}

void Sounds::PlayChaseTheme(bool play) {
    if (!chaseTheme) {
        return;
    }
    if (!play && isChasePaused_) {
        chaseTheme->Resume();
    } else {
        chaseTheme->Play();
    }
}

void Sounds::StopChaseTheme() {
    isChasePaused_ = true;
    if (chaseTheme) {
        chaseTheme->Pause();
    }
}

void Sounds::PlayScream() {
    if (scream) {
        scream->Play();
    }
}

void Sounds::StopScream() {
    if (scream) {
        scream->Stop();
    }
}

void Sounds::PlayBlackout() {
    if (blackout) {
        blackout->Play();
    }
}

}  // namespace game
