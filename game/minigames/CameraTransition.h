#ifndef GAME_MINIGAMES_CAMERATRANSITION_H
#define GAME_MINIGAMES_CAMERATRANSITION_H

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/base/ValueEvaluator.h"

namespace engine {
class Node;
class Outline;
}  // namespace engine

namespace game {

class MinigameBase;
class Player;
class ScreenWithMinigame;

// The player's view flying onto a screen and back (0.8 s each way, eased in and out). While it is at
// the screen, escape leaves the minigame; during either flight escape does nothing, since neither the
// player's own handler nor the exit is bound.
class CameraTransition {
public:
    static constexpr int kIdle = 0;
    static constexpr int kMovingIn = 1;
    static constexpr int kAtScreen = 2;
    static constexpr int kMovingOut = 3;
    static constexpr float kMoveTime = 0.8F;
    static constexpr float kHighlightWidth = 5.0F;

    CameraTransition() = default;
    CameraTransition(const CameraTransition&) = delete;
    CameraTransition& operator=(const CameraTransition&) = delete;

    void Init(MinigameBase& owner);
    // Reads the screen's camera anchor once and takes its outline.
    void LinkScreen(ScreenWithMinigame& screen);
    // Hides the HUD and hands, links the minigame to the player and flies in; only from idle.
    void In(Player& player);
    void Tick(float deltaTime);
    // Escape at the screen: the minigame hears it, then the view flies out.
    void Exit();
    // Flies out, unless a flight is still under way.
    void Out();
    // Lets go of the escape binding (a forced exit that leaves the camera where it is).
    void Unbind();
    // Stops where it is: no flight, idle, the escape binding gone, the player let go (not unlinked).
    void Halt();
    // Forgets the player of a run that is over, without touching it: idle, no flight, nothing bound.
    void Forget();
    // The player whose view it moves, or nullptr.
    Player* GetPlayer() const { return player_; }

    int State() const { return state_; }
    void SetState(int state) { state_ = state; }
    bool IsMoving() const { return evaluator_.IsEvaluate(); }

private:
    void OnInEnd();
    void OnOutEnd();
    void EvaluateCamera(float progress);
    void Bind();

    ValueEvaluator evaluator_;
    ScreenWithMinigame* linkedScreen_ = nullptr;
    engine::Outline* screenOutline_ = nullptr;
    MinigameBase* minigame_ = nullptr;
    Player* player_ = nullptr;
    engine::Node* cameraRoot_ = nullptr;
    glm::vec3 baseCameraPosition_{0.0F};
    glm::quat baseCameraRotation_{1.0F, 0.0F, 0.0F, 0.0F};
    glm::vec3 screenCameraPosition_{0.0F};
    glm::quat screenCameraRotation_{1.0F, 0.0F, 0.0F, 0.0F};
    glm::vec3 combinedPosition_{0.0F};
    glm::quat combinedRotation_{1.0F, 0.0F, 0.0F, 0.0F};
    int state_ = kIdle;
    bool bound_ = false;
};

}  // namespace game

#endif
