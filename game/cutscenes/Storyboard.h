#ifndef GAME_CUTSCENES_STORYBOARD_H
#define GAME_CUTSCENES_STORYBOARD_H

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/base/Singleton.h"
#include "game/base/ValueEvaluator.h"
#include "game/cutscenes/StoryFrame.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
class UiImage;
}  // namespace engine

namespace game {

class PlayerInput;
struct SpriteEntry;
class StoryEntity;
class StorySprites;

// A dialogue cutscene: a panel with up to two portraits, the speaker's name and a caption that types
// itself letter by letter. The jump input (or the panel's own "story.next" button, for touch) shows the
// whole caption, then moves on. While a dialogue shows, Game ticks the storyboard instead of the
// player and the monster, so the world stands still; at the end the caller's end action runs and the
// game hears that a dialogue is complete.
//
// A dialogue that cannot be shown (no resource, a frame without its three parts, an empty caption) is
// refused with one logged message naming it and the frame: the end action runs at once and the
// notification follows, so the story goes on.
class Storyboard final : public engine::Component, public Singleton<Storyboard> {
public:
    static constexpr std::array<char16_t, 4> PUNCTUATION_MARKS{u'.', u',', u'!', u'?'};
    static constexpr float kShowSeconds = 0.2F;
    static constexpr float kSpriteSeconds = 0.4F;
    static constexpr float kSpriteSlide = 100.0F;
    // The caption block moves down by this much under a speaker's name.
    static constexpr float kTextBelowName = -55.0F;
    // The indicator's pulse runs 0 to this value; the picture shows it as 0 to fully visible.
    static constexpr float kIndicatorPulse = 0.032F;
    static constexpr float kPulseStart = -1.5708F;
    static constexpr const char* kNextControl = "story.next";

    // Out of line: the references' types are complete only there.
    Storyboard();
    ~Storyboard() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Registers and takes the slots' and the caption block's layout.
    void OnCreate() override;
    // Listens for a new run, which leaves any dialogue of the run before behind.
    void OnStart() override;
    void OnFrame(float deltaTime) override;
    void OnDeactivate() override;

    // Shows the dialogue `name` in the current language (English when it has no version of its own)
    // and runs `onEnd` when it is over.
    void Show(const std::string& name, std::function<void()> onEnd);
    // Appends the frames and starts showing them.
    void Show(const std::vector<StoryFrame>& storyFrames);
    // The jump handler: completes the caption, or moves on when it is complete.
    void OnSkipClick();
    // The player's jump: a press is a skip click.
    void OnJumpClick();
    void ShowNext();
    void Subscribe();
    void Unsubscribe();
    void Tick(float deltaTime);

    bool IsShow() const { return isShow_; }
    bool IsTextShown() const { return isTextShown_; }
    bool IsHide() const { return isHide_; }
    // The caption as the label shows it now: the part typed so far.
    std::string GetShownText() const { return caption_.substr(0, shownBytes_); }
    const std::string& GetCurrentName() const { return currentName_; }
    const std::string& GetDialogueName() const { return dialogueName_; }
    std::size_t PendingFrames() const { return frames_.size(); }
    int GetCurrentLetterNumber() const { return currentLetterNumber_; }
    int GetMaxLetterNumber() const { return maxLetterNumber_; }
    float GetIndicatorAlpha() const { return indicatorAlpha_; }
    glm::vec2 GetSpriteDims() const { return spriteDims_; }

    engine::NodeRef canvasObject;
    engine::ComponentRef<StorySprites> sprites;
    engine::ComponentRef<engine::CanvasGroup> canvasGroup;
    engine::ComponentRef<engine::CanvasGroup> spriteCanvasGroup;
    engine::ComponentRef<engine::UiImage> sprite;
    engine::ComponentRef<engine::UiImage> secondSprite;
    engine::ComponentRef<engine::Text> nameLabel;
    engine::ComponentRef<engine::RectTransform> textTransform;
    engine::ComponentRef<engine::Text> textLabel;
    engine::ComponentRef<engine::UiImage> continueIndicator;
    float timeForLetter = 0.05F;
    float timeForPunctuation = 0.2F;
    engine::ComponentRef<StoryEntity> storyEntity;
    glm::vec4 indicatorColor{1.0F, 1.0F, 1.0F, 0.0F};

private:
    // Runs the end action and the notification of a dialogue that ends or is refused.
    void End();
    // Drops the dialogue without its end action: its run is over.
    void Abandon();
    void Refuse(const std::string& name, const std::string& why);
    void ResetVariables();
    void UpdateSprite(const std::vector<std::string>& spriteNames);
    void UpdateName(const std::string& name);
    // The label draws the caption's first `bytes` bytes (Text::kAll: all of it).
    void ShowTyped(std::size_t bytes);
    // What a 16-bit unit of the caption adds to its UTF-8 length.
    static std::size_t Utf8Bytes(char16_t unit);
    void UpdateIndicator(float alpha);
    void Hide();
    void NextLetter();
    void SkipLetters(int amount);
    char16_t LetterAt(int index) const;
    void WireNextButton();
    void SetPanelAlpha(float alpha);
    void SetSpriteAlpha(float alpha);

    engine::RectTransform* spriteTransform_ = nullptr;
    engine::RectTransform* secondSpriteTransform_ = nullptr;
    PlayerInput* boundInput_ = nullptr;
    bool isShow_ = false;
    bool isTextShown_ = false;
    bool isHide_ = false;
    bool subscribed_ = false;
    int currentLetterNumber_ = 0;
    int maxLetterNumber_ = 0;
    std::u16string currentText_;
    std::string caption_;  // currentText_ as the label takes it
    std::size_t typedBytes_ = 0;
    std::size_t shownBytes_ = 0;
    std::string currentName_;
    std::string dialogueName_;
    std::vector<std::string> currentSpriteNames_;
    const SpriteEntry* currentSprite_ = nullptr;
    const SpriteEntry* currentSecondSprite_ = nullptr;
    glm::vec2 spriteDims_{0.0F};
    glm::vec3 spritePosition_{0.0F};
    glm::vec3 textPosition_{0.0F};
    float letterLifetime_ = 0.0F;
    float indicatorAlpha_ = 0.0F;
    char16_t currentChar_ = 0;
    std::deque<StoryFrame> frames_;
    ValueEvaluator showEvaluator_;
    ValueEvaluator spriteEvaluator_;
    std::function<void()> onEndCall_;
};

}  // namespace game

#endif
