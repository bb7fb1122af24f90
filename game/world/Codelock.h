#ifndef GAME_WORLD_CODELOCK_H
#define GAME_WORLD_CODELOCK_H

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/scene/Fields.h"
#include "game/base/ITickable.h"
#include "game/base/ValueEvaluator.h"
#include "game/world/TaskObject.h"

namespace engine {
class CanvasGroup;
class ClipPlayer;
class Light;
class TextMesh;
}  // namespace engine

namespace game {

class Player;

// A keypad that opens a roller shutter. Its display shows the code but for the last digit; the player
// who steps up has the view moved onto the keypad (0.4 s) and stays there, pressing digits on the
// keypad panel (buttons "keypad.1" to "keypad.9"), until the hidden digit is found. A wrong digit is
// answered on the display for 2 s ("Denied!!!", blank, "Denied!!!", the code again), during which
// presses do nothing; the right one opens the shutter and gives the view back.
//
// The hidden digit is drawn from 1 to 9 when the lock is first armed and never changes. A run that starts at
// `openFromTask` or later finds the shutter open and the lock spent.
//
// Content fields: those of TaskObject, "successLight", "rolletDoor" (the shutter's clip player),
// "codeText" (the display), "codeCanvas" (the keypad panel), "codeCanvasGroup" (its fade),
// "cameraPosition" (where the view goes), "code" (the digits shown before the hidden one; digits only),
// "openClip", "openedClip", "closedClip" (the shutter's clips: opening, standing open, standing shut),
// "openFromTask" (-1: never open at a run's start).
class Codelock final : public TaskObject, public ITickable {
public:
    // Out of line: the references below are made where their types are complete.
    Codelock();
    ~Codelock() override;

    static constexpr float kMoveTime = 0.4F;
    static constexpr float kFeedbackStep = 0.5F;
    static constexpr glm::vec4 kAllowedColour{0.0F, 1.0F, 0.0F, 1.0F};

    // The camera's states.
    static constexpr int kAtKeypad = 0;
    static constexpr int kLeavingOpened = 1;
    static constexpr int kLeaving = 2;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Refuses a code that is not digits and a lock without its parts.
    void OnCreate() override;
    // Kind tag, tip, the hidden digit and the display; wires the keypad's digits; listens for new runs.
    void OnStart() override;

    // Armed only by its task.
    void OnActivated() override {}
    // Joins the tick list, then arms the lock.
    void Enable() override;
    // Steps the player up to the keypad: the view moves onto it and the player's controls are off until
    // the right digit; always true.
    bool OnInteract(Player& player) override;
    // A digit from the keypad; ignored while the display answers or the view moves.
    void OnButtonPress(int number);
    // Starts the view's way back to the player.
    void Leave();
    // The player is pulled out (the scream): the view's move stops and the keypad panel goes; the lock
    // stays armed with the same hidden digit.
    void ForceExit();
    void Tick(float deltaTime) override;

    // 1 to 9 once armed; 0 before.
    int GetSecretDigit() const { return secretDigit_; }
    int GetState() const { return state_; }
    const std::string& GetCodeString() const { return codeString_; }
    bool IsMoving() const { return evaluator_.IsEvaluate(); }
    bool IsAnswering() const { return codeEvaluator_.IsEvaluate(); }

    engine::ComponentRef<engine::Light> successLight;
    engine::ComponentRef<engine::ClipPlayer> rolletDoor;
    engine::ComponentRef<engine::TextMesh> codeText;
    engine::NodeRef codeCanvas;
    engine::ComponentRef<engine::CanvasGroup> codeCanvasGroup;
    engine::NodeRef cameraPosition;
    std::string code = "472";
    std::string openClip = "ShutterOpen";
    std::string openedClip = "ShutterOpened";
    std::string closedClip = "ShutterClosed";
    int openFromTask = -1;

private:
    void DrawSecretDigit();
    void WireKeypad();
    void OnPlayerInit(Player* player);
    void Settle(bool open);
    void RestorePlayer();
    void ApplyMove(float value);
    void ShowPanel(bool shown);
    void Display(const std::string& text);
    void JoinTicks();
    void LeaveTicks();

    Player* player_ = nullptr;
    engine::Node* cameraRoot_ = nullptr;
    glm::vec3 baseCameraPosition_{0.0F};
    glm::quat baseCameraRotation_{1.0F, 0.0F, 0.0F, 0.0F};
    glm::vec3 baseScreenCameraPosition_{0.0F};
    glm::quat baseScreenCameraRotation_{1.0F, 0.0F, 0.0F, 0.0F};
    int secretDigit_ = 0;  // 0 until first armed
    ValueEvaluator codeEvaluator_;
    ValueEvaluator evaluator_;
    std::string codeString_;
    int state_ = kAtKeypad;
    int feedbackStep_ = 0;
    glm::vec4 lightColour_{1.0F};
    bool settlePending_ = false;
};

}  // namespace game

#endif
