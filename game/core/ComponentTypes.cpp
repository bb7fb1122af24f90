#include "game/core/ComponentTypes.h"

#include "engine/animation/Animator.h"
#include "engine/animation/ChainIK.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/animation/Timeline.h"
#include "engine/audio/SoundEmitter.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/input/InputActions.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/Data.h"
#include "game/core/DroppedItems.h"
#include "game/core/Game.h"
#include "game/core/GameElements.h"
#include "game/core/Language.h"
#include "game/core/Lights.h"
#include "game/core/ShouldBeTranslated.h"
#include "game/core/Sounds.h"
#include "game/cutscenes/Storyboard.h"
#include "game/minigames/Minigames.h"
#include "game/monster/Monster.h"
#include "game/monster/PatrolPath.h"
#include "game/player/Hands.h"
#include "game/player/Inventory.h"
#include "game/player/InventoryUI.h"
#include "game/player/MobileDisableAutoSwitchControls.h"
#include "game/player/Player.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerInput.h"
#include "game/player/SlotUI.h"
#include "game/player/Stamina.h"
#include "game/player/StaminaUI.h"
#include "game/player/TouchInput.h"
#include "game/player/VirtualJoystick.h"
#include "game/player/VirtualLook.h"
#include "game/rendering/BlitRendererFeature.h"
#include "game/rendering/Postprocessing.h"
#include "game/tasks/PickupItemTask.h"
#include "game/tasks/Tasks.h"
#include "game/ui/GameUI.h"
#include "game/ui/InteractionWindow.h"
#include "game/ui/MainMenuCamera.h"
#include "game/ui/PopupWindow.h"
#include "game/ui/SettingsUI.h"
#include "game/ui/Subtitles.h"
#include "game/ui/TaskWindow.h"
#include "game/ui/UI.h"
#include "game/world/DroppedItem.h"
#include "game/world/DroppedItemWithText.h"
#include "game/world/TaskObject.h"

namespace game {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    registry.Register<engine::SoundEmitter>("SoundEmitter");
    registry.Register<engine::InputActions>("InputActions");
    registry.Register<engine::Button>("Button");
    registry.Register<engine::Canvas>("Canvas");
    registry.Register<engine::CanvasGroup>("CanvasGroup");
    registry.Register<engine::UiImage>("UiImage");
    registry.Register<engine::RectMask>("RectMask");
    registry.Register<engine::RectTransform>("RectTransform");
    registry.Register<engine::Slider>("Slider");
    registry.Register<engine::Text>("Text");
    registry.Register<engine::BoxCollider>("BoxCollider");
    registry.Register<engine::SphereCollider>("SphereCollider");
    registry.Register<engine::CapsuleCollider>("CapsuleCollider");
    registry.Register<engine::MeshCollider>("MeshCollider");
    registry.Register<engine::RigidBody>("RigidBody");
    registry.Register<engine::Animator>("Animator");
    registry.Register<engine::ChainIK>("ChainIK");
    registry.Register<engine::ClipPlayer>("ClipPlayer");
    registry.Register<engine::Timeline>("Timeline");
    registry.Register<engine::NavAgent>("NavAgent");
    registry.Register<engine::NavObstacle>("NavObstacle");
    registry.Register<engine::PhysicsWorld2D>("PhysicsWorld2D");
    registry.Register<engine::RigidBody2D>("RigidBody2D");
    registry.Register<engine::BoxCollider2D>("BoxCollider2D");
    registry.Register<engine::CircleCollider2D>("CircleCollider2D");
    registry.Register<engine::CharacterCapsule>("CharacterCapsule");
    registry.Register<engine::Camera>("Camera");
    registry.Register<engine::CameraRig>("CameraRig");
    registry.Register<engine::Light>("Light");
    registry.Register<engine::LineRenderer>("LineRenderer");
    registry.Register<engine::MeshRenderer>("MeshRenderer");
    registry.Register<engine::Outline>("Outline");
    registry.Register<engine::ParticleEffect>("ParticleEffect");
    registry.Register<engine::RenderSettings>("RenderSettings");
    registry.Register<engine::SpriteRenderer>("SpriteRenderer");
    registry.Register<engine::TextMesh>("TextMesh");

    registry.Register<Data>("Data");
    registry.Register<DroppedItems>("DroppedItems");
    registry.Register<Game>("Game");
    registry.Register<GameElements>("GameElements");
    registry.Register<Language>("Language");
    registry.Register<Lights>("Lights");
    registry.Register<ShouldBeTranslated>("ShouldBeTranslated");
    registry.Register<Sounds>("Sounds");

    registry.Register<Storyboard>("Storyboard");
    registry.Register<Minigames>("Minigames");
    registry.Register<Monster>("Monster");
    registry.Register<PatrolPath>("PatrolPath");
    registry.Register<Hands>("Hands");
    registry.Register<Inventory>("Inventory");
    registry.Register<InventoryUI>("InventoryUI");
    registry.Register<Player>("Player");
    registry.Register<PlayerInput>("PlayerInput");
    registry.Register<TouchInput>("TouchInput");
    registry.Register<VirtualJoystick>("VirtualJoystick");
    registry.Register<VirtualLook>("VirtualLook");
    registry.Register<MobileDisableAutoSwitchControls>("MobileDisableAutoSwitchControls");
    registry.Register<GameUI>("GameUI");
    registry.Register<InteractionWindow>("InteractionWindow");
    registry.Register<PopupWindow>("PopupWindow");
    registry.Register<SettingsUI>("SettingsUI");
    registry.Register<PlayerController>("PlayerController");
    registry.Register<SlotUI>("SlotUI");
    registry.Register<Stamina>("Stamina");
    registry.Register<StaminaUI>("StaminaUI");
    registry.Register<BlitRendererFeature>("BlitRendererFeature");
    registry.Register<Postprocessing>("Postprocessing");
    registry.Register<PickupItemTask>("PickupItemTask");
    registry.Register<Tasks>("Tasks");
    registry.Register<MainMenuCamera>("MainMenuCamera");
    registry.Register<Subtitles>("Subtitles");
    registry.Register<TaskWindow>("TaskWindow");
    registry.Register<UI>("UI");
    registry.Register<DroppedItem>("DroppedItem");
    registry.Register<DroppedItemWithText>("DroppedItemWithText");
    registry.Register<TaskObject>("TaskObject");
}

}  // namespace game
