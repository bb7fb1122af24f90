#ifndef GAME_CORE_SOUNDS_H
#define GAME_CORE_SOUNDS_H

#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "game/base/Singleton.h"

namespace engine {
class Node;
class SoundEmitter;
class World;
}  // namespace engine

namespace game {

// The game's global sounds (menu theme, chase theme, scream, blackout) and the two volume groups of the
// mixer, whose decibel parameters are "soundsVolume" and "musicVolume". The two themes are streams, and
// one stream plays at a time: a dialogue's theme over a chase holds the chase theme, which goes on when
// the dialogue's theme stops.
class Sounds final : public engine::Component, public Singleton<Sounds> {
public:
    static constexpr const char* kSoundsParameter = "soundsVolume";
    static constexpr const char* kMusicParameter = "musicVolume";

    // The level of a volume in decibels: ln(volume) * 7.5 in single precision (0 gives -infinity,
    // which the mixer plays as silence).
    static float VolumeToDecibels(float volume);

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Registers and sets up the mixer's two groups.
    void OnCreate() override;

    void UpdateSoundsVolume(float volume);
    void UpdateMusicVolume(float volume);
    void PlayDaughterTheme();
    void StopDaughterTheme();
    // With `play` false and a pause before: resumes where it stopped; otherwise from the beginning.
    void PlayChaseTheme(bool play);
    void StopChaseTheme();
    void PlayScream();
    void StopScream();
    void PlayBlackout();

    // A sound of the world played once at `at`'s place, panned and faded from the player's ears (a door,
    // a dropped item, the TV man's step), in the sounds group. `reach` is how far it carries.
    static void PlayAt(const engine::Node& at, std::string_view clip, float volume = 1.0F,
                       float reach = 20.0F);
    // A sound of the player's own (a step, a pick-up), played once, centred, in the sounds group.
    static void PlayOwn(engine::World& world, std::string_view clip, float volume = 1.0F);

    engine::ComponentRef<engine::SoundEmitter> daughterTheme;
    engine::ComponentRef<engine::SoundEmitter> chaseTheme;
    engine::ComponentRef<engine::SoundEmitter> scream;
    engine::ComponentRef<engine::SoundEmitter> blackout;
    std::string soundsGroup = "sounds";
    std::string musicGroup = "music";

private:
    bool isChasePaused_ = false;
    bool chaseHeld_ = false;  // the chase theme was playing when the menu theme took the stream
};

}  // namespace game

#endif
