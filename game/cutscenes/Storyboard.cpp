/*
 * Plays a dialogue on its panel: fades the panel in, types each caption letter by letter and moves
 * on at a click or a jump. Show loads the frames into a queue, ShowNext takes them off one at a
 * time, and Tick advances the fades and the typing. When the queue is empty the panel fades out
 * and the end action runs at once, without waiting for the fade. Subscribe and Unsubscribe bracket
 * the time on screen, covering the theme, the panel object, the link in Game and the jump
 * listener. Abandon is the way out that skips the end action.
 */
#include "game/cutscenes/Storyboard.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/base/TextFormat.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/core/Language.h"
#include "game/core/Sounds.h"
#include "game/cutscenes/SpriteEntry.h"
#include "game/cutscenes/StoryEntity.h"
#include "game/cutscenes/StorySprites.h"
#include "game/cutscenes/StoryText.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"

namespace game {
namespace {

constexpr std::string_view kFallbackLocale = "en";

// The live language component comes first, then the language kept in Data, and English when
// neither exists.
std::string CurrentLocale() {
    if (const Language* language = Language::GetInstance()) {
        return language->GetCurrentLanguage();
    }
    if (const Data* data = Data::GetInstance()) {
        return data->GetLanguage();
    }
    return std::string(kFallbackLocale);
}

std::string ResourcePath(const std::string& name, const std::string& locale) {
    return std::string(StoryEntity::kFolder) + "/" + name + "/" + locale;
}

}  // namespace

Storyboard::Storyboard() = default;

void Storyboard::DescribeFields(engine::FieldVisitor& fields) {
    fields("canvasObject", canvasObject);
    fields("sprites", sprites);
    fields("canvasGroup", canvasGroup);
    fields("spriteCanvasGroup", spriteCanvasGroup);
    fields("sprite", sprite);
    fields("secondSprite", secondSprite);
    fields("nameLabel", nameLabel);
    fields("textTransform", textTransform);
    fields("textLabel", textLabel);
    fields("continueIndicator", continueIndicator);
    fields("timeForLetter", timeForLetter);
    fields("timeForPunctuation", timeForPunctuation);
    fields("storyEntity", storyEntity);
    fields("indicatorColor", indicatorColor);
}

void Storyboard::OnCreate() {
    RegisterInstance();
    spriteTransform_ = sprite ? sprite->GetNode().GetComponent<engine::RectTransform>() : nullptr;
    secondSpriteTransform_ =
        secondSprite ? secondSprite->GetNode().GetComponent<engine::RectTransform>() : nullptr;
    if (spriteTransform_ != nullptr) {
        // The height found here is the one portraits are scaled to; UpdateSprite changes only the
        // width.
        spriteDims_ = spriteTransform_->GetSizeDelta();
        spritePosition_ = glm::vec3(spriteTransform_->GetAnchoredPosition(), 0.0F);
    }
    if (textTransform) {
        textPosition_ = glm::vec3(textTransform->GetAnchoredPosition(), 0.0F);
    }
    WireNextButton();
    SetPanelAlpha(0.0F);
    UpdateIndicator(0.0F);
}

void Storyboard::OnStart() {
    if (Game* game = Game::GetInstance()) {
        // A new run replaces the player whose jump the dialogue listened to, and leaves any dialogue
        // of the run before behind.
        game->OnPlayerInit.AddWithId(engine::CallbackId::Key(this), [this](Player*) {
            // Cleared before Abandon, because Unsubscribe would otherwise reach through this
            // pointer into the input of the player that was replaced.
            boundInput_ = nullptr;
            if (subscribed_) {
                Abandon();
            }
        });
    }
}

void Storyboard::OnFrame(float deltaTime) {
    (void)deltaTime;
    // The way back to the menu does not end the dialogue of the run it leaves: it goes with the run.
    const Game* game = Game::GetInstance();
    if (subscribed_ && game != nullptr && game->GetState() == Game::kMainMenu) {
        Abandon();
    }
}

void Storyboard::OnDeactivate() {
    if (subscribed_) {
        Abandon();
    }
}

Storyboard::~Storyboard() {
    if (Game* game = Game::GetInstance()) {
        // The callback captures this object, so it must not outlive it; the key is the one OnStart
        // registered it under.
        game->OnPlayerInit.RemoveId(engine::CallbackId::Key(this));
        if (game->GetStoryboard() == this) {
            game->LinkStoryboard(nullptr);
        }
    }
}

void Storyboard::WireNextButton() {
    if (!canvasObject) {
        return;
    }
    std::vector<engine::Button*> buttons;
    canvasObject->GetComponentsInChildren<engine::Button>(buttons, true);
    for (engine::Button* button : buttons) {
        if (button->control == kNextControl) {
            button->onClick.AddWithId(engine::CallbackId::Key(this), [this] { OnSkipClick(); });
        }
    }
}

// Tries the current language and then English, and shows the first version that exists and has no
// fault. In English there is just one candidate. If none will do, the end action still runs,
// before this call returns, so that whatever waits for the dialogue goes on.
void Storyboard::Show(const std::string& name, std::function<void()> onEnd) {
    GetWorld().GetTrace().Emit("dialogue", {{"name", name}});
    const std::string locale = CurrentLocale();
    std::vector<std::string> locales{locale};
    if (locale != kFallbackLocale) {
        locales.emplace_back(kFallbackLocale);
    }
    std::string why;
    for (const std::string& candidate : locales) {
        std::optional<StoryEntity::Parsed> parsed = StoryEntity::Read(name, candidate);
        if (!parsed) {
            why = "there is no story resource " + ResourcePath(name, candidate);
            continue;
        }
        if (parsed->fault) {
            why = ResourcePath(name, candidate) + ", frame " + std::to_string(parsed->fault->frame) + " " +
                  parsed->fault->message;
            // Only a faulty translation is warned about here. A missing one passes quietly to
            // English, and a fault in the English version is reported by the error below.
            if (candidate != kFallbackLocale) {
                NS_LOG_WARN("dialogue '", name, "': ", why, "; the English version shows instead");
            }
            continue;
        }
        // Frames left from a dialogue still running are dropped, and its end action is overwritten
        // without being called.
        frames_.clear();
        isHide_ = false;
        onEndCall_ = std::move(onEnd);
        dialogueName_ = name;
        Show(parsed->frames);
        return;
    }
    NS_LOG_ERROR("dialogue '", name, "' cannot be shown: ", why);
    onEndCall_ = std::move(onEnd);
    dialogueName_ = name;
    End();
}

void Storyboard::Show(const std::vector<StoryFrame>& storyFrames) {
    isShow_ = true;
    // Frames are added behind those still waiting; the Show that takes a name empties the queue
    // first.
    frames_.insert(frames_.end(), storyFrames.begin(), storyFrames.end());
    // A fade out that was under way must not close the panel at the end of this fade in.
    showEvaluator_.OnComplete({}, false);
    showEvaluator_.Stop();
    showEvaluator_.EvaluateInOut(0.0F, 1.0F, kShowSeconds);
    // Applies the starting value at once, so the panel does not show at its old opacity until the
    // next tick.
    SetPanelAlpha(showEvaluator_.GetValue());
    ShowNext();
    Subscribe();
}

void Storyboard::ShowNext() {
    if (frames_.empty()) {
        // Hide must come before End. The end action may show the next dialogue, whose Show cancels
        // this fade out; in the other order, Hide would close the new dialogue's panel.
        isShow_ = false;
        Hide();
        End();
        return;
    }
    const StoryFrame frame = std::move(frames_.front());
    frames_.pop_front();
    currentText_ = StoryText::ToUtf16(frame.text);
    currentName_ = frame.name;
    currentSpriteNames_.clear();
    for (const std::string_view part : TextFormat::Split(frame.spriteNames, " ")) {
        currentSpriteNames_.emplace_back(part);
    }
    // Must follow the assignment of currentText_, from which it takes the caption and its length.
    ResetVariables();
    UpdateName(currentName_);
    UpdateSprite(currentSpriteNames_);
    spriteEvaluator_.Stop();
    spriteEvaluator_.EvaluateInOut(0.0F, 1.0F, kSpriteSeconds);
    // Hides the new portrait until the first tick of its fade; it would otherwise appear for a
    // moment at the opacity of the one before.
    SetSpriteAlpha(0.0F);
}

void Storyboard::End() {
    GetWorld().GetTrace().Emit("dialogue_end", {{"name", dialogueName_}});
    // Taken out first: the end action may show the next dialogue, which brings an end action of its own.
    std::function<void()> call = std::move(onEndCall_);
    onEndCall_ = nullptr;
    if (call) {
        call();
    }
    // The notification comes after the end action, so the next dialogue may already be on when it
    // is sent.
    if (Game* game = Game::GetInstance()) {
        game->OnDialogueCompleteNotify();
    }
}

// Closes the dialogue at once, without a fade. The end action is dropped and Game gets no
// completion notice, unlike at a normal end.
void Storyboard::Abandon() {
    frames_.clear();
    onEndCall_ = nullptr;
    isShow_ = false;
    isHide_ = false;
    // Removes the Unsubscribe that a fade out may have left pending; it is called directly below
    // instead.
    showEvaluator_.OnComplete({}, false);
    showEvaluator_.Stop();
    spriteEvaluator_.Stop();
    SetPanelAlpha(0.0F);
    Unsubscribe();
}

void Storyboard::Subscribe() {
    if (Sounds* sounds = Sounds::GetInstance()) {
        sounds->PlayDaughterTheme();
    }
    if (canvasObject) {
        canvasObject->SetActive(true);
    }
    Game* game = Game::GetInstance();
    if (game != nullptr) {
        game->LinkStoryboard(this);
    }
    subscribed_ = true;
    // Subscribe runs at every Show, also when dialogues follow each other without a gap. The null
    // check keeps the jump listener from being added twice, which would make one press count as
    // two clicks.
    if (boundInput_ == nullptr && game != nullptr && game->GetPlayer() != nullptr) {
        boundInput_ = game->GetPlayer()->GetInput();
        if (boundInput_ != nullptr) {
            boundInput_->OnJumpClick.Add(this, &Storyboard::OnJumpClick);
        }
    }
}

void Storyboard::Unsubscribe() {
    if (Sounds* sounds = Sounds::GetInstance()) {
        sounds->StopDaughterTheme();
    }
    if (canvasObject) {
        canvasObject->SetActive(false);
    }
    // The link is cleared only if it still points here, so that another storyboard's link is left
    // alone.
    if (Game* game = Game::GetInstance(); game != nullptr && game->GetStoryboard() == this) {
        game->LinkStoryboard(nullptr);
    }
    subscribed_ = false;
    if (boundInput_ != nullptr) {
        boundInput_->OnJumpClick.Remove(this, &Storyboard::OnJumpClick);
        boundInput_ = nullptr;
    }
}

// From here on clicks are ignored, but the theme, the panel and the jump listener stay until the
// fade is over and Unsubscribe runs.
void Storyboard::Hide() {
    isHide_ = true;
    showEvaluator_.Stop();
    showEvaluator_.EvaluateInOut(1.0F, 0.0F, kShowSeconds);
    showEvaluator_.OnComplete([this] { Unsubscribe(); }, true);
}

void Storyboard::Tick(float deltaTime) {
    if (spriteEvaluator_.IsEvaluate()) {
        spriteEvaluator_.Update(deltaTime);
        const float opacity = spriteEvaluator_.GetValue();
        SetSpriteAlpha(opacity);
        // The first portrait slides in as it fades: its x goes from -kSpriteSlide at opacity 0,
        // through half of that at 0.5, to 0 at full. The second slot only fades.
        if (spriteTransform_ != nullptr) {
            spriteTransform_->SetAnchoredPosition(
                {opacity * kSpriteSlide - kSpriteSlide, spriteTransform_->GetAnchoredPosition().y});
        }
    }
    if (showEvaluator_.IsEvaluate()) {
        showEvaluator_.Update(deltaTime);
        SetPanelAlpha(showEvaluator_.GetValue());
        // Typing and the indicator wait until the panel's fade is over.
        return;
    }
    if (!isShow_) {
        return;
    }
    letterLifetime_ -= deltaTime;
    // letterLifetime_ has two uses: the wait before the next letter while typing, and the phase of
    // the indicator's pulse once the caption is complete. The second subtraction makes the phase
    // run at twice the clock's rate. The sine is shifted so that the result stays between 0 and
    // kIndicatorPulse.
    if (isTextShown_) {
        letterLifetime_ -= deltaTime;
        UpdateIndicator(kIndicatorPulse / 2.0F * std::sin(letterLifetime_) + kIndicatorPulse / 2.0F);
    } else if (letterLifetime_ <= 0.0F) {
        NextLetter();
    }
}

// The first click completes the caption, and the next one turns the page.
void Storyboard::OnSkipClick() {
    if (isHide_ || !isShow_) {
        return;
    }
    if (isTextShown_) {
        ShowNext();
        return;
    }
    isTextShown_ = true;
    // Steps back to the last letter so that NextLetter ends the caption in its usual way: with 10
    // letters it starts at 9, types that one and finds the end. An empty caption stays at 0 and
    // takes the branch for nothing left to type. The bytes passed over are not counted, which does
    // no harm because the whole text is uncovered.
    currentLetterNumber_ = std::max(0, maxLetterNumber_ - 1);
    NextLetter();
}

void Storyboard::OnJumpClick() {
    // The jump event comes at the press and again at the release; one tap turns one page.
    if (boundInput_ != nullptr && boundInput_->isJumpingButtonPressed) {
        OnSkipClick();
    }
}

// Positions outside the caption read as a null character, so the look-ahead for tags can run past
// the end and simply find no match.
char16_t Storyboard::LetterAt(int index) const {
    return index >= 0 && index < maxLetterNumber_ ? currentText_[static_cast<std::size_t>(index)] : u'\0';
}

void Storyboard::NextLetter() {
    if (currentLetterNumber_ >= maxLetterNumber_) {
        // Nothing left to type (a tag skipped to the end): the caption is complete.
        currentLetterNumber_ = maxLetterNumber_;
        ShowTyped(engine::Text::kAll);
        isTextShown_ = true;
        letterLifetime_ = kPulseStart;
        return;
    }
    currentChar_ = LetterAt(currentLetterNumber_);
    // From here the counter is the index of the next letter to type, which the tag look-ahead
    // below relies on.
    ++currentLetterNumber_;
    letterLifetime_ = timeForLetter;
    typedBytes_ += Utf8Bytes(currentChar_);
    if (currentLetterNumber_ == maxLetterNumber_) {
        ShowTyped(engine::Text::kAll);
        isTextShown_ = true;
        letterLifetime_ = kPulseStart;
        return;
    }
    ShowTyped(typedBytes_);
    if (std::find(PUNCTUATION_MARKS.begin(), PUNCTUATION_MARKS.end(), currentChar_) !=
        PUNCTUATION_MARKS.end()) {
        letterLifetime_ += timeForPunctuation;
    } else if (currentChar_ == u'<') {
        // Characters after the '<', counted from 1: a tag the game's texts use is shown whole at once.
        auto after = [this](int k) { return LetterAt(currentLetterNumber_ + k - 1); };
        // Each case skips up to the '>' and leaves that to the NextLetter call in SkipLetters.
        // "</b>" skips 2 and "</color>" 6; "<b>" skips 1; "<color=#ff0000>" skips the 13
        // characters from 'c' to the last digit. A '<' that fits none of these is typed as an
        // ordinary letter.
        if (after(1) == u'/') {
            SkipLetters(after(3) == u'>' ? 2 : 6);
        } else if (after(2) == u'>') {
            SkipLetters(1);
        } else if (after(14) == u'>') {
            SkipLetters(13);
        }
    }
}

void Storyboard::SkipLetters(int amount) {
    // Capped at what is left, so a tag cut off by the end of the caption cannot push the counter
    // beyond it; NextLetter then completes the caption.
    const int taken = std::min(amount, maxLetterNumber_ - currentLetterNumber_);
    for (int k = 0; k < taken; ++k) {
        typedBytes_ += Utf8Bytes(LetterAt(currentLetterNumber_ + k));
    }
    currentLetterNumber_ += taken;
    ShowTyped(typedBytes_);
    NextLetter();
}

void Storyboard::ResetVariables() {
    currentLetterNumber_ = 0;
    maxLetterNumber_ = static_cast<int>(currentText_.size());
    // The whole caption goes into the label once and is laid out where it will stand; the typing
    // only uncovers it.
    caption_ = StoryText::ToUtf8(currentText_);
    if (textLabel) {
        textLabel->SetText(caption_);
    }
    typedBytes_ = 0;
    ShowTyped(0);
    isTextShown_ = false;
    // The first letter waits as long as the extra pause after a punctuation mark.
    letterLifetime_ = timeForPunctuation;
    UpdateIndicator(0.0F);
}

void Storyboard::UpdateName(const std::string& name) {
    if (nameLabel) {
        nameLabel->SetEnabled(!name.empty());
        nameLabel->SetText(name);
    }
    // Without a speaker the caption moves to height 0, taking the place the name would need; its x
    // is kept.
    if (textTransform) {
        textTransform->SetAnchoredPosition(
            {textTransform->GetAnchoredPosition().x, name.empty() ? 0.0F : kTextBelowName});
    }
}

void Storyboard::UpdateSprite(const std::vector<std::string>& spriteNames) {
    const StorySprites* table = sprites.get();
    auto find = [table](const std::string& spriteName) {
        return table == nullptr ? nullptr : table->GetSprite(spriteName);
    };
    currentSecondSprite_ = spriteNames.size() >= 2 ? find(spriteNames[1]) : nullptr;
    currentSprite_ = spriteNames.empty() ? nullptr : find(spriteNames[0]);
    auto showSlot = [](engine::UiImage* slot, const SpriteEntry* picture, glm::vec2 size) {
        if (slot == nullptr) {
            return;
        }
        slot->GetNode().SetActive(picture != nullptr);
        if (picture == nullptr) {
            return;
        }
        slot->SetSprite(picture->sprite);
        if (auto* rect = slot->GetNode().GetComponent<engine::RectTransform>()) {
            rect->SetSizeDelta(size);
        }
    };
    // The second portrait depends on the first: if the first name is missing or not in the table,
    // both slots are switched off, even when the second name is known.
    if (currentSprite_ == nullptr) {
        showSlot(sprite.get(), nullptr, {});
        showSlot(secondSprite.get(), nullptr, {});
        return;
    }
    // Keeps the slot's height and fits the width to the picture's proportions: at height 400, a
    // 300 by 600 portrait becomes 300 * (400 / 600) = 200 wide. The second slot gets the same
    // size, whatever its own picture measures.
    const float height = spriteDims_.y;
    spriteDims_.x = currentSprite_->size.x * (height / currentSprite_->size.y);
    showSlot(sprite.get(), currentSprite_, spriteDims_);
    showSlot(secondSprite.get(), currentSecondSprite_, spriteDims_);
}

// How many UTF-8 bytes a typed unit adds: 1 for 'a', 2 for a Cyrillic letter, 3 for U+FFFD. The
// running sum must agree with the encoding of caption_, or the visible part would end inside a
// character.
std::size_t Storyboard::Utf8Bytes(char16_t unit) {
    if (unit < 0x80) {
        return 1;
    }
    if (unit < 0x800) {
        return 2;
    }
    if (unit >= 0xD800 && unit < 0xDC00) {
        return 0;  // the first half of a pair: its four bytes come with the second
    }
    if (unit >= 0xDC00 && unit < 0xE000) {
        return 4;
    }
    return 3;
}

void Storyboard::ShowTyped(std::size_t bytes) {
    // The stored count is capped at the caption's size, while the label receives the number as
    // passed, so Text::kAll reaches it unchanged.
    shownBytes_ = std::min(bytes, caption_.size());
    if (textLabel) {
        textLabel->SetVisibleLength(bytes);
    }
}

void Storyboard::UpdateIndicator(float alpha) {
    indicatorAlpha_ = alpha;
    if (continueIndicator) {
        glm::vec4 colour = indicatorColor;
        // Scales the pulse from 0..kIndicatorPulse to a full 0..1 opacity, so half the pulse gives
        // 0.5. It replaces whatever alpha indicatorColor had; indicatorAlpha_ keeps the unscaled
        // value.
        colour.a = std::clamp(alpha / kIndicatorPulse, 0.0F, 1.0F);
        continueIndicator->SetColor(colour);
    }
}

void Storyboard::SetPanelAlpha(float alpha) {
    if (canvasGroup) {
        canvasGroup->SetAlpha(alpha);
    }
}

void Storyboard::SetSpriteAlpha(float alpha) {
    if (spriteCanvasGroup) {
        spriteCanvasGroup->SetAlpha(alpha);
    }
}

}  // namespace game
