/*
 * Fills the engine's component registry with the game's component classes, pairing each type with
 * a string equal to its unqualified class name. Control is one straight run of Register calls on
 * the registry the caller passes in; nothing is branched on, returned or kept here. The long
 * include list serves those calls, since a template that makes a component needs the full
 * definition of its class, and the classes in turn need the engine types they refer to. A new
 * component therefore takes two edits: its header above and its Register line below.
 */
#include "game/core/ComponentTypes.h"

#include "engine/content/ComponentRegistry.h"

// The game's components hold references to these engine types, which must be complete where the
// components are made.
#include "engine/audio/SoundEmitter.h"
#include "engine/input/InputActions.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

#include "game/ads/HouseAdvertScreen.h"
#include "game/core/Data.h"
#include "game/core/DroppedItems.h"
#include "game/core/Game.h"
#include "game/core/GameElements.h"
#include "game/core/Language.h"
#include "game/core/Lights.h"
#include "game/core/ShouldBeTranslated.h"
#include "game/core/Sounds.h"
#include "game/cutscenes/Ending.h"
#include "game/cutscenes/StoryEntity.h"
#include "game/cutscenes/StorySprites.h"
#include "game/cutscenes/Storyboard.h"
#include "game/minigames/Antigravity.h"
#include "game/minigames/Ball.h"
#include "game/minigames/BottomLineTrigger.h"
#include "game/minigames/Car.h"
#include "game/minigames/CharacterCollider.h"
#include "game/minigames/CharacterColliderAntigravity.h"
#include "game/minigames/Collector.h"
#include "game/minigames/ComplexCharacterCollider.h"
#include "game/minigames/CrossTheRoad.h"
#include "game/minigames/DrunkBuilder.h"
#include "game/minigames/FallingFloors.h"
#include "game/minigames/Floor.h"
#include "game/minigames/LuckyClaw.h"
#include "game/minigames/Mia.h"
#include "game/minigames/Minigames.h"
#include "game/minigames/PointZone.h"
#include "game/minigames/Survivorslike.h"
#include "game/monster/Hearing.h"
#include "game/monster/Impulse.h"
#include "game/monster/Monster.h"
#include "game/monster/PatrolPath.h"
#include "game/monster/Scream.h"
#include "game/monster/StepSounds.h"
#include "game/monster/TVManWithMia.h"
#include "game/player/Footsteps.h"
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
#include "game/player/TouchLayout.h"
#include "game/player/VirtualJoystick.h"
#include "game/player/VirtualLook.h"
#include "game/rendering/BlitRendererFeature.h"
#include "game/rendering/FlashLimiter.h"
#include "game/rendering/Postprocessing.h"
#include "game/tasks/HintPointer.h"
#include "game/tasks/Hints.h"
#include "game/tasks/PickupItemTask.h"
#include "game/tasks/Tasks.h"
#include "game/ui/CaptionsOptionsUI.h"
#include "game/ui/ControlsOptionsUI.h"
#include "game/ui/DisplayOptionsUI.h"
#include "game/ui/FlashingOffer.h"
#include "game/ui/GameUI.h"
#include "game/ui/InteractionWindow.h"
#include "game/ui/MainMenuCamera.h"
#include "game/ui/OptionsUI.h"
#include "game/ui/PhoneOptionsUI.h"
#include "game/ui/PopupWindow.h"
#include "game/ui/SettingsUI.h"
#include "game/ui/SoundCaptions.h"
#include "game/ui/Subtitles.h"
#include "game/ui/Tablet.h"
#include "game/ui/TabletItem.h"
#include "game/ui/TabletOpener.h"
#include "game/ui/TabletPage.h"
#include "game/ui/TaskWindow.h"
#include "game/ui/UI.h"
#include "game/world/ButtonLock.h"
#include "game/world/CircuitTrigger.h"
#include "game/world/CloseCollider.h"
#include "game/world/Codelock.h"
#include "game/world/CodelockWithPDA.h"
#include "game/world/DoorSlider.h"
#include "game/world/DoorWithConsole.h"
#include "game/world/DoorWithHinge.h"
#include "game/world/DroppedItem.h"
#include "game/world/DroppedItemWithText.h"
#include "game/world/DynamicLight.h"
#include "game/world/LampFlicker.h"
#include "game/world/LightTrigger.h"
#include "game/world/OpenCollider.h"
#include "game/world/PowerCut.h"
#include "game/world/RoomTone.h"
#include "game/world/SubtitlesTrigger.h"
#include "game/world/TaskObject.h"
#include "game/world/TvStatic.h"
#include "game/world/WhiteNoiseWall.h"

// The story's tasks and task objects.
#include "game/tasks/BroomingTask.h"
#include "game/tasks/CompleteMinigamesTask.h"
#include "game/tasks/ConnectTvTask.h"
#include "game/tasks/EndTask.h"
#include "game/tasks/FirstCutsceneTask.h"
#include "game/tasks/HiddenTravelTask.h"
#include "game/tasks/HideInOfficeTask.h"
#include "game/tasks/PlayFloppyTask.h"
#include "game/tasks/RunTask.h"
#include "game/tasks/SaveMiaTask.h"
#include "game/tasks/SolvePuzzleTask.h"
#include "game/tasks/TalkToMiaTask.h"
#include "game/tasks/TravelTask.h"
#include "game/tasks/TurnOnElectricityTask.h"
#include "game/world/Generator.h"
#include "game/world/PCWithMia.h"
#include "game/world/ScreenWithMia.h"
#include "game/world/ScreenWithMinigame.h"
#include "game/world/Shelf.h"
#include "game/world/TVWithWire.h"
#include "game/world/Transformer.h"
#include "game/world/TrashPile.h"
#include "game/world/Wardrobe.h"

namespace game {

// The type and the string are written out separately, and the compiler checks only the type. A
// misspelt string still builds and registers the class under a name other than its own, so copy
// the class name letter for letter, capitals included.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
    // Inside namespace game the unqualified Data means game::Data, while the string carries no
    // namespace. Bare class names therefore have to be unique among the game's components, even if
    // two of the classes were to live in different namespaces.
    registry.Register<Data>("Data");
    // DroppedItems here and DroppedItem further down are two types whose names differ by one
    // letter. Swapping their strings would compile and give each name the other's type.
    registry.Register<DroppedItems>("DroppedItems");
    registry.Register<Game>("Game");
    registry.Register<GameElements>("GameElements");
    registry.Register<Language>("Language");
    registry.Register<Lights>("Lights");
    registry.Register<ShouldBeTranslated>("ShouldBeTranslated");
    registry.Register<Sounds>("Sounds");

    // No call uses the result of another, and the grouping is loose: from here the cutscene,
    // tablet, minigame, monster, player, UI and rendering classes run on without a break. Search
    // for the class name before adding a line, so that no type ends up registered twice.
    registry.Register<Storyboard>("Storyboard");
    registry.Register<Ending>("Ending");
    registry.Register<StoryEntity>("StoryEntity");
    registry.Register<StorySprites>("StorySprites");
    registry.Register<Tablet>("Tablet");
    registry.Register<TabletPage>("TabletPage");
    registry.Register<TabletItem>("TabletItem");
    registry.Register<TabletOpener>("TabletOpener");
    registry.Register<Minigames>("Minigames");
    registry.Register<CrossTheRoad>("CrossTheRoad");
    registry.Register<Car>("Car");
    registry.Register<Mia>("Mia");
    // CharacterCollider, CharacterColliderAntigravity and ComplexCharacterCollider are separate
    // types, each under its own full name. A call names one type only, so a further variant needs
    // a line of its own, whatever class it derives from.
    registry.Register<CharacterCollider>("CharacterCollider");
    registry.Register<CharacterColliderAntigravity>("CharacterColliderAntigravity");
    registry.Register<ComplexCharacterCollider>("ComplexCharacterCollider");
    registry.Register<BottomLineTrigger>("BottomLineTrigger");
    registry.Register<FallingFloors>("FallingFloors");
    registry.Register<LuckyClaw>("LuckyClaw");
    registry.Register<PointZone>("PointZone");
    registry.Register<Ball>("Ball");
    registry.Register<Collector>("Collector");
    registry.Register<DrunkBuilder>("DrunkBuilder");
    registry.Register<Floor>("Floor");
    registry.Register<Antigravity>("Antigravity");
    registry.Register<Survivorslike>("Survivorslike");
    registry.Register<Hearing>("Hearing");
    registry.Register<Monster>("Monster");
    registry.Register<PatrolPath>("PatrolPath");
    // Capitals vary between class names: TVManWithMia and TVWithWire have "TV", TvStatic and
    // ConnectTvTask have "Tv". Each string repeats the spelling of its own class, so a rename has
    // to change the type and the string together.
    registry.Register<TVManWithMia>("TVManWithMia");
    registry.Register<Impulse>("Impulse");
    registry.Register<Scream>("Scream");
    registry.Register<Hands>("Hands");
    registry.Register<Inventory>("Inventory");
    registry.Register<InventoryUI>("InventoryUI");
    registry.Register<Player>("Player");
    registry.Register<PlayerInput>("PlayerInput");
    // The touch classes are registered with no preprocessor condition or runtime check around
    // them, like everything else here. The set of names is thus the same on each platform, and
    // content that mentions one of them does not depend on the device it is loaded on.
    registry.Register<TouchInput>("TouchInput");
    registry.Register<TouchLayout>("TouchLayout");
    registry.Register<VirtualJoystick>("VirtualJoystick");
    registry.Register<VirtualLook>("VirtualLook");
    registry.Register<MobileDisableAutoSwitchControls>("MobileDisableAutoSwitchControls");
    registry.Register<GameUI>("GameUI");
    registry.Register<InteractionWindow>("InteractionWindow");
    registry.Register<PopupWindow>("PopupWindow");
    registry.Register<SettingsUI>("SettingsUI");
    // Five names in this run end in OptionsUI, this one included. To find the plain class, search
    // for the string with its quotes rather than for the bare word.
    registry.Register<OptionsUI>("OptionsUI");
    registry.Register<CaptionsOptionsUI>("CaptionsOptionsUI");
    registry.Register<ControlsOptionsUI>("ControlsOptionsUI");
    registry.Register<PhoneOptionsUI>("PhoneOptionsUI");
    registry.Register<DisplayOptionsUI>("DisplayOptionsUI");
    registry.Register<FlashingOffer>("FlashingOffer");
    registry.Register<PlayerController>("PlayerController");
    registry.Register<SlotUI>("SlotUI");
    registry.Register<Stamina>("Stamina");
    registry.Register<StaminaUI>("StaminaUI");
    registry.Register<BlitRendererFeature>("BlitRendererFeature");
    registry.Register<Postprocessing>("Postprocessing");
    registry.Register<FlashLimiter>("FlashLimiter");
    // PickupItemTask stands here, apart from the task classes in the story group near the end, so
    // both places have to be checked to see which tasks are registered. Task, the type that
    // Data::BuildSaveString takes, has no line of its own in either.
    registry.Register<PickupItemTask>("PickupItemTask");
    registry.Register<Tasks>("Tasks");
    registry.Register<MainMenuCamera>("MainMenuCamera");
    registry.Register<Subtitles>("Subtitles");
    registry.Register<SoundCaptions>("SoundCaptions");
    registry.Register<TaskWindow>("TaskWindow");
    registry.Register<UI>("UI");
    // Data::BuildSaveString searches for this type under each child of the dropped items node, and
    // a child without one is left out of the save.
    registry.Register<DroppedItem>("DroppedItem");
    registry.Register<RoomTone>("RoomTone");
    registry.Register<Footsteps>("Footsteps");
    registry.Register<StepSounds>("StepSounds");
    registry.Register<DroppedItemWithText>("DroppedItemWithText");
    registry.Register<TaskObject>("TaskObject");

    // Locks, doors, triggers and ambient.
    registry.Register<ButtonLock>("ButtonLock");
    registry.Register<Codelock>("Codelock");
    registry.Register<CodelockWithPDA>("CodelockWithPDA");
    registry.Register<DoorWithHinge>("DoorWithHinge");
    registry.Register<DoorSlider>("DoorSlider");
    registry.Register<OpenCollider>("OpenCollider");
    registry.Register<CloseCollider>("CloseCollider");
    registry.Register<DoorWithConsole>("DoorWithConsole");
    registry.Register<LightTrigger>("LightTrigger");
    registry.Register<SubtitlesTrigger>("SubtitlesTrigger");
    registry.Register<CircuitTrigger>("CircuitTrigger");
    registry.Register<WhiteNoiseWall>("WhiteNoiseWall");
    registry.Register<DynamicLight>("DynamicLight");
    registry.Register<LampFlicker>("LampFlicker");
    registry.Register<TvStatic>("TvStatic");
    registry.Register<PowerCut>("PowerCut");

    // The story's tasks and task objects.
    registry.Register<BroomingTask>("BroomingTask");
    registry.Register<CompleteMinigamesTask>("CompleteMinigamesTask");
    registry.Register<ConnectTvTask>("ConnectTvTask");
    registry.Register<EndTask>("EndTask");
    registry.Register<FirstCutsceneTask>("FirstCutsceneTask");
    registry.Register<HiddenTravelTask>("HiddenTravelTask");
    registry.Register<HideInOfficeTask>("HideInOfficeTask");
    registry.Register<PlayFloppyTask>("PlayFloppyTask");
    registry.Register<RunTask>("RunTask");
    registry.Register<SaveMiaTask>("SaveMiaTask");
    registry.Register<SolvePuzzleTask>("SolvePuzzleTask");
    registry.Register<TalkToMiaTask>("TalkToMiaTask");
    registry.Register<TravelTask>("TravelTask");
    registry.Register<TurnOnElectricityTask>("TurnOnElectricityTask");
    // From here to Wardrobe the entries are world objects rather than tasks. Their headers share
    // the second include block with the story's tasks, so a new story class goes into that block
    // and into this group.
    registry.Register<Generator>("Generator");
    registry.Register<PCWithMia>("PCWithMia");
    registry.Register<ScreenWithMinigame>("ScreenWithMinigame");
    registry.Register<ScreenWithMia>("ScreenWithMia");
    registry.Register<Shelf>("Shelf");
    registry.Register<Transformer>("Transformer");
    registry.Register<TrashPile>("TrashPile");
    registry.Register<TVWithWire>("TVWithWire");
    registry.Register<Wardrobe>("Wardrobe");

    // Hints and the house advert.
    registry.Register<Hints>("Hints");
    // The headers of this last group are in the first include block, under game/tasks and
    // game/ads. That block is sorted by folder and name, so its order says nothing about the order
    // of the calls.
    registry.Register<HintPointer>("HintPointer");
    registry.Register<HouseAdvertScreen>("HouseAdvertScreen");
}

}  // namespace game
