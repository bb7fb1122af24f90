#ifndef ENGINE_AUDIO_SOUNDSOURCE_H
#define ENGINE_AUDIO_SOUNDSOURCE_H

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace engine {

// A clip that plays in a mixer group: the game's music and sound effects. It plays at most one voice at
// a time; playing again restarts it. Destroying the source stops its voice.
class SoundSource {
public:
    // `device` must outlive the source. A null clip gives a source that never plays.
    SoundSource(AudioDevice& device, std::shared_ptr<const AudioClip> clip, std::string group,
                bool loop = false, float volume = 1.0f);
    ~SoundSource();
    SoundSource(const SoundSource&) = delete;
    SoundSource& operator=(const SoundSource&) = delete;
    SoundSource(SoundSource&& other) noexcept;
    SoundSource& operator=(SoundSource&& other) noexcept;

    // Starts the clip from its beginning, also when it is playing or paused.
    void Play();
    // Ends playback; Resume does not bring it back.
    void Stop();
    // Holds a playing clip where it is; does nothing when not playing.
    void Pause();
    // Continues a paused clip where it was held; does nothing when not paused.
    void Resume();

    // Playing and not paused (a clip that ended is not playing).
    bool IsPlaying() const;
    bool IsPaused() const;
    // Seconds into the clip; 0 when stopped.
    double Time() const;
    // The gain it plays with now: its volume times its group's gain (0..1); 0 when stopped.
    float Gain() const;

    // 0..1; applies to a playing clip at once.
    void SetVolume(float volume);
    float Volume() const { return volume_; }
    // Makes it a sound in the world, panned and faded from the listener by `range`; takes effect at the
    // next Play.
    void SetSpatial(const SpatialRange& range);
    bool IsSpatial() const { return spatial_; }
    // Where a spatial source is; a playing voice follows at the device's next update.
    void SetPosition(const glm::vec3& position);
    // The pan and distance gain it plays with now (see AudioDevice::Mix); all zero when stopped.
    StereoMix Mix() const;
    // Takes effect at the next Play.
    void SetLoop(bool loop) { loop_ = loop; }
    bool Loop() const { return loop_; }
    const std::string& Group() const { return group_; }
    const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }

private:
    AudioDevice* device_;
    std::shared_ptr<const AudioClip> clip_;
    std::string group_;
    bool loop_;
    float volume_;
    bool spatial_ = false;
    SpatialRange range_;
    glm::vec3 position_{0.0F};
    VoiceId voice_ = 0;
};

}  // namespace engine

#endif
