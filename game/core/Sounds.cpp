/*
 * Sets the mixer volumes, drives the themes and plays single clips in the sounds group. The
 * daughter and chase themes share chaseHeld_, which remembers that the chase theme was playing
 * when the daughter theme began, so that stopping the one can resume the other.
 */
#include "game/core/Sounds.h"

#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundEmitter.h"
#include "engine/core/Trace.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/ui/SoundCaptions.h"
#include "game/ui/UI.h"

namespace game {
namespace {

// Full loudness within a metre or so of the source: the room-sized distances of the building.
constexpr float kNearDistance = 1.5F;

// The view points at the instance's own text, not a copy, so it should be used at once and not
// kept.
std::string_view SoundsGroup() {
    const Sounds* sounds = Sounds::GetInstance();
    return sounds != nullptr ? std::string_view(sounds->soundsGroup) : std::string_view("sounds");
}

// A world set up without sound (a unit test of one object) plays nothing.
void Play(engine::World& world, std::string_view clip, const engine::AudioSystem::OneShot& shot) {
    engine::Services& services = world.GetServices();
    if (services.audio == nullptr) {
        return;
    }
    services.audio->PlayOneShot(clip, shot);
    if (services.trace != nullptr && services.trace->IsEnabled()) {
        services.trace->Emit("sound", {{"clip", clip}});
    }
}

}  // namespace

float Sounds::VolumeToDecibels(float volume) {
    // Natural logarithm times 7.5: a volume of 1 gives 0 dB, 0.5 about -5.2 and 0.1 about -17.3.
    // Zero gives minus infinity.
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
        // Read before the daughter theme starts. An earlier hold is kept, because on a second call
        // the chase theme may already be paused and IsPlaying alone would forget it.
        chaseHeld_ = chaseHeld_ || (chaseTheme && chaseTheme->IsPlaying());
        daughterTheme->Play();
    }
}

void Sounds::StopDaughterTheme() {
    if (daughterTheme) {
        daughterTheme->Stop();
    }
    // Only a held theme that is still paused resumes; one that was stopped or started again in the
    // meantime is left as it is.
    if (chaseHeld_ && chaseTheme && chaseTheme->IsPaused()) {
        chaseTheme->Resume();
    }
    chaseHeld_ = false;
}

// With `play` false the theme resumes if StopChaseTheme has been called before; in the other cases
// it goes through Play. Both ways drop the hold, since the chase theme has now been asked for
// directly.
void Sounds::PlayChaseTheme(bool play) {
    if (!chaseTheme) {
        return;
    }
    chaseHeld_ = false;
    if (!play && isChasePaused_) {
        chaseTheme->Resume();
    } else {
        chaseTheme->Play();
    }
}

void Sounds::StopChaseTheme() {
    isChasePaused_ = true;
    // Without this, a later StopDaughterTheme would find the theme paused and resume a chase that
    // is over.
    chaseHeld_ = false;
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

void Sounds::PlayAt(const engine::Node& at, std::string_view clip, float volume, float reach) {
    engine::AudioSystem::OneShot shot{SoundsGroup(), volume, true, at.GetWorldPosition(),
                                      engine::SpatialRange{kNearDistance, reach}};
    Play(at.GetWorld(), clip, shot);
    // Every sound of the world passes here, so the caption line hears them all in one place.
    if (const UI* ui = UI::GetInstance(); ui != nullptr && ui->soundCaptions) {
        ui->soundCaptions->Hear(clip, shot.position);
    }
}

// Unlike PlayAt, this sets no position or range and sends nothing to the captions.
void Sounds::PlayOwn(engine::World& world, std::string_view clip, float volume) {
    engine::AudioSystem::OneShot shot;
    shot.group = SoundsGroup();
    shot.volume = volume;
    Play(world, clip, shot);
}

}  // namespace game
