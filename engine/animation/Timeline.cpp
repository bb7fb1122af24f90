/*
 * Runs its tracks against one shared clock. Play builds a ClipPlayback for each track, fixes the
 * length and applies time zero; OnFrame then moves the clock through Apply until it reaches that
 * length.
 */
#include "engine/animation/Timeline.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {

void Timeline::DescribeFields(FieldVisitor& fields) {
    fields("tracks", tracks);
    fields("length", length_);
    fields("playOnAwake", playOnAwake_);
}

void Timeline::OnActivate() {
    if (playOnAwake_) {
        Play();
    }
}

void Timeline::OnFrame(float dt) {
    if (!playing_) {
        return;
    }
    Apply(dt);
    if (time_ >= playLength_) {
        playing_ = false;
    }
}

void Timeline::Play() {
    // Apply indexes this list by track, so tracks must not grow while playing.
    playbacks_.assign(tracks.size(), ClipPlayback{});
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].kind == "clip") {
            playbacks_[i].Start(*this, tracks[i].clip);
        } else if (tracks[i].kind != "active") {
            NS_LOG_WARN("timeline on '", GetNode().GetName(), "': track ", i, " has an unknown kind '",
                        tracks[i].kind, "'; it is skipped");
        }
    }
    time_ = 0.0F;
    // GetLength reads the clips started above, so it has to come after the loop.
    playLength_ = GetLength();
    playing_ = true;
    Apply(0.0F);
}

void Timeline::Stop() {
    playing_ = false;
}

float Timeline::GetLength() const {
    if (length_ > 0.0F) {
        return length_;
    }
    float last = 0.0F;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const TimelineTrack& track = tracks[i];
        float end = track.end > track.start ? track.end : track.start;
        // An open-ended clip that does not loop counts in full: start 2 with a 3 second clip ends
        // at 5. A looping one counts only its start.
        if (i < playbacks_.size() && playbacks_[i].clip != nullptr && !playbacks_[i].clip->loop &&
            track.end <= track.start) {
            end = track.start + playbacks_[i].clip->length;
        }
        last = std::max(last, end);
    }
    return last;
}

void Timeline::Apply(float dt) {
    const float before = time_;
    time_ = std::min(time_ + dt, playLength_);
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const TimelineTrack& track = tracks[i];
        Node* target = track.target.empty() ? &GetNode() : GetNode().Find(track.target);
        if (target == nullptr) {
            continue;
        }
        if (track.kind == "active") {
            // The end is exclusive, so a track that ends at the timeline's length is switched off
            // by the last Apply.
            target->SetActive(time_ >= track.start && time_ < track.end);
            continue;
        }
        ClipPlayback& playback = playbacks_[i];
        // Tested on the old time so that the frame crossing the end still plays up to it: with end
        // 2, a step from 1.9 to 2.1 advances to 2.0, and the next frame skips the track.
        const bool stopped = track.end > track.start && before >= track.end;
        if (track.kind != "clip" || time_ < track.start || stopped) {
            continue;
        }
        const float until = track.end > track.start ? std::min(time_, track.end) : time_;
        playback.Advance(until - track.start - playback.played, *target);
    }
}

}  // namespace engine
