/*
 * Carries a minigame through its life on a screen: a player is linked, the title shows, play
 * ticks, and then it is paused, lost or won while the camera flies back out. Derived games add
 * their rules on top and stop their own Tick when the one here returns false. player_ says whether
 * someone is playing, while isGameOver_, isCompleted_ and isFirstLaunch_ decide what the next
 * visit does. A pause keeps the run, a loss lets the player try again, and a win shuts the game
 * until Revoke.
 */
#include "game/minigames/MinigameBase.h"

#include <algorithm>

#include "engine/content/ContentError.h"
#include "engine/core/Smoothing.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Game.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/world/ScreenWithMinigame.h"

namespace game {
namespace {

// The text getters return references, so an absent text needs a string that outlives the call.
const std::string kNoText;

// Used for the parts a minigame cannot do without; the other references may be absent and are
// tested where they are used.
void RequireField(const engine::Component& owner, bool present, const char* field) {
    if (present) {
        return;
    }
    const engine::Node& node = owner.GetNode();
    throw engine::ContentError("scenes/" + node.GetSceneName() + ".json",
                               node.GetPath() + "/minigame/" + field, std::string("missing ") + field);
}

}  // namespace

MinigameBase::MinigameBase() = default;
MinigameBase::~MinigameBase() = default;

void MinigameBase::DescribeFields(engine::FieldVisitor& fields) {
    fields("overlay", overlay);
    fields("taskText", taskText);
    fields("lifesText", lifesText);
    fields("titleText", titleText);
    fields("footerText", footerText);
    fields("minigameName", minigameName);
    fields("isBorderless", isBorderless);
    fields("_camera", _camera);
    fields("smoothTime", smoothTime);
    fields("cameraTarget", cameraTarget);
    fields("gameZone", gameZone);
    fields("cameraTransform", cameraTransform);
}

void MinigameBase::OnCreate() {
    RequireField(*this, static_cast<bool>(overlay), "overlay");
    RequireField(*this, static_cast<bool>(titleText), "titleText");
    RequireField(*this, static_cast<bool>(_camera), "_camera");
    cameraTransition_.Init(*this);
}

// With nobody linked yet the node is switched off, so an idle game does not run.
void MinigameBase::OnStart() {
    if (player_ == nullptr) {
        Disable();
    }
}

void MinigameBase::BeginTransitionIn(Player& player, ScreenWithMinigame& screen) {
    // Ignores a second start while a player is linked, and any start after a win until Revoke
    // clears isCompleted_.
    if (player_ != nullptr || isCompleted_) {
        return;
    }
    LinkPlayer(player, screen);
    cameraTransition_.In(player);
}

// The first launch takes the screen and shows the title; later visits, also after a loss, just
// wake the node, so lifetime runs on. Overrides that need IsGameOver or IsFirstLaunch must read
// them before calling this, as both flags are cleared here.
void MinigameBase::LinkPlayer(Player& player, ScreenWithMinigame& screen) {
    if (isFirstLaunch_) {
        screen_ = &screen;
        cameraTransition_.LinkScreen(screen);
        isFirstLaunch_ = false;
        ShowTitleScreen();
        lifetime = 0.0F;
    } else {
        GetNode().SetActive(true);
    }
    player_ = &player;
    input_ = player.GetInput();
    if (input_ != nullptr) {
        // Drops a press left over from before the visit, which would otherwise count as a jump in
        // the first tick.
        input_->isJumpingButtonPressed = false;
    }
    isGameOver_ = false;
}

bool MinigameBase::Tick(float deltaTime) {
    // Runs ahead of the check below because the camera still has to fly out after the game is over
    // or the player has been let go.
    cameraTransition_.Tick(deltaTime);
    if (isGameOver_ || player_ == nullptr) {
        return false;
    }
    if (titleEvaluator_.IsEvaluate()) {
        titleEvaluator_.Update(deltaTime);
    }
    lifetime += deltaTime;
    return true;
}

void MinigameBase::Enable() {
    GetNode().SetActive(true);
    cameraTransition_.Init(*this);
    if (overlay) {
        // Remembers the overlay's tint, so that SetOverlayAlpha changes nothing but the alpha.
        overlayColor_ = overlay->GetColor();
    }
    if (isBorderless && _camera) {
        cameraTransform.node = &_camera->GetNode();
        const float aspect =
            _camera->targetHeight > 0 && _camera->targetWidth > 0
                ? static_cast<float>(_camera->targetWidth) / static_cast<float>(_camera->targetHeight)
                : 1.0F;
        // Half the width and height of the view. With a size of 5 and a 400 by 200 target this is
        // {10, 5}; a gameZone of 30 by 20 then leaves the camera centre bounds of {5, 5}. The zone
        // must be at least as large as the view, since FollowPoint clamps between minus and plus
        // these bounds.
        cameraDistanceToCenter = {_camera->orthographicSize * aspect, _camera->orthographicSize};
        cameraBounds = gameZone * 0.5F - cameraDistanceToCenter;
    }
}

void MinigameBase::Disable() {
    GetNode().SetActive(false);
}

// Makes the game as good as unplayed: it can be entered again, shows its title and keeps controls
// off until that is gone. isGameOver_ is set so that nothing ticks before LinkPlayer clears it.
void MinigameBase::Revoke() {
    isCompleted_ = false;
    isGameOver_ = true;
    isFirstLaunch_ = true;
    isControlsEnabled_ = false;
    ForgetPlayer();
}

std::string MinigameBase::GetScreenTip() const {
    if (isCompleted_) {
        return "";
    }
    return isGameOver_ ? kTryAgainTip : kContinueTip;
}

// The setters pass their reference through here, so a text the scene leaves out is simply skipped.
void MinigameBase::WriteText(engine::TextMesh* text, const std::string& value) {
    if (text != nullptr && text->GetText() != value) {
        // Assigned into the line's own room: a line rewritten every frame (a clock) allocates nothing
        // once the room is there.
        text->text.assign(value);
    }
}

void MinigameBase::SetTaskText(const std::string& text) {
    WriteText(taskText.get(), text);
}

void MinigameBase::SetLifesText(const std::string& text) {
    WriteText(lifesText.get(), text);
}

void MinigameBase::SetTitleText(const std::string& text) {
    WriteText(titleText.get(), text);
}

void MinigameBase::SetFooterText(const std::string& text) {
    WriteText(footerText.get(), text);
}

const std::string& MinigameBase::GetTitleText() const {
    return titleText ? titleText->GetText() : kNoText;
}

const std::string& MinigameBase::GetTaskText() const {
    return taskText ? taskText->GetText() : kNoText;
}

const std::string& MinigameBase::GetLifesText() const {
    return lifesText ? lifesText->GetText() : kNoText;
}

void MinigameBase::ShowTitleScreen() {
    SetTitleText("\"" + minigameName + "\"");
    // Tick advances this timer during play only, so leaving halfway through the title saves the
    // rest of it for the return.
    titleEvaluator_.Evaluate(0.0F, 1.0F, kTitleTime, -1);
    titleEvaluator_.OnComplete([this] { HideOverlay(); }, true);
}

void MinigameBase::HideOverlay() {
    SetTitleText("");
    SetOverlayAlpha(0.0F);
    isControlsEnabled_ = true;
}

void MinigameBase::ShowOverlay() {
    SetOverlayAlpha(1.0F);
    isControlsEnabled_ = false;
}

void MinigameBase::SetOverlayAlpha(float alpha) {
    overlayColor_.a = alpha;
    if (overlay) {
        overlay->SetColor(overlayColor_);
    }
}

float MinigameBase::GetOverlayAlpha() const {
    return overlay ? overlay->GetColor().a : 0.0F;
}

std::shared_ptr<engine::Texture> MinigameBase::GetScreenTexture() const {
    return _camera ? _camera->GetTargetTexture() : nullptr;
}

// The camera goes half as far from the centre as its target, up to the bounds: a target at x = 6
// asks for 3, and a bound of 2 makes it 2. Depth is halved but not clamped.
glm::vec3 MinigameBase::FollowPoint(const engine::Node& target, const glm::vec2& bounds) const {
    const glm::vec3 local = target.GetLocalPosition();
    return {std::clamp(0.5F * local.x, -bounds.x, bounds.x), std::clamp(0.5F * local.y, -bounds.y, bounds.y),
            0.5F * local.z};
}

void MinigameBase::FollowTarget(float deltaTime) {
    if (!cameraTarget || !cameraTransform) {
        return;
    }
    const glm::vec3 goal = FollowPoint(*cameraTarget, cameraBounds);
    cameraTransform->SetLocalPosition(engine::SmoothDamp(
        cameraTransform->GetLocalPosition(), goal, cameraVelocity, smoothTime, deltaTime, kMaxFollowSpeed));
}

void MinigameBase::TakeLife() {
    // Hits that arrive outside play cost nothing, so a lost game cannot be lost twice.
    if (!IsPlaying()) {
        return;
    }
    currentLifes -= 1;
    if (currentLifes <= 0) {
        OnLose();
    }
}

glm::vec2 MinigameBase::InPlayArea(const engine::Node& node) const {
    const glm::vec3 at = GetNode().InverseTransformPoint(node.GetWorldPosition());
    return {at.x, at.y};
}

// Reading clears the press, so it counts once; a second call in the same tick gets false.
bool MinigameBase::TakeJump() {
    if (input_ == nullptr) {
        return false;
    }
    const bool pressed = input_->isJumpingButtonPressed;
    input_->isJumpingButtonPressed = false;
    return pressed;
}

glm::vec2 MinigameBase::MoveAxes() const {
    return input_ != nullptr ? input_->moveAmount : glm::vec2(0.0F);
}

void MinigameBase::OnExit() {
    StopCharacter();
    // The screen is told while player_ is still set, as ForgetPlayer clears it below.
    if (screen_ != nullptr) {
        screen_->OnExitMinigame(player_);
    }
    // A game already lost or won keeps its closing title instead of being marked as paused.
    if (!isGameOver_) {
        Trace("exit");
        ForgetPlayer();
        SetTitleText(kPaused);
    }
}

void MinigameBase::ForceExit(bool instant) {
    // After a loss or an exit the view may still be flying out with a player the game has let go: an
    // instant exit (the scream) must stop that flight too, or it would hand the controls back mid-scream.
    Player* player = player_ != nullptr ? player_ : (instant ? cameraTransition_.GetPlayer() : nullptr);
    if (player == nullptr) {
        return;
    }
    if (screen_ != nullptr) {
        screen_->OnExitMinigame(player);
    }
    // Has to be worked out before ForgetPlayer clears player_. OnLose sets isGameOver_ first, so a
    // loss is not traced as an exit as well.
    const bool midLevel = player_ != nullptr && !isGameOver_;
    if (midLevel) {
        Trace("exit");
    }
    if (instant) {
        cameraTransition_.Halt();
        player->LinkMinigame(nullptr);
        ForgetPlayer();
        if (midLevel) {
            SetTitleText(kPaused);
        }
        Disable();
        return;
    }
    ForgetPlayer();
    cameraTransition_.Out();
}

void MinigameBase::OnResume() {
    GetNode().SetActive(true);
}

void MinigameBase::OnLose() {
    StopCharacter();
    isGameOver_ = true;
    SetTitleText(kGameOver);
    Trace("lose");
    ForceExit(false);
}

void MinigameBase::OnWin() {
    // Keeps a second call from notifying the game and tracing the win again.
    if (isCompleted_) {
        return;
    }
    Trace("win");
    if (Game* game = Game::GetInstance()) {
        game->OnMinigameCompleteNotify();
    }
    isCompleted_ = true;
    isGameOver_ = true;
    ShowOverlay();
    SetTitleText(kYouWin);
    if (screen_ != nullptr) {
        screen_->OnExitMinigame(player_);
    }
    cameraTransition_.Out();
}

// Goes further than Revoke: it also drops the camera flight and the screen, and stops the title
// timer so that its callback cannot hide the overlay in a later run.
void MinigameBase::ForgetRun() {
    cameraTransition_.Forget();
    titleEvaluator_.Stop();
    Revoke();
    screen_ = nullptr;
    Disable();
}

// The evaluator serves purely as a timer here, and the caller has to update it. Call this before
// the base LinkPlayer, which clears the first launch flag; after that, begin would run at once
// under the title.
void MinigameBase::BeginAfterTitle(ValueEvaluator& evaluator, std::function<void()> begin) {
    if (!IsFirstLaunch()) {
        begin();
        return;
    }
    evaluator.Evaluate(0.0F, 0.0F, kTitleTime, -1);
    evaluator.OnComplete(std::move(begin), true);
}

void MinigameBase::RunCountdown(ValueEvaluator& evaluator, const char* startWord,
                                std::function<void()> started) {
    // Keeps plain pointers to the evaluator and the start word, so both must outlive the
    // countdown. A new countdown replaces the one before.
    countdown_ = Countdown{&evaluator, startWord, std::move(started)};
    CountdownWord(0);
}

// Each word books the next one on the evaluator: "Ready..." at 0 seconds, "Set..." at 1, the start
// word at 2. At 3 the title is emptied first and then started is called, so started may put up a
// title of its own.
void MinigameBase::CountdownWord(int word) {
    static constexpr float kWordSeconds = 1.0F;
    static constexpr int kWords = 4;
    const char* const words[kWords] = {"Ready...", "Set...", countdown_.startWord, ""};
    SetTitleText(words[word]);
    if (word + 1 >= kWords) {
        if (countdown_.started) {
            countdown_.started();
        }
        return;
    }
    countdown_.evaluator->Evaluate(0.0F, 0.0F, kWordSeconds, -1);
    countdown_.evaluator->OnComplete([this, word] { CountdownWord(word + 1); }, true);
}

// Both go together because input_ belongs to the player. Tick then returns false, and jumps and
// axes read as nothing; screen_ stays for the next visit.
void MinigameBase::ForgetPlayer() {
    player_ = nullptr;
    input_ = nullptr;
}

void MinigameBase::Trace(const char* result) {
    if (!IsGame()) {
        return;
    }
    GetWorld().GetTrace().Emit("minigame", {{"name", minigameName}, {"result", result}});
}

}  // namespace game
