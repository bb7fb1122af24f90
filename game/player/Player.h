#ifndef GAME_PLAYER_PLAYER_H
#define GAME_PLAYER_PLAYER_H

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {
class CameraRig;
class Collider;
class Node;
}  // namespace engine

namespace game {

class Codelock;
class GameUI;
class MinigameBase;
class Hands;
class IInteractable;
class InteractionWindow;
class Inventory;
class PlayerInput;
class Monster;
class PlayerController;
class Postprocessing;
class Stamina;
class TaskWindow;
struct ItemObject;

// The player of one run, made from the player template by Game::BeginGame: the hub of its parts
// (controller, stamina, inventory, hands, HUD). Each physics step it aims a ray from the camera at what
// can be used, highlights it and shows its tip, and makes the screen noisy, its colours split, when the
// monster is near.
// While subscribed, the PlayerInput of its node reaches its five handlers; what the player did goes out
// through its events, which Game re-raises for the story tasks. Each frame Game ticks it (Tick), and while a
// run plays the trace gets a `player` line every 0.5 s of run time.
//
// Content fields: "controller", "inventory", "hands", "taskWindow", "cameraRoot" (the node under the
// player that carries the camera's pitch), "mainCamera" (the node the aiming ray starts from), "impulse"
// (the follow camera whose impulses shake the view), "gameUI" (the HUD's node), "interactionWindow" (the
// HUD's tip window, which is given the tip as it changes; GetTip keeps it as plain values besides).
class Player final : public engine::Component {
public:
    // Out of line: the references below are made where their types are complete.
    Player();
    ~Player() override;

    // The movement state the controller writes each physics step.
    enum class PlayerState { Idle = 0, Crouch = 1, Walk = 2, Sprint = 3 };

    // The tip window and crosshair in the middle of the view: the tip of what is aimed at, or the
    // crosshair alone.
    struct AimTip {
        std::string text;
        bool shown = false;
        float CrosshairAlpha() const { return shown ? 0.0F : 1.0F; }
    };

    static constexpr float kInteractionDistance = 3.0F;
    static constexpr float kTraceInterval = 0.5F;
    static constexpr float kStandingCameraHeight = 1.6F;
    // The chromatic aberration that goes with the monster's static noise, per unit of noise.
    static constexpr float kAberrationPerNoise = 0.05F;

    // "Idle", "Crouch", "Walk" or "Sprint".
    static const char* StateName(PlayerState state);
    // The static noise for the monster at that distance: 0.1 within 2 units, falling to 0 at 22.
    static float NoiseForDistance(float distance);

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Aims and sets the monster's noise (not while the scream runs).
    void OnPhysicsStep(float dt) override;
    // Walking into a trigger tagged "TaskZone" reports the zone.
    void OnTriggerEnter(const engine::ContactInfo& contact) override;

    // Sets up a fresh player for a run: its services and parts, stamina full, hands ready, then
    // Subscribe. Game calls it right after making the player.
    void Init();
    // Back in play: stamina full, the input handlers and the controls on.
    void Subscribe();
    // Out of play: the input handlers and the controls off (movement, look and bob stop).
    void Unsubscribe();
    bool IsSubscribed() const { return subscribed_; }
    // Back after a revive: the camera back on the player at standing height (the crouched eye for a
    // player caught crouching) and turned as the player was, input, HUD and hands on, Subscribe.
    void Revoke();
    // The code lock whose keypad the player stands at, or nullptr; the lock sets and clears it.
    void LinkCodelock(Codelock* codelock) { linkedCodelock_ = codelock; }
    Codelock* GetLinkedCodelock() const { return linkedCodelock_; }
    // The minigame whose screen holds the view, or nullptr: the player's own handlers are off while
    // one is linked, and its tick drives the minigame.
    void LinkMinigame(MinigameBase* minigame);
    MinigameBase* GetLinkedMinigame() const { return linkedMinigame_; }
    bool IsInMinigame() const { return linkedMinigame_ != nullptr; }
    // Pulls the player out of whatever screen holds the view (the scream calls it as it begins): a
    // minigame or a code lock's keypad lets go of the camera at once.
    void UnlinkScreens();
    // Puts the player at the pose of `spawn` (a task's spawn point).
    void SetTransform(const engine::Node& spawn);
    // The frame's work (Game calls it while the run plays or the scream runs): the input, the HUD, the
    // stamina, the inventory with the hands and the bar, the linked minigame, in that order; then the
    // trace line.
    void Tick(float deltaTime);

    // The five input handlers.
    // Escape: the pause panel.
    void OnEscapeClick();
    // Interact: uses what is aimed at unless it is used up; with nothing aimed at, uses the item in
    // hands instead. A use that happened is reported.
    void OnInteractClick();
    // Use: a soda is drunk (stamina full, item gone); a stun item is handed to Game, which decides.
    void OnUseItem();
    // A slot key: the slot goes in hands, what is aimed at is highlighted again (its tip may follow the
    // item), and the hands change is announced.
    void OnSlotKeyboardClick(int slot);
    // Drop: the item in hands is thrown forward and up, farther when moving.
    void DropItem();

    // Called by the inventory after a slot change: announces the item now in hands.
    void OnSlotChangeNotify(int slot);
    // Called by what the player used, picked up or walked into.
    void OnInteractionSuccess(IInteractable& interactable);
    void OnItemPickupSuccess(const ItemObject& item);
    void OnTaskZoneEntered(engine::Node& zone);

    // Parts and services.
    Inventory& GetInventory() const;
    Hands* GetHands() const { return hands.get(); }
    PlayerController* GetController() const { return controller.get(); }
    Stamina* GetStamina() const { return stamina_; }
    Postprocessing* GetPostprocessing() const { return postprocessing_; }
    TaskWindow* GetTaskWindow() const { return taskWindow.get(); }
    // The input hub on the player's node.
    PlayerInput* GetInput() const;
    engine::Node* GetGameUI() const { return gameUI.get(); }
    // The HUD root on the gameUI node, or nullptr.
    GameUI* GetHud() const;
    engine::Node* GetCameraRoot() const { return cameraRoot.get(); }
    const glm::vec3& GetCameraRootPosition() const { return cameraRootPosition_; }
    // The node the aiming ray starts from and looks along.
    engine::Node* GetCameraTransform() const;
    engine::Node& GetTransform() const { return GetNode(); }
    engine::Node& GetRealTransform() const { return GetNode(); }
    glm::vec3 GetPosition() const;
    void SetPosition(const glm::vec3& position);
    void SetRotation(const glm::quat& rotation);
    PlayerState GetState() const { return state_; }
    void SetPlayerState(PlayerState state) { state_ = state; }
    void SetTaskText(const std::string& text);
    // The follow camera's field of view.
    void SetFOV(float amount);
    // Gives the camera the player's chosen field of view, unless a cutscene holds the controls (its
    // lens stays its own until it hands them back).
    void ApplyPlayFieldOfView();
    // One camera shake of that force lasting `time` seconds, scaled by the player's shake setting
    // (none at 0).
    void Shake(float power, float time);
    // The hint panel (a HUD button).
    void OnHintClick();

    // What is aimed at, nullptr for nothing.
    IInteractable* GetLastInteractable() const { return lastInteractable_; }
    const AimTip& GetTip() const { return tip_; }
    const engine::LayerMask& GetLayerMask() const { return layerMask_; }

    engine::Event<IInteractable*> OnInteraction;
    engine::Event<const ItemObject*> OnItemPickup;
    engine::Event<engine::Node*> OnTaskZoneEnter;
    // Aiming went from nothing to something (the new target) or from something to nothing (nullptr).
    engine::Event<IInteractable*> OnLastInteractableUpdate;
    // The item in hands changed (nullptr: empty hands).
    engine::Event<const ItemObject*> OnItemOnHandsUpdate;

    engine::ComponentRef<PlayerController> controller;
    engine::ComponentRef<Inventory> inventory;
    engine::ComponentRef<Hands> hands;
    engine::ComponentRef<TaskWindow> taskWindow;
    engine::NodeRef cameraRoot;
    engine::NodeRef mainCamera;
    engine::ComponentRef<engine::CameraRig> impulse;
    engine::NodeRef gameUI;
    engine::ComponentRef<InteractionWindow> interactionWindow;

private:
    void UpdateMonsterNoise();
    void Aim();
    void LeaveAim();
    void ShowTip(std::string_view text);
    void HideTip();
    void EmitTraceLine();

    Postprocessing* postprocessing_ = nullptr;
    Stamina* stamina_ = nullptr;
    Monster* monster_ = nullptr;
    engine::Collider* lastRaycastCollider_ = nullptr;
    IInteractable* lastInteractable_ = nullptr;
    Codelock* linkedCodelock_ = nullptr;
    MinigameBase* linkedMinigame_ = nullptr;
    engine::LayerMask layerMask_;
    glm::vec3 cameraRootPosition_{0.0F, kStandingCameraHeight, 0.0F};
    PlayerState state_ = PlayerState::Idle;
    AimTip tip_;
    double nextTraceAt_ = 0.0;
    bool traceStarted_ = false;
    bool subscribed_ = false;
    bool initialised_ = false;
};

}  // namespace game

#endif
