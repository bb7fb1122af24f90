#ifndef GAME_UI_SUBTITLES_H
#define GAME_UI_SUBTITLES_H

#include <deque>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/base/Singleton.h"
#include "game/base/ValueEvaluator.h"
#include "game/ui/CaptionBox.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

// One caption and how long it stays fully visible.
struct SubtitleEntry {
    std::string text;
    float seconds = 0.0F;
};

// The caption box at the bottom of the screen. A caption fades in over 0.2 s, stays its time and
// fades out over 0.2 s; captions sent while one shows wait in a queue and follow one after another.
// UI advances it every frame (on real time).
class Subtitles final : public engine::Component, public Singleton<Subtitles> {
public:
    static constexpr float kFadeSeconds = 0.2F;
    static constexpr glm::vec2 kMargin{60.0F, 30.0F};

    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnCreate() override;

    // Shows the caption at once when none is showing (the trace records it), else queues it.
    void Show(const std::string& text, float seconds);
    void Show(const SubtitleEntry& entry) { Show(entry.text, entry.seconds); }
    // Each in order: the first shows (if none is showing) and the rest queue behind it.
    void Show(const std::vector<SubtitleEntry>& entries);
    // Drops the caption on screen and everything queued; the box is gone at once.
    void Stop();
    void Tick(float deltaTime);

    // A caption is on screen (fading in, held or fading out).
    bool IsShow() const { return isShow_; }
    // The caption on screen, empty when none.
    const std::string& GetCurrentText() const { return current_.text; }
    std::size_t QueuedCount() const { return entries_.size(); }
    float GetAlpha() const { return alpha_; }
    // The player's size step and plate, applied to the caption on screen at once.
    void ApplyStyle(const CaptionStyle& style) { box_.Apply(style); }
    const CaptionStyle& GetStyle() const { return box_.GetStyle(); }

    engine::ComponentRef<engine::Text> label;
    engine::ComponentRef<engine::RectTransform> background;
    engine::ComponentRef<engine::CanvasGroup> canvasGroup;

private:
    void SetAlpha(float alpha);

    std::deque<SubtitleEntry> entries_;
    SubtitleEntry current_;
    ValueEvaluator evaluator_;
    CaptionBox box_;
    bool isShow_ = false;
    float alpha_ = 0.0F;
};

}  // namespace game

#endif
