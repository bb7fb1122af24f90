#ifndef ENGINE_AUDIO_SOUNDEMITTER_H
#define ENGINE_AUDIO_SOUNDEMITTER_H

#include <memory>
#include <string>

#include "engine/audio/SoundSource.h"
#include "engine/scene/Component.h"

namespace engine {

// A sound source placed in a scene: a clip by name, the mixer group it plays in, loop and volume.
// Play, Stop, Pause and Resume do nothing until the component is created.
class SoundEmitter final : public Component {
public:
    void DescribeFields(FieldVisitor& fields) override;
    void OnCreate() override;

    void Play();
    void Stop();
    void Pause();
    void Resume();
    bool IsPlaying() const { return source_ && source_->IsPlaying(); }
    bool IsPaused() const { return source_ && source_->IsPaused(); }
    // Seconds into the clip; 0 when stopped.
    double Time() const { return source_ ? source_->Time() : 0.0; }

    std::string clip;
    std::string group;
    bool loop = false;
    float volume = 1.0F;

private:
    std::unique_ptr<SoundSource> source_;
};

}  // namespace engine

#endif
