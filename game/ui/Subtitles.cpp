#include "game/ui/Subtitles.h"

#include "engine/core/Trace.h"
#include "engine/scene/World.h"

namespace game {

void Subtitles::Show(const std::string& text, float seconds) {
    queue_.push_back({text, seconds});
    if (!showing_) {
        ShowNext();
    }
}

void Subtitles::Stop() {
    queue_.clear();
    current_ = {};
    showing_ = false;
}

void Subtitles::Tick(float deltaTime) {
    if (!showing_) {
        return;
    }
    left_ -= deltaTime;
    if (left_ <= 0.0F) {
        ShowNext();
    }
}

void Subtitles::ShowNext() {
    if (queue_.empty()) {
        Stop();
        return;
    }
    current_ = queue_.front();
    queue_.pop_front();
    left_ = current_.seconds;
    showing_ = true;
    GetWorld().GetTrace().Emit("subtitle", {{"text", current_.text}});
}

}  // namespace game
