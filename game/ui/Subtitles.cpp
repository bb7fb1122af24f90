/*
 * Plays captions one at a time. A Show call while one is up only queues its entry; otherwise it
 * sets the text, fits the box and starts the evaluator's fade in, hold and fade out. Tick copies
 * the evaluator's value to the canvas group and, when the run is over, starts the next queued
 * caption or stops. The flag isShow_ decides which path Show takes.
 */
#include "game/ui/Subtitles.h"

#include "engine/core/Trace.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Data.h"

namespace game {

void Subtitles::DescribeFields(engine::FieldVisitor& fields) {
    fields("label", label);
    fields("background", background);
    fields("canvasGroup", canvasGroup);
}

void Subtitles::OnCreate() {
    RegisterInstance();
    SetAlpha(0.0F);
    box_.Bind(label.get(), background.get(), kMargin);
    box_.Apply(CaptionStyle::Stored(Data::GetInstance()));
}

void Subtitles::SetAlpha(float alpha) {
    alpha_ = alpha;
    if (canvasGroup) {
        canvasGroup->SetAlpha(alpha);
    }
}

void Subtitles::Show(const std::string& text, float seconds) {
    if (isShow_) {
        entries_.push_back({text, seconds});
        return;
    }
    isShow_ = true;
    current_ = {text, seconds};
    if (label) {
        label->SetText(text);
    }
    box_.Fit();
    evaluator_.Stop();
    // With seconds = 3 a caption takes 0.2 + 3 + 0.2 = 3.4 s, and the queue waits for all of it.
    evaluator_.Evaluate(0.0F, 1.0F, kFadeSeconds, 0)
        .AddStep(1.0F, 1.0F, seconds, -1)
        .AddStep(1.0F, 0.0F, kFadeSeconds, 1);
    SetAlpha(evaluator_.GetValue());
    GetWorld().GetTrace().Emit("subtitle", {{"text", text}});
}

void Subtitles::Show(const std::vector<SubtitleEntry>& entries) {
    for (const SubtitleEntry& entry : entries) {
        Show(entry);
    }
}

void Subtitles::Stop() {
    entries_.clear();
    isShow_ = false;
    current_ = {};
    evaluator_.Stop();
    SetAlpha(0.0F);
}

void Subtitles::Tick(float deltaTime) {
    if (!evaluator_.IsEvaluate()) {
        return;
    }
    if (evaluator_.Update(deltaTime)) {
        if (entries_.empty()) {
            Stop();
        } else {
            // Cleared before the call to Show, which would otherwise put the entry back at the end
            // of the queue instead of showing it.
            isShow_ = false;
            // A copy, not a reference: pop_front destroys the front element.
            const SubtitleEntry next = entries_.front();
            entries_.pop_front();
            Show(next);
        }
    }
    SetAlpha(evaluator_.GetValue());
}

}  // namespace game
