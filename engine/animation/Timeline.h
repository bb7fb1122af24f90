#ifndef ENGINE_ANIMATION_TIMELINE_H
#define ENGINE_ANIMATION_TIMELINE_H

#include <string>
#include <vector>

#include "engine/animation/ClipPlayback.h"
#include "engine/scene/Component.h"

namespace engine {

// One track of a Timeline, on the node at `target` (a path from the timeline's node, "" for itself):
//  - "clip": plays `clip` on the target from `start` seconds on (a clip that does not loop holds its
//    last pose; `end`, when above `start`, stops it there);
//  - "active": the target is switched on from `start` to `end` and off before and after.
struct TimelineTrack final : Reflectable {
    std::string kind = "clip";
    std::string target;
    std::string clip;
    float start = 0.0F;
    float end = 0.0F;
    void DescribeFields(FieldVisitor& fields) override {
        fields("kind", kind);
        fields("target", target);
        fields("clip", clip);
        fields("start", start);
        fields("end", end);
    }
};

// A scripted sequence of clips and switches over time, played on game time: a figure walking to a PC, a
// wall taking punches. It lasts `length` seconds (0: until its last track's end or clip's end), then
// stops with every track at its final state.
class Timeline final : public Component {
public:
    // Content fields: "tracks" (list), "length" (0), "playOnAwake" (false).
    void DescribeFields(FieldVisitor& fields) override;
    void OnActivate() override;
    void OnFrame(float dt) override;

    void Play();
    // Stops where it is; tracks keep their state.
    void Stop();
    bool IsPlaying() const { return playing_; }
    float GetTime() const { return time_; }
    float GetLength() const;

    std::vector<TimelineTrack> tracks;

private:
    void Apply(float dt);

    float length_ = 0.0F;
    bool playOnAwake_ = false;
    bool playing_ = false;
    float time_ = 0.0F;
    float playLength_ = 0.0F;              // GetLength as the play began
    std::vector<ClipPlayback> playbacks_;  // one a track
};

}  // namespace engine

#endif
