#ifndef GAME_PLAYER_TOUCHINPUT_H
#define GAME_PLAYER_TOUCHINPUT_H

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/base/ITickable.h"
#include "game/base/ValueEvaluator.h"

namespace engine {
class CanvasGroup;
class UiImage;
class Node;
}  // namespace engine

namespace game {

class IInteractable;
class Player;
class PlayerInput;
class VirtualJoystick;
class VirtualLook;
struct ItemObject;

// The on-screen controls of phones (and of desktop with --touch): the floating stick, the look pad
// and the buttons "touch.jump", "touch.crouch", "touch.interact", "touch.use", "touch.drop" and
// "touch.pause". Everything writes into the player's PlayerInput as the devices do. The interact
// button shows only when there is something to press it for: white while something is aimed at,
// green while only the usable item in hands is (aiming wins).
class TouchInput final : public engine::Component, public ITickable {
public:
    static constexpr glm::vec4 kInteractColor{1.0F, 1.0F, 1.0F, 1.0F};
    static constexpr glm::vec4 kUseItemColor{0.0F, 1.0F, 0.0F, 1.0F};
    static constexpr float kFadeSeconds = 0.1F;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Takes the player's input, the interact button's images, wires the controls, listens to the
    // player and joins the tick list.
    void OnStart() override;
    ~TouchInput() override;

    // The controls' operations.
    void VirtualMoveInput(glm::vec2 virtualMoveDirection);
    void VirtualLookInput(glm::vec2 virtualLookDirection);
    void VirtualJumpInput(bool virtualJumpState);
    void VirtualCrouchInput();
    void VirtualInteractInput();
    void VirtualExitInput();
    void VirtualUseInput();
    void VirtualDropInput();

    // The panel catches touches again and fades in (at once when instant), or stops and fades out; a
    // fade starts from the panel's alpha as it stands.
    void Show(bool instant);
    void Hide(bool instant);
    // How opaque the shown panel is (the touch layout's setting), 0 to 1; a shown panel takes it at once.
    void SetOpacity(float opacity);
    float GetOpacity() const { return opacity_; }
    // Advances the stick, then the panel's fade.
    void Tick(float deltaTime) override;

    // The player's two notifications.
    void OnLastInteractableUpdate(IInteractable* interactable);
    void OnItemOnHandsUpdate(const ItemObject* item);

    bool IsInteractButtonShown() const;
    glm::vec4 GetInteractButtonColor() const;

    engine::ComponentRef<Player> player;
    engine::ComponentRef<engine::CanvasGroup> _canvasGroup;
    engine::NodeRef interactButton;
    engine::ComponentRef<VirtualJoystick> moveJoystick;
    engine::ComponentRef<VirtualLook> lookPad;

private:
    void WireButtons();
    void FadeTo(float alpha);
    void ShowInteractButton(bool shown, glm::vec4 color);

    PlayerInput* playerInput_ = nullptr;
    engine::UiImage* interactButtonImage_ = nullptr;
    engine::UiImage* interactButtonIconImage_ = nullptr;
    ValueEvaluator evaluator_;
    float opacity_ = 1.0F;
    bool usableInHands_ = false;
    bool canInteract_ = false;
};

}  // namespace game

#endif
