#ifndef GAME_CORE_GAME_H
#define GAME_CORE_GAME_H

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/RoutineHost.h"
#include "engine/scene/Component.h"
#include "game/ads/Ads.h"
#include "game/base/ITickable.h"
#include "game/base/Singleton.h"
#include "game/base/TickList.h"

namespace engine {
class Node;
class Vibration;
}  // namespace engine

namespace game {

class IInteractable;
class MainMenuCamera;
class Minigames;
class Monster;
class Player;
class Storyboard;
class Task;
class UI;
struct ItemObject;

// The central controller: the game state, the tick list, the event hub the tasks listen to, and the
// start, revive, end and return to the menu of a run.
//
// Each frame, in this order: UI.Tick (real time); the tick list from the last registered object to
// the first; then by state exactly one of: the menu camera (menu), the player alone (caught), the
// storyboard alone while one is linked, the player then the monster (playing), nothing (ended).
class Game final : public engine::Component, public Singleton<Game> {
public:
    // Game states.
    static constexpr int kMainMenu = 0;
    static constexpr int kPlaying = 1;
    static constexpr int kEnded = -1;
    static constexpr int kCaught = -2;
    // Awareness above this sends the monster after the player.
    static constexpr float kAwarenessToChase = 20.0F;

    // The phone's vibrator. Off until Init(true); Vibrate and Cancel do nothing while off.
    class Vibration {
    public:
        static void Init(bool enabled) { enabled_ = enabled; }
        static bool IsEnabled() { return enabled_; }
        static void Vibrate(std::int64_t milliseconds);
        static void Cancel();

    private:
        static inline bool enabled_ = false;
    };

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Registers, aims for 1000 frames a second, loads "Interactive" then "Graybox2", starts the menu
    // music and the advert service.
    void OnCreate() override;
    void OnFrame(float deltaTime) override;
    void OnPhysicsStep(float deltaTime) override;

    static Ads& GetAds();
    // The timed routines the game object hosts (the adverts'), advanced in its frame step.
    engine::RoutineHost& GetRoutines() { return routines_; }
    Minigames* GetMinigames() const { return minigames_; }
    Monster* GetMonster() const { return monster.get(); }
    Player* GetPlayer() const { return player_; }
    MainMenuCamera* GetMainMenuCamera() const { return mainMenuCamera.get(); }
    engine::Node* GetPlayerSceneObject() const { return playerSceneObject_; }
    engine::Node* GetDroppedItemsNode() const { return droppedItems.get(); }
    int GetState() const { return state_; }
    // Changes the state; the trace records each change.
    void SetState(int state);
    int GetEndingType() const { return endingType_; }
    void SetEndingType(int type) { endingType_ = type; }
    void RegisterMinigames(Minigames& registry) { minigames_ = &registry; }
    void LinkStoryboard(Storyboard* storyboard) { storyboard_ = storyboard; }
    Storyboard* GetStoryboard() const { return storyboard_; }

    // The tick list, the one keeper of who is ticking (TickList.h has the whole rule): an object asks
    // to be ticked whenever it has work and leaves when it is done, with no record of its own.
    // - Adding an object already on the list changes nothing: it stays once, in its place.
    // - Removing one that is not on it changes nothing.
    // - Added during the frame's pass: at the end, first ticked in the next frame; removed during it:
    //   not ticked again, and every other object keeps its turn; removed and added again in the same
    //   pass: on the list, at the end, ticked from the next frame.
    // - Destroyed while on the list: off it at once.
    void AddTickable(ITickable& tickable) { shouldBeTicked_.Add(tickable); }
    void RemoveTickable(ITickable& tickable) { shouldBeTicked_.Remove(tickable); }
    // First registered first; null marks a place emptied during the pass that is running.
    const std::vector<ITickable*>& GetTickables() const { return shouldBeTicked_.Items(); }

    // Starts a run behind the black transition: a new game, or the saved one when `load` is true.
    void BeginGame(bool load);
    void ToMainMenu(bool fromPause);
    // Offers the revive (end of the scream).
    void GameOver(Player& player);
    // Revives the caught player behind the transition; the monster is stunned for 10 s.
    void OnRevive();
    // The story is over: the ending shows.
    void EndGame();
    void PerformSave(const Task& task);
    // Recreates the items lying in the world from the save's third field.
    void DropDroppedItems(const std::string& field);
    // Puts the node under the dropped-items node, so that it is saved with the world's items.
    void SpawnItem(engine::Node& node);

    void OnMinigameCompleteNotify();
    void OnPuzzleCompleteNotify();
    void OnDialogueCompleteNotify();
    void OnDifficultyChangedNofity(int difficulty);
    void OnStunBatonUsedNotify();
    void OnAdsForHintAsked();

    // Awareness never goes below 0; above 20 every call sends the monster after the player.
    void UpdateAwareness(float amount);
    float GetAwareness() const { return awareness_; }

    // -1: 999 (unlimited); -2: the screen's refresh rate; other negatives: no change; else the value.
    static void ApplyFramerate(int value);

    engine::Event<IInteractable*> OnInteract;
    engine::Event<const ItemObject*> OnItemPickup;
    engine::Event<engine::Node*> OnTaskZoneEnter;
    engine::Event<> OnMinigameComplete;
    engine::Event<> OnPuzzleComplete;
    engine::Event<> OnDialogueComplete;
    engine::Event<> OnStunBatonUsed;
    engine::Event<Player*> OnPlayerInit;
    engine::Event<int> OnDifficultyChanged;
    engine::Event<> OnHintsShow;

    engine::ComponentRef<MainMenuCamera> mainMenuCamera;
    engine::ComponentRef<Monster> monster;
    engine::TemplateRef playerTemplate;
    engine::ComponentRef<UI> ui;
    engine::NodeRef droppedItems;

private:
    void LoadScenes();
    void Subscribe();
    void Unsubscribe();
    void BeginGameMiddle(bool load);
    // Puts the world's items back as the scene had them before a run: copies made by earlier runs go,
    // and the scene's own items lie where they started - or, for a continued game, are hidden, since
    // the save lists every item that was lying in the world.
    void ResetWorldItems(bool load);
    // The saved task to start at, after the inventory and the world's items are restored; 0 for a new
    // game or a save that does not parse.
    int RestoreSave(bool load);
    void OnActivateTask(Task& task);
    void ActivateTVMan(Task& task);
    void OnPlayerInteract(IInteractable* interactable);
    void OnPlayerItemPickup(const ItemObject* item);
    void OnPlayerTaskZoneEnter(engine::Node* zone);

    engine::RoutineHost routines_;
    // After the routines, so that it goes before them.
    Ads ads_;
    engine::Node* playerSceneObject_ = nullptr;
    Player* player_ = nullptr;
    float awareness_ = 0.0F;
    Minigames* minigames_ = nullptr;
    TickList shouldBeTicked_;
    // The dropped-items node's own children when the scenes were loaded, with their active flags.
    std::vector<std::pair<engine::Node*, bool>> sceneItems_;
    Storyboard* storyboard_ = nullptr;
    int state_ = kMainMenu;
    int endingType_ = 0;
};

}  // namespace game

#endif
