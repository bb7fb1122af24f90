/*
 * Starts a clip on a ClipPlayback and advances it each frame until it reports its end. The playing
 * flag gates the frame work, so stopping leaves the playback untouched.
 */
#include "engine/animation/ClipPlayer.h"

namespace engine {

void ClipPlayer::DescribeFields(FieldVisitor& fields) {
    fields("clip", clip_);
    fields("playAutomatically", playAutomatically_);
}

void ClipPlayer::OnActivate() {
    if (playAutomatically_ && !clip_.empty()) {
        Play(clip_);
    }
}

void ClipPlayer::OnFrame(float dt) {
    if (!playing_) {
        return;
    }
    playback_.Advance(dt, GetNode());
    if (playback_.IsOver()) {
        playing_ = false;
    }
}

bool ClipPlayer::Play(const std::string& clip) {
    current_ = clip;
    playback_.Start(*this, clip);
    playing_ = playback_.IsSet();
    if (playing_) {
        // This zero step reaches the node now, not at the next OnFrame.
        playback_.Advance(0.0F, GetNode());
    }
    return playing_;
}

void ClipPlayer::Stop() {
    playing_ = false;
}

}  // namespace engine
