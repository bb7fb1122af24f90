#ifndef GAME_UI_SUBTITLES_H
#define GAME_UI_SUBTITLES_H

#include <deque>
#include <string>

#include "engine/scene/Component.h"
#include "game/core/Singleton.h"

namespace game {

// One caption and how long it stays.
struct SubtitleEntry {
    std::string text;
    float seconds = 0.0F;
};

// The caption box: captions queue and show one after the other for their time.
class Subtitles final : public engine::Component, public Singleton<Subtitles> {
public:
    void OnCreate() override { RegisterInstance(); }

    // Queues a caption; the trace records it when it comes up.
    void Show(const std::string& text, float seconds);
    void Show(const SubtitleEntry& entry) { Show(entry.text, entry.seconds); }
    // Drops the caption on screen and everything queued.
    void Stop();
    void Tick(float deltaTime);

    // The caption on screen, empty when none.
    const std::string& GetCurrentText() const { return current_.text; }

private:
    void ShowNext();

    std::deque<SubtitleEntry> queue_;
    SubtitleEntry current_;
    float left_ = 0.0F;
    bool showing_ = false;
};

}  // namespace game

#endif
