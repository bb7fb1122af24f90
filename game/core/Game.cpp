/*
 * Runs a night from the menu to its ending. BeginGame hands BeginGameMiddle to the UI as a
 * callback; that replaces the player, restores the save, registers its task and sets the world up
 * for it. From then on state_ and storyboard_ decide in OnFrame who is ticked. The player's events
 * are passed on through Game's own, so listeners need not follow the player object, which is new
 * in each run. OnCreate must come before a run, as it records the scene's own items.
 */
#include "game/core/Game.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Smoothing.h"
#include "engine/core/Trace.h"
#include "engine/navigation/NavMesh.h"
#include "engine/platform/AppServices.h"
#include "engine/platform/Vibration.h"
#include "engine/scene/World.h"
#include "game/base/TextFormat.h"
#include "game/core/Data.h"
#include "game/core/DroppedItems.h"
#include "game/core/GameElements.h"
#include "game/core/Lights.h"
#include "game/core/PhoneSettings.h"
#include "game/core/Sounds.h"
#include "game/cutscenes/Storyboard.h"
#include "game/monster/Monster.h"
#include "game/monster/PatrolPath.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"
#include "game/rendering/Postprocessing.h"
#include "game/tasks/Task.h"
#include "game/tasks/Tasks.h"
#include "game/ui/MainMenuCamera.h"
#include "game/ui/Subtitles.h"
#include "game/ui/UI.h"
#include "game/world/DroppedItem.h"

namespace game {
namespace {

constexpr float kTransitionTime = 0.8F;
constexpr float kReviveStunSeconds = 10.0F;

}  // namespace

void Game::Vibration::Vibrate(std::int64_t milliseconds) {
    Game* game = GetInstance();
    if (enabled_ && game != nullptr) {
        game->GetWorld().GetVibration().Vibrate(milliseconds);
    }
}

void Game::Vibration::Cancel() {
    Game* game = GetInstance();
    if (enabled_ && game != nullptr) {
        game->GetWorld().GetVibration().Cancel();
    }
}

void Game::DescribeFields(engine::FieldVisitor& fields) {
    fields("mainMenuCamera", mainMenuCamera);
    fields("monster", monster);
    fields("playerTemplate", playerTemplate);
    fields("ui", ui);
    fields("droppedItems", droppedItems);
}

void Game::OnCreate() {
    // Registered first because ApplyFramerate below is static and finds the game through
    // GetInstance; without an instance it returns and sets nothing.
    RegisterInstance();
    GetWorld().GetApp().SetTargetFrameRate(PhoneSettings::kUncappedFrameRate);
    // A battery cap chosen in the options holds from the start.
    ApplyFramerate(PhoneSettings::Load(GetWorld().GetPreferences()).TargetFrameRate());
    LoadScenes();
    if (droppedItems) {
        // Records the scene's own items with their starting active flags, before a run can add
        // copies beside them. ResetWorldItems tells the two kinds apart by these pointers.
        for (std::size_t i = 0; i < droppedItems->GetChildCount(); ++i) {
            engine::Node& item = droppedItems->GetChild(i);
            sceneItems_.emplace_back(&item, item.IsActiveSelf());
        }
    }
    if (Sounds* sounds = Sounds::GetInstance()) {
        sounds->PlayDaughterTheme();
    }
    ads_.Init(*this);
}

void Game::LoadScenes() {
    GetWorld().LoadSceneAdditive("Interactive");
    GetWorld().LoadSceneAdditive("Graybox2");
    // The monster's navmesh is made from the building as loaded, when it is first needed.
    if (engine::NavMesh* navigation = GetWorld().GetServices().navigation) {
        navigation->Invalidate();
    }
}

Ads& Game::GetAds() {
    Game* game = GetInstance();
    if (game == nullptr) {
        throw std::logic_error("the advert wrapper lives with the game, which does not exist");
    }
    return game->ads_;
}

void Game::SetState(int state) {
    if (state == state_) {
        return;
    }
    GetWorld().GetTrace().Emit("state", {{"from", state_}, {"to", state}});
    state_ = state;
}

// The UI gets realDelta, the rest the frame's deltaTime. The branches are in order of priority:
// the menu and a caught player come before a storyboard, and a storyboard holds back both player
// and monster. In kCaught the player still ticks but the monster does not.
void Game::OnFrame(float deltaTime) {
    routines_.Update(deltaTime);
    if (ui) {
        ui->Tick(GetWorld().GetTimes().realDelta);
    }
    shouldBeTicked_.Tick(deltaTime);
    if (state_ == kMainMenu) {
        if (mainMenuCamera) {
            mainMenuCamera->Tick(deltaTime);
        }
    } else if (state_ == kCaught) {
        if (player_ != nullptr) {
            player_->Tick(deltaTime);
        }
    } else if (storyboard_ != nullptr) {
        storyboard_->Tick(deltaTime);
    } else if (state_ == kPlaying) {
        if (player_ != nullptr) {
            player_->Tick(deltaTime);
        }
        if (monster) {
            monster->Tick(deltaTime);
        }
    }
}

void Game::OnPhysicsStep(float deltaTime) {
    (void)deltaTime;
    if (storyboard_ == nullptr && state_ == kPlaying && monster) {
        monster->OnFixedUpdate();
    }
}

void Game::BeginGame(bool load) {
    if (!ui) {
        NS_LOG_ERROR("game: no UI to start a run behind");
        return;
    }
    ui->BeginTimeLater("", kTransitionTime, kTransitionTime, [this, load] { BeginGameMiddle(load); });
}

void Game::BeginGameMiddle(bool load) {
    if (Sounds* sounds = Sounds::GetInstance()) {
        sounds->StopDaughterTheme();
    }
    Data* data = Data::GetInstance();
    // InitTasks comes before RestoreSave, which looks the saved task up in the manager. Failing
    // here leaves the old player and the menu as they were.
    Tasks* tasks = data == nullptr ? nullptr : data->InitTasks();
    if (tasks == nullptr) {
        NS_LOG_ERROR("game: no task manager; the run cannot start");
        return;
    }
    if (ui) {
        ui->HideMenu();
    }
    // Each night starts without Mia saved: a good ending must not carry into the next run.
    endingType_ = 0;
    if (playerSceneObject_ != nullptr) {
        // Unsubscribe needs player_, so it runs before the node is destroyed and the pointers are
        // cleared. The null event then lets listeners drop the old player before a new one exists.
        Unsubscribe();
        GetWorld().DestroyImmediate(*playerSceneObject_);
        playerSceneObject_ = nullptr;
        player_ = nullptr;
        OnPlayerInit.Invoke(nullptr);
    }
    if (!playerTemplate) {
        NS_LOG_ERROR("game: no player template");
        return;
    }
    playerSceneObject_ = &playerTemplate.get()->Instantiate(GetWorld(), nullptr);
    player_ = playerSceneObject_->GetComponentInChildren<Player>(true);
    if (player_ == nullptr) {
        NS_LOG_ERROR("game: the player template has no Player");
        return;
    }
    playerSceneObject_->SetActive(true);
    awareness_ = 0.0F;  // what the monster heard in an earlier run is forgotten
    player_->Init();
    OnPlayerInit.Invoke(player_);

    const int taskId = RestoreSave(load);
    tasks->RegisterTask(taskId, false);
    Task* task = tasks->GetCurrentTasks().empty() ? nullptr : tasks->GetCurrentTasks().front();
    Subscribe();
    if (task != nullptr) {
        if (engine::Node* spawn = task->GetPlayerSpawnPoint()) {
            player_->SetTransform(*spawn);
        }
        OnActivateTask(*task);
    }
    if (mainMenuCamera) {
        mainMenuCamera->Stop();
    }
    SetState(kPlaying);
}

// Puts the dropped-items node back to a known start. For a new game each scene item returns to its
// recorded flag; for a load they are switched off, because the save lists the items that were
// active and DropDroppedItems makes them anew. Children not recorded in OnCreate are copies from
// an earlier run and are destroyed.
void Game::ResetWorldItems(bool load) {
    if (!droppedItems) {
        return;
    }
    // Collected first and destroyed after the loop: removing a child while indexing would shift
    // those behind it, and some would be skipped.
    std::vector<engine::Node*> copies;
    for (std::size_t i = 0; i < droppedItems->GetChildCount(); ++i) {
        engine::Node* item = &droppedItems->GetChild(i);
        auto own = std::find_if(sceneItems_.begin(), sceneItems_.end(),
                                [item](const auto& entry) { return entry.first == item; });
        if (own == sceneItems_.end()) {
            copies.push_back(item);
        } else {
            item->SetActive(!load && own->second);
        }
    }
    for (engine::Node* copy : copies) {
        GetWorld().DestroyImmediate(*copy);
    }
}

int Game::RestoreSave(bool load) {
    const Data* data = Data::GetInstance();
    const std::string save = load && data != nullptr ? data->GetSave() : std::string();
    std::optional<Data::SaveFields> fields;
    if (!save.empty()) {
        fields = Data::ParseSave(save);
        const Tasks* tasks = Tasks::GetInstance();
        if (!fields || tasks == nullptr || tasks->GetTask(fields->taskId) == nullptr) {
            // Never half a save: a new game instead.
            NS_LOG_WARN("save: the stored save does not parse or names no task; starting a new game");
            fields.reset();
        }
    }
    // Waits until the save is accepted or refused, so that a refused one gets the new game's items
    // and not an emptied world. It must also precede DropDroppedItems, or the restored copies
    // would be destroyed as leftovers.
    ResetWorldItems(fields.has_value());
    if (!fields) {
        return 0;
    }
    player_->GetInventory().Load(fields->inventory);
    DropDroppedItems(fields->world);
    return fields->taskId;
}

// Sets the world by the task's id alone, so a load into the middle of the story gets the matching
// scene. Task 5 hides the boxes, leaves the lights as they are and keeps the monster off; task 9
// turns the lights off and has the monster on; task 23 also brings the boxes out.
void Game::OnActivateTask(Task& task) {
    const int id = task.GetTaskID();
    if (GameElements* elements = GameElements::GetInstance()) {
        if (id >= 23) {
            elements->EnableBoxesInStore();
        } else {
            elements->HideBoxesInStore();
        }
    }
    if (id >= 9) {
        if (Lights* lights = Lights::GetInstance()) {
            lights->TurnOff();
        }
    }
    ActivateTVMan(task);
}

void Game::ActivateTVMan(Task& task) {
    if (!monster) {
        return;
    }
    // EndGame may have switched the node off, so it is activated before the monster is set up.
    monster->GetNode().SetActive(true);
    monster->Init();
    if (task.GetTaskID() < 6) {
        monster->Disable();
        if (GameElements* elements = GameElements::GetInstance()) {
            elements->RestoreWallWithTVMan();
        }
        return;
    }
    if (GameElements* elements = GameElements::GetInstance()) {
        elements->DisableWallWithTVMan();
    }
    monster->Enable();
    if (PatrolPath* path = task.GetPatrolPath()) {
        monster->SetPatrolPath(*path);
    }
    monster->InitPatrolPath();
}

// Leaves the player's node inactive but alive; BeginGameMiddle destroys it when the next run
// starts. The menu is shown here only for a call from the pause. The lights come back on here
// because OnActivateTask turns them off and never on.
void Game::ToMainMenu(bool fromPause) {
    if (playerSceneObject_ != nullptr) {
        playerSceneObject_->SetActive(false);
    }
    if (monster) {
        monster->Disable();
    }
    if (Postprocessing* post = Postprocessing::GetInstance()) {
        post->Clear();
    }
    SetState(kMainMenu);
    if (mainMenuCamera) {
        mainMenuCamera->Enable();
    }
    if (fromPause && ui) {
        ui->ShowMenu();
        ui->HidePause();
    }
    if (Lights* lights = Lights::GetInstance()) {
        lights->TurnOn();
    }
}

void Game::GameOver(Player& player) {
    (void)player;
    if (ui) {
        ui->ShowRevive();
    }
}

void Game::OnRevive() {
    // The stun is set outside the callback, so it is already in place when SetState(kPlaying) lets
    // OnFrame tick the monster again.
    if (monster) {
        monster->Stun(kReviveStunSeconds);
    }
    if (!ui) {
        return;
    }
    ui->BeginTimeLater("", kTransitionTime, kTransitionTime, [this] {
        ui->HideRevivePanel();
        if (player_ != nullptr) {
            player_->Revoke();
        }
        // The scream left the view drowned in static; the player's own monster noise takes over from 0.
        if (Postprocessing* post = Postprocessing::GetInstance()) {
            post->Clear();
        }
        GetWorld().GetTrace().Emit("revive");
        SetState(kPlaying);
    });
}

// kEnded has no branch in OnFrame, so the player and the monster stop being ticked. Game's own
// handlers stay on the player until the next run calls Unsubscribe, and the monster's node stays
// off until ActivateTVMan turns it on.
void Game::EndGame() {
    SetState(kEnded);
    if (player_ != nullptr) {
        player_->Unsubscribe();
    }
    if (monster) {
        monster->GetNode().SetActive(false);
    }
    if (ui) {
        ui->ShowEnding();
    }
    GetWorld().GetTrace().Emit("ending", {{"type", endingType_ == 1 ? "good" : "bad"}});
}

void Game::PerformSave(const Task& task) {
    Data* data = Data::GetInstance();
    if (data == nullptr || player_ == nullptr || !droppedItems) {
        NS_LOG_ERROR("game: cannot save without the settings store, a player and the dropped-items node");
        return;
    }
    data->SavePlayerData(*player_, task, *droppedItems);
}

void Game::DropDroppedItems(const std::string& field) {
    if (field.empty()) {
        return;
    }
    const DroppedItems* table = DroppedItems::GetInstance();
    for (std::string_view entry : TextFormat::Split(field, ">")) {
        if (entry.empty()) {
            continue;
        }
        const std::vector<std::string_view> values = TextFormat::Split(entry, "_");
        // Seven parts make an entry: the id, three for the position and three for the rotation in
        // degrees. "3_1.5_0_2_0_90_0" puts items[3] at (1.5, 0, 2) with Euler angles (0, 90, 0).
        const std::optional<int> id = values.size() == 7 ? TextFormat::ParseInt(values[0]) : std::nullopt;
        const ItemObject* item = id && table != nullptr ? table->GetItem(*id) : nullptr;
        if (item == nullptr || !item->droppedItemTemplate) {
            NS_LOG_WARN("save: world item '", entry, "' is not in the item table; skipped");
            continue;
        }
        float numbers[6] = {};
        for (std::size_t i = 0; i < 6; ++i) {
            numbers[i] = TextFormat::ParseFloat(values[i + 1]).value_or(0.0F);
        }
        const glm::vec3 position(numbers[0], numbers[1], numbers[2]);
        const glm::vec3 degrees(numbers[3], numbers[4], numbers[5]);
        // Made under droppedItems, so that the next save can list the copy and the next reset
        // finds and destroys it.
        engine::Node& copy = item->droppedItemTemplate.get()->Instantiate(GetWorld(), droppedItems.get());
        copy.SetWorldPose(position, engine::FromEulerDegrees(degrees));
        if (DroppedItem* dropped = copy.GetComponentInChildren<DroppedItem>(true)) {
            dropped->SetItemDTO(std::make_shared<ItemDTO>(*item));
        }
    }
}

// Under this node an active item is written by the next save and is covered by ResetWorldItems: a
// scene item gets its flag back, a copy is destroyed.
void Game::SpawnItem(engine::Node& node) {
    node.SetParent(droppedItems.get(), true);
}

void Game::Subscribe() {
    NS_ASSERT(player_ != nullptr, "Game::Subscribe before the player is made: BeginGameMiddle checks it");
    player_->OnInteraction.Add(this, &Game::OnPlayerInteract);
    player_->OnItemPickup.Add(this, &Game::OnPlayerItemPickup);
    player_->OnTaskZoneEnter.Add(this, &Game::OnPlayerTaskZoneEnter);
}

void Game::Unsubscribe() {
    if (player_ == nullptr) {
        return;
    }
    player_->OnInteraction.Remove(this, &Game::OnPlayerInteract);
    player_->OnItemPickup.Remove(this, &Game::OnPlayerItemPickup);
    player_->OnTaskZoneEnter.Remove(this, &Game::OnPlayerTaskZoneEnter);
}

void Game::OnPlayerInteract(IInteractable* interactable) {
    OnInteract.Invoke(interactable);
}
void Game::OnPlayerItemPickup(const ItemObject* item) {
    OnItemPickup.Invoke(item);
}
void Game::OnPlayerTaskZoneEnter(engine::Node* zone) {
    OnTaskZoneEnter.Invoke(zone);
}

void Game::OnMinigameCompleteNotify() {
    OnMinigameComplete.Invoke();
}
void Game::OnPuzzleCompleteNotify() {
    OnPuzzleComplete.Invoke();
}
void Game::OnDialogueCompleteNotify() {
    OnDialogueComplete.Invoke();
}
void Game::OnDifficultyChangedNofity(int difficulty) {
    OnDifficultyChanged.Invoke(difficulty);
}

// Whether the baton works depends on someone listening to OnStunBatonUsed. With no subscriber the
// player gets a line and keeps the item; otherwise it is broken in the hands before the listeners
// run.
void Game::OnStunBatonUsedNotify() {
    Subtitles* subtitles = Subtitles::GetInstance();
    if (!OnStunBatonUsed.HasSubscribers()) {
        if (subtitles != nullptr) {
            subtitles->Stop();
            subtitles->Show("For some reason I can't use it now...", 2.0F);
        }
        return;
    }
    if (player_ != nullptr) {
        player_->GetInventory().BreakItemInHands();
    }
    if (subtitles != nullptr) {
        subtitles->Stop();
        subtitles->Show("Looks like I have some time!", 2.0F);
    }
    OnStunBatonUsed.Invoke();
}

void Game::OnAdsForHintAsked() {
    ads_.ShowRewarded([this] {
        OnHintsShow.Invoke();
        if (ui) {
            ui->HideHint();
        }
        GetWorld().GetApp().LogLine("Ads showed");
    });
}

void Game::UpdateAwareness(float amount) {
    // Held at 0 from below, with no upper bound here: 0.3 with -0.5 gives 0, not -0.2, so quiet
    // time builds no credit against later noise. Above kAwarenessToChase each further call asks
    // for the chase again.
    awareness_ = std::max(0.0F, awareness_ + amount);
    if (awareness_ > kAwarenessToChase && monster && player_ != nullptr) {
        monster->BeginChase(*player_, 0.0F);
    }
}

// Negative values are codes: -1 sets 999, -2 the screen's refresh rate, and others below 0 change
// nothing. From 0 up the value is passed on as it is, so 30 sets 30.
void Game::ApplyFramerate(int value) {
    Game* game = GetInstance();
    if (game == nullptr) {
        return;
    }
    engine::AppServices& app = game->GetWorld().GetApp();
    if (value == -1) {
        app.SetTargetFrameRate(999);
    } else if (value == -2) {
        app.SetTargetFrameRate(app.ScreenMode().refreshRate);
    } else if (value >= 0) {
        app.SetTargetFrameRate(value);
    }
}

}  // namespace game
