#ifndef ENGINE_AUDIO_SOUNDEMITTER_H
#define ENGINE_AUDIO_SOUNDEMITTER_H

#include <memory>
#include <string>

#include "engine/audio/SoundSource.h"
#include "engine/scene/Component.h"

namespace engine {

// A sound source placed in a scene: a clip by name, the mixer group it plays in, loop and volume.
// Play, Stop, Pause and Resume do nothing until the component is created.
//
// A `spatial` emitter is a sound in the world: it is heard from its node's place, panned and faded
// from the listener, full within `minDistance` and silent from `maxDistance`. One that `playOnActivate`
// plays whenever its node becomes active and stops when it is deactivated (a machine's hum that starts
// with the machine). A `stream` plays from its file as it plays instead of from memory (a long theme); the
// device plays one stream at a time (see AudioDevice).
class SoundEmitter final : public Component {
public:
    void DescribeFields(FieldVisitor& fields) override;
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    // A spatial emitter's voice follows its node.
    void OnLateFrame(float dt) override;

    void Play();
    void Stop();
    void Pause();
    void Resume();
    // 0..1; a playing voice follows at once.
    void SetVolume(float value);
    bool IsPlaying() const { return source_ && source_->IsPlaying(); }
    bool IsPaused() const { return source_ && source_->IsPaused(); }
    // Seconds into the clip; 0 when stopped.
    double Time() const { return source_ ? source_->Time() : 0.0; }
    // The pan and distance gain it plays with now; all zero when stopped.
    StereoMix Mix() const { return source_ ? source_->Mix() : StereoMix{0.0F, 0.0F, 0.0F}; }

    std::string clip;
    std::string group;
    bool loop = false;
    float volume = 1.0F;
    bool spatial = false;
    float minDistance = 1.0F;
    float maxDistance = 20.0F;
    bool playOnActivate = false;
    bool stream = false;

private:
    std::unique_ptr<SoundSource> source_;
};

}  // namespace engine

#endif
