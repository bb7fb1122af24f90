#ifndef ENGINE_ANIMATION_CLIPPLAYER_H
#define ENGINE_ANIMATION_CLIPPLAYER_H

#include <string>

#include "engine/animation/ClipPlayback.h"
#include "engine/scene/Component.h"

namespace engine {

// Plays one named clip at a time on its node, on game time: a face on a screen, a blinking lamp. A clip
// that does not loop stops on its last pose.
class ClipPlayer final : public Component {
public:
    // Content fields: "clip" (played when switched on if "playAutomatically"), "playAutomatically" (true).
    void DescribeFields(FieldVisitor& fields) override;
    void OnActivate() override;
    void OnFrame(float dt) override;

    // Plays the clip from its start; false, with one error, when the content has no such clip.
    bool Play(const std::string& clip);
    // Stops where it is; the pose stays.
    void Stop();
    bool IsPlaying() const { return playing_; }
    // The clip playing or last played, "" before any.
    const std::string& GetClip() const { return current_; }

private:
    std::string clip_;
    bool playAutomatically_ = true;
    std::string current_;
    bool playing_ = false;
    ClipPlayback playback_;
};

}  // namespace engine

#endif
