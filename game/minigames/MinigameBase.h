#ifndef GAME_MINIGAMES_MINIGAMEBASE_H
#define GAME_MINIGAMES_MINIGAMEBASE_H

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/base/ValueEvaluator.h"
#include "game/minigames/CameraTransition.h"

namespace engine {
class Camera;
class SpriteRenderer;
class TextMesh;
class Texture;
}  // namespace engine

namespace game {

class Player;
class PlayerInput;
class ScreenWithMinigame;

// What a scripted player would press this frame: the move axes and the jump button.
struct MinigameInput {
    glm::vec2 move{0.0F};
    bool jump = false;
};

// One small 2D game on an old screen: its play area, its own orthographic camera drawing into the
// screen's picture, its sprites and its four lines of world text. A screen enables it and flies the
// player's view in; from then on the player's tick drives it (Tick) and the player's move axes and jump
// are its controls. A first visit shows the title for 2 s over the overlay; escape leaves and pauses
// ("PAUSED"), a loss says "GAME OVER!" and can be tried again, a win says "YOU WIN!", tells Game once
// and stays won until Revoke. The trace gets a `minigame` line for each win, loss and exit.
//
// Content fields: "overlay" (sprite), "taskText", "lifesText", "titleText", "footerText" (world text),
// "minigameName", "isBorderless", "_camera", "smoothTime" (0.25), "cameraTarget", "gameZone",
// "cameraTransform". The overlay, the title and the camera are required.
class MinigameBase : public engine::Component {
public:
    static constexpr float kTitleTime = 2.0F;
    static constexpr float kMaxFollowSpeed = 10.0F;
    static constexpr const char* kPaused = "PAUSED";
    static constexpr const char* kGameOver = "GAME OVER!";
    static constexpr const char* kYouWin = "YOU WIN!";
    static constexpr const char* kTryAgainTip = "Interact to try again";
    static constexpr const char* kContinueTip = "Interact to continue";

    // Out of line: the references below are made where their types are complete.
    MinigameBase();
    ~MinigameBase() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Refuses a minigame without its overlay, title or camera.
    void OnCreate() override;
    // Loaded active, so that its content is checked at load; it stands still until a screen takes it.
    void OnStart() override;

    // A screen's use: links the player and flies the view in, unless someone plays already or it is won.
    void BeginTransitionIn(Player& player, ScreenWithMinigame& screen);
    // The player's frame: the flight, then the game. False while nothing plays (over, or nobody linked).
    virtual bool Tick(float deltaTime);
    // Taken by a screen: active, the flight idle, the overlay's colour kept, borderless bounds worked out.
    virtual void Enable();
    void Disable();
    // Fresh for a new screen: not won, over, first launch, no controls, nobody linked.
    void Revoke();
    // The screen's tip: "" when won, "Interact to try again" after a loss, else "Interact to continue".
    virtual std::string GetScreenTip() const;
    bool IsTitleShowing() const { return titleEvaluator_.IsEvaluate(); }
    ScreenWithMinigame* GetScreenWithMinigame() const { return screen_; }

    void SetTaskText(const std::string& text);
    void SetLifesText(const std::string& text);
    void SetTitleText(const std::string& text);
    void SetFooterText(const std::string& text);
    void ShowTitleScreen();
    void HideOverlay();
    void ShowOverlay();

    // The player asked to leave (escape at the screen).
    virtual void OnExit();
    // Another part ends the visit: at once (the camera stays where it is, the caller owns it; also
    // while the view flies out after a loss or an exit) or by flying out.
    void ForceExit(bool instant);
    // The flight in ended without a title showing.
    virtual void OnResume();
    virtual void OnLose();
    virtual void OnWin();
    // Reports of the contact reporters; the base does nothing.
    virtual void OnDamage() {}
    virtual void OnCharacterCollide() {}
    virtual void OnObstacleCollide(engine::Node& obstacle) { (void)obstacle; }

    // What a player who knows the game would press now (the scripted player asks).
    virtual MinigameInput GetScriptedInput(bool toLose) const {
        (void)toLose;
        return {};
    }

    // A run is over: forgets its player without touching it and goes back to a fresh, inactive state.
    void ForgetRun();
    // A level runs with a player at it (not over, not paused).
    bool IsPlaying() const { return player_ != nullptr && !isGameOver_; }
    // Whether wins, losses and exits go to the trace; Mia's visits are no game.
    virtual bool IsGame() const { return true; }

    bool IsCompleted() const { return isCompleted_; }
    bool IsGameOver() const { return isGameOver_; }
    bool IsFirstLaunch() const { return isFirstLaunch_; }
    bool IsControlsEnabled() const { return isControlsEnabled_; }
    int GetCurrentLifes() const { return currentLifes; }
    float GetLifetime() const { return lifetime; }
    Player* GetPlayer() const { return player_; }
    PlayerInput* GetInput() const { return input_; }
    CameraTransition& GetCameraTransition() { return cameraTransition_; }
    const std::string& GetTitleText() const;
    const std::string& GetTaskText() const;
    const std::string& GetLifesText() const;
    float GetOverlayAlpha() const;
    // The picture the minigame's camera draws (nullptr without one, or headless before its creation).
    std::shared_ptr<engine::Texture> GetScreenTexture() const;
    engine::Camera* GetCamera() const { return _camera.get(); }

    engine::ComponentRef<engine::SpriteRenderer> overlay;
    engine::ComponentRef<engine::TextMesh> taskText;
    engine::ComponentRef<engine::TextMesh> lifesText;
    engine::ComponentRef<engine::TextMesh> titleText;
    engine::ComponentRef<engine::TextMesh> footerText;
    std::string minigameName;
    bool isBorderless = false;
    engine::ComponentRef<engine::Camera> _camera;
    float smoothTime = 0.25F;
    engine::NodeRef cameraTarget;
    glm::vec2 gameZone{0.0F};
    engine::NodeRef cameraTransform;

protected:
    // Prepares the level in the games' overrides, which then call the base.
    virtual void LinkPlayer(Player& player, ScreenWithMinigame& screen);
    // The camera follows its target in the bounds, smoothed.
    virtual void FollowTarget(float deltaTime);
    // The point the camera follows: the target's local position halved, x and y clamped to the bounds.
    glm::vec3 FollowPoint(const engine::Node& target, const glm::vec2& bounds) const;
    // A level's start: on a first launch `begin` waits until the title's 2 s are over (timed by the
    // game's own evaluator), otherwise it runs at once.
    void BeginAfterTitle(ValueEvaluator& evaluator, std::function<void()> begin);
    // The countdown on the title line, a second a word: "Ready...", "Set...", the game's start word,
    // then nothing; timed by the game's own evaluator, so that its IsEvaluate tells the countdown runs.
    // `started` runs when the start word has had its second.
    void RunCountdown(ValueEvaluator& evaluator, const char* startWord, std::function<void()> started = {});
    // A loss or leaving stops the game's own character first; the base has none.
    virtual void StopCharacter() {}
    // A hit while a level runs costs a life, and the last one loses; a hit while none runs (lost, won,
    // or the view flying out after a pause) costs nothing.
    void TakeLife();
    // A point of the world in the play area's own space (the game's node).
    glm::vec2 InPlayArea(const engine::Node& node) const;
    // Reads and clears the jump press of the linked input.
    bool TakeJump();
    glm::vec2 MoveAxes() const;
    void SetCompleted(bool completed) { isCompleted_ = completed; }
    void MarkFirstLaunch() { isFirstLaunch_ = true; }
    void SetGameOver(bool over) { isGameOver_ = over; }
    void Trace(const char* result);
    void ForgetPlayer();

    int currentLifes = 0;
    float lifetime = 0.0F;
    glm::vec2 cameraDistanceToCenter{0.0F};
    glm::vec2 cameraBounds{0.0F};
    glm::vec3 cameraVelocity{0.0F};

private:
    void WriteText(engine::TextMesh* text, const std::string& value);
    void CountdownWord(int word);

    // The countdown running: whose evaluator times it, its start word, what runs after it.
    struct Countdown {
        ValueEvaluator* evaluator = nullptr;
        const char* startWord = "";
        std::function<void()> started;
    };
    Countdown countdown_;
    void SetOverlayAlpha(float alpha);

    CameraTransition cameraTransition_;
    ValueEvaluator titleEvaluator_;
    Player* player_ = nullptr;
    PlayerInput* input_ = nullptr;
    ScreenWithMinigame* screen_ = nullptr;
    glm::vec4 overlayColor_{0.0F, 0.0F, 0.0F, 1.0F};
    bool isCompleted_ = false;
    bool isGameOver_ = true;
    bool isFirstLaunch_ = true;
    bool isControlsEnabled_ = false;
};

}  // namespace game

#endif
