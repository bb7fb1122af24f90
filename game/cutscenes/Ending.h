#ifndef GAME_CUTSCENES_ENDING_H
#define GAME_CUTSCENES_ENDING_H

#include <cstddef>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/base/ITickable.h"
#include "game/base/ValueEvaluator.h"

namespace engine {
class CanvasGroup;
class UiImage;
}  // namespace engine

namespace game {

// The ending: a slideshow of still pictures on the ending panel, the good set or the bad one as the
// game's ending type says. Each time the panel is switched on it fades in over the game with the
// first picture, switches the player and the task chain off, then shows every picture in turn, each
// faded in, held and faded out, laid askew at a new random angle; after the last it shows the main
// menu and fades away over it. It cannot be skipped.
//
// Timeline: panel in 0.8 s, hold 2 s; each further picture out 0.8 s, in 0.8 s, hold 2 s; panel out
// 0.8 s over the menu. Every fade eases in and out.
class Ending final : public engine::Component, public ITickable {
public:
    static constexpr float kFadeSeconds = 0.8F;
    static constexpr float kHoldSeconds = 2.0F;
    static constexpr float kMaxTiltDegrees = 5.0F;
    // The state numbers.
    static constexpr int kPanelFadingIn = 0;
    static constexpr int kSlidesRunning = 1;
    static constexpr int kPanelFadingOut = 2;

    // Content fields: "canvasGroup" (the panel's opacity), "frame" (the picture: its UiImage shows the
    // slide, its CanvasGroup fades it), "badEnding" and "goodEnding" (sprite names, at least one each),
    // "frames" (the set shown when the ending type is neither good nor bad).
    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnCreate() override;
    // The panel came on: the slideshow starts.
    void OnActivate() override;
    void OnDeactivate() override;

    void Tick(float deltaTime) override;

    int GetState() const { return state_; }
    std::size_t GetCurrentSprite() const { return currentSprite_; }
    const std::vector<std::string>& GetFrames() const { return frames; }

    engine::ComponentRef<engine::CanvasGroup> canvasGroup;
    engine::NodeRef frame;
    std::vector<std::string> badEnding;
    std::vector<std::string> goodEnding;
    std::vector<std::string> frames;

private:
    void Begin();
    void ShowNextFrame();
    void ShowSlide(std::size_t index);
    void FadeOutPanel();
    void Finish();
    void SetOpacity(float alpha);

    engine::UiImage* frameImage_ = nullptr;
    engine::CanvasGroup* frameCanvas_ = nullptr;
    ValueEvaluator evaluator_;
    int state_ = kPanelFadingIn;
    std::size_t currentSprite_ = 0;
};

}  // namespace game

#endif
