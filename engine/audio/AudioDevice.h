#ifndef ENGINE_AUDIO_AUDIODEVICE_H
#define ENGINE_AUDIO_AUDIODEVICE_H

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Spatial.h"

namespace engine {

// One started sound on a device. A device never hands out the same id twice, so an id whose sound has
// ended or was replaced simply reports "not playing". 0 is no voice.
using VoiceId = std::uint64_t;

struct VoiceSettings {
    std::string group;    // mixer group whose gain scales the voice; unknown groups have gain 1
    bool loop = false;    // start again at the end, until stopped
    float volume = 1.0f;  // 0..1, multiplied by the group's gain
    // A sound in the world: panned and faded by where it is from the listener. Otherwise it plays
    // centred at its volume (music, the interface).
    bool spatial = false;
    glm::vec3 position{0.0F};
    SpatialRange range;
};

// Where sounds play: SDL_mixer on a real sound card, or the null back end that only keeps the state.
// Every call on an id that is 0, stale or unknown does nothing (or reports "not playing").
//
// A streamed clip plays on the device's one stream, never spatial: starting or resuming a stream holds
// the one playing as a pause would (it reports paused, and Resume continues it where it was held).
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // "sdl_mixer" or "null".
    virtual std::string_view Name() const = 0;
    // The format clips play from without a converted copy: the sound card's; none for a device that
    // plays anything as it is.
    virtual std::optional<AudioClip::Format> NativeFormat() const { return std::nullopt; }

    // Starts `clip` from its beginning. Returns 0 when it cannot play (no clip, no free channel).
    virtual VoiceId Start(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) = 0;
    // Ends the voice; it cannot be resumed.
    virtual void Stop(VoiceId voice) = 0;
    // Holds a playing voice where it is.
    virtual void Pause(VoiceId voice) = 0;
    // Continues a paused voice where it was held.
    virtual void Resume(VoiceId voice) = 0;

    // Started, not ended or stopped, and not paused.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Started, not ended or stopped, and paused.
    virtual bool IsPaused(VoiceId voice) const = 0;
    // Seconds into the clip (wrapping for a loop); 0 for an unknown voice. The SDL back end counts the
    // time given to Update, so it is as exact as the frame times are.
    virtual double Position(VoiceId voice) const = 0;
    // The gain the voice plays with: its volume times its group's gain, in 0..1; 0 for an unknown voice.
    virtual float Gain(VoiceId voice) const = 0;

    virtual void SetVolume(VoiceId voice, float volume) = 0;
    // Moves a spatial voice; a voice that is not spatial ignores it.
    virtual void SetPosition(VoiceId voice, const glm::vec3& position) = 0;
    // Where the spatial voices are heard from; they follow at the next Update.
    virtual void SetListener(const Listener& listener) = 0;
    // The pan and distance gain the voice plays with; centred at full gain for a voice that is not
    // spatial, all zero for an unknown one.
    virtual StereoMix Mix(VoiceId voice) const = 0;
    // Sets the linear gain (0..1) of a mixer group; playing voices of that group follow at once.
    virtual void SetGroupGain(std::string_view group, float gain) = 0;

    // Advances voice positions by `seconds` of real time; ends voices that reach the end of a clip that
    // does not loop (the null back end) or that SDL_mixer has finished; applies the listener's and the
    // spatial voices' moves.
    virtual void Update(double seconds) = 0;
};

enum class AudioBackend {
    Automatic,  // SDL_mixer, or the null back end when no audio device opens
    Null,       // no device at all (headless runs, tests)
};

// Opens the back end asked for. Automatic falls back to null with one info line when SDL_mixer cannot
// open a device. Only one SDL_mixer device may be open at a time.
std::unique_ptr<AudioDevice> CreateAudioDevice(AudioBackend backend);

}  // namespace engine

#endif
