#include "app/autoplay/AutoplayGoals.h"

#include <algorithm>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "app/autoplay/AutoplayGeometry.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Game.h"
#include "game/minigames/MinigameBase.h"
#include "game/player/Inventory.h"
#include "game/player/ItemObject.h"
#include "game/player/Player.h"
#include "game/tasks/CompleteMinigamesTask.h"
#include "game/tasks/PlayFloppyTask.h"
#include "game/tasks/SolvePuzzleTask.h"
#include "game/tasks/Task.h"
#include "game/world/DoorWithConsole.h"
#include "game/world/DroppedItem.h"
#include "game/world/ScreenWithMia.h"
#include "game/world/ScreenWithMinigame.h"
#include "game/world/Shelf.h"
#include "game/world/TaskObject.h"

namespace app {
namespace {

using autoplay_geometry::Across;

// A shelf's aim: its front edge, a little above the board.
constexpr float kShelfFront = 0.15F;
constexpr float kShelfMiddle = 0.24F;
constexpr const char* kMonitors = "World/TaskObjects/Monitors";  // the store's row of old monitors
constexpr const char* kDoors = "World/Doors";
// A door's console this near is opened on the way.
constexpr float kConsoleReach = 3.0F;

int ItemIdOf(const game::ItemRef& item) {
    return item ? item->item->id : -1;
}

int CountInSlots(const game::Player& player, int item) {
    int count = 0;
    for (const game::ItemRef& slot : player.GetInventory().GetSlots()) {
        count += ItemIdOf(slot) == item ? 1 : 0;
    }
    return count;
}

bool HasFreeSlot(const game::Player& player) {
    for (const game::ItemRef& slot : player.GetInventory().GetSlots()) {
        if (!slot) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Where the crosshair goes to use the object: the middle of its interaction trigger; a shelf's front
// edge, for the shelves of a cabinet are stacked close and a look at a middle can catch the next one.
glm::vec3 AimPointOf(game::IInteractable& target) {
    if (auto* shelf = dynamic_cast<game::Shelf*>(&target)) {
        const engine::Node& node = shelf->GetNode();
        return node.GetWorldPosition() - kShelfFront * node.Forward() + glm::vec3(0.0F, kShelfMiddle, 0.0F);
    }
    if (auto* object = dynamic_cast<game::TaskObject*>(&target)) {
        if (engine::Collider* trigger = object->interactionTrigger.get()) {
            return trigger->GetNode().TransformPoint(trigger->GetCenter());
        }
    }
    return target.SceneObject().GetWorldPosition();
}

AutoplayGoal AutoplayGoals::Choose(game::Task& task, const game::Player& player,
                                   const glm::vec3& where) const {
    if (dynamic_cast<game::SolvePuzzleTask*>(&task) != nullptr) {
        return ShelfGoal(task, player, where);
    }
    AutoplayGoal goal;
    if (dynamic_cast<game::PlayFloppyTask*>(&task) != nullptr) {
        goal = ScreenGoal(task, player, where, false);
    } else if (dynamic_cast<game::CompleteMinigamesTask*>(&task) != nullptr) {
        goal = ScreenGoal(task, player, where, true);
    }
    if (goal.kind != AutoplayGoal::Kind::None) {
        return goal;
    }
    // Otherwise what the task points at: for the screens' tasks, the medium to find first.
    goal = ObjectGoal(task);
    return goal.kind != AutoplayGoal::Kind::None ? goal : ZoneGoal(task);
}

// The first of the task's objects still to be used: what the hints point at, then the rest.
AutoplayGoal AutoplayGoals::ObjectGoal(game::Task& task) const {
    AutoplayGoal goal;
    auto usable = [](game::IInteractable* target) {
        return target != nullptr && !target->IsInteracted() && target->SceneObject().IsActiveInHierarchy();
    };
    for (const auto& trackable : task.trackableObjects) {
        game::TrackableBase* object = trackable.get();
        auto* target = dynamic_cast<game::IInteractable*>(object);
        auto* taskObject = dynamic_cast<game::TaskObject*>(object);
        if (object == nullptr || !object->IsTrackingEnabled() || !usable(target) ||
            (taskObject != nullptr && !taskObject->IsArmed())) {
            continue;
        }
        goal.kind = AutoplayGoal::Kind::Use;
        goal.target = target;
        goal.point = AimPointOf(*target);
        goal.hold = taskObject != nullptr ? taskObject->needToInteract : -1;
        return goal;
    }
    for (const auto& reference : task.taskObjects) {
        game::TaskObject* object = reference.get();
        if (object == nullptr || !object->IsArmed() || !usable(object)) {
            continue;
        }
        goal.kind = AutoplayGoal::Kind::Use;
        goal.target = object;
        goal.point = AimPointOf(*object);
        goal.hold = object->needToInteract;
        return goal;
    }
    return goal;
}

// A shut door's console close by: on the way somewhere, a door is opened rather than walked into (the
// player's mesh goes through doors, as a person would).
AutoplayGoal AutoplayGoals::DoorOnTheWay(const glm::vec3& where) const {
    AutoplayGoal goal;
    engine::Node* doors = world_.FindPath(kDoors);
    if (doors == nullptr) {
        return goal;
    }
    for (std::size_t i = 0; i < doors->GetChildCount(); ++i) {
        auto* door = doors->GetChild(i).GetComponent<game::DoorWithConsole>();
        if (door == nullptr || door->IsOpened() || door->IsMoving() ||
            !door->GetNode().IsActiveInHierarchy()) {
            continue;
        }
        const glm::vec3 point = AimPointOf(*door);
        if (Across(point, where) < kConsoleReach) {
            goal.kind = AutoplayGoal::Kind::Use;
            goal.target = door;
            goal.point = point;
            return goal;
        }
    }
    return goal;
}

// The task's zone to walk into.
AutoplayGoal AutoplayGoals::ZoneGoal(game::Task& task) const {
    AutoplayGoal goal;
    for (const auto& reference : task.taskSceneObjects) {
        engine::Node* node = reference.get();
        if (node != nullptr && node->CompareTag("TaskZone") && node->IsActiveInHierarchy()) {
            goal.kind = AutoplayGoal::Kind::Enter;
            goal.point = node->GetWorldPosition();
            return goal;
        }
    }
    return goal;
}

// An old monitor: one with a game left unfinished on it (when `resume`), else, with a medium in the
// slots, the nearest that takes it. The screens are the task's own and the store's row of monitors.
AutoplayGoal AutoplayGoals::ScreenGoal(game::Task& task, const game::Player& player, const glm::vec3& where,
                                       bool resume) const {
    std::vector<game::ScreenWithMinigame*> screens;
    auto add = [&screens](engine::Component* component) {
        auto* screen = dynamic_cast<game::ScreenWithMinigame*>(component);
        // Mia's screens talk; they take no medium.
        if (screen != nullptr && dynamic_cast<game::ScreenWithMia*>(screen) == nullptr &&
            std::find(screens.begin(), screens.end(), screen) == screens.end()) {
            screens.push_back(screen);
        }
    };
    for (const auto& reference : task.trackableObjects) {
        add(reference.get());
    }
    for (const auto& reference : task.taskObjects) {
        add(reference.get());
    }
    if (engine::Node* monitors = world_.FindPath(kMonitors)) {
        for (std::size_t i = 0; i < monitors->GetChildCount(); ++i) {
            add(monitors->GetChild(i).GetComponent<game::ScreenWithMinigame>());
        }
    }
    int medium = -1;
    for (const int kind : {game::ScreenWithMinigame::kVideotape, game::ScreenWithMinigame::kFloppy}) {
        if (medium < 0 && CountInSlots(player, kind) > 0) {
            medium = kind;
        }
    }
    AutoplayGoal goal;
    float nearest = std::numeric_limits<float>::max();
    for (game::ScreenWithMinigame* screen : screens) {
        if (!screen->GetNode().IsActiveInHierarchy()) {
            continue;
        }
        const game::MinigameBase* linked = screen->GetMinigame();
        const bool unfinished = linked != nullptr && !linked->IsCompleted();
        const bool takes = medium >= 0 && screen->storageMediumType == medium && !unfinished;
        if (!(resume && unfinished) && !takes) {
            continue;
        }
        const glm::vec3 point = AimPointOf(*screen);
        // A game to finish comes before a new one.
        const float distance = Across(point, where) - (unfinished ? 1000.0F : 0.0F);
        if (distance < nearest) {
            nearest = distance;
            goal.kind = AutoplayGoal::Kind::Use;
            goal.target = screen;
            goal.point = point;
            goal.hold = unfinished ? -1 : medium;
        }
    }
    return goal;
}

// The cabinet: every shelf takes a folder first; all but the last then take the papers, and the last
// two more folders (six folders and three piles of papers fill the four that way). The items are
// gathered until the slots are full or nothing more is needed, then put up.
AutoplayGoal AutoplayGoals::ShelfGoal(game::Task& task, const game::Player& player,
                                      const glm::vec3& where) const {
    std::vector<game::Shelf*> shelves;
    for (const auto& reference : task.trackableObjects) {
        if (auto* shelf = dynamic_cast<game::Shelf*>(reference.get())) {
            shelves.push_back(shelf);
        }
    }
    int foldersNeeded = 0;
    int papersNeeded = 0;
    AutoplayGoal place;
    for (std::size_t i = 0; i < shelves.size(); ++i) {
        game::Shelf& shelf = *shelves[i];
        if (shelf.IsInteracted()) {
            continue;
        }
        const bool last = i + 1 == shelves.size();
        const int filled = shelf.GetCurrentSlot();
        const int need = filled == 0 || last ? game::Shelf::kFolderId : game::Shelf::kPapersId;
        foldersNeeded += last ? game::Shelf::kSlots - filled : (filled == 0 ? 1 : 0);
        papersNeeded += last ? 0 : 1;
        if (place.kind == AutoplayGoal::Kind::None && CountInSlots(player, need) > 0) {
            place.kind = AutoplayGoal::Kind::Use;
            place.target = &shelf;
            place.point = AimPointOf(shelf);
            place.hold = need;
        }
    }
    const int folders = foldersNeeded - CountInSlots(player, game::Shelf::kFolderId);
    const int papers = papersNeeded - CountInSlots(player, game::Shelf::kPapersId);
    if (HasFreeSlot(player) && (folders > 0 || papers > 0)) {
        AutoplayGoal gather = NearestItem(folders > 0 ? game::Shelf::kFolderId : -1,
                                          papers > 0 ? game::Shelf::kPapersId : -1, where);
        if (gather.kind != AutoplayGoal::Kind::None) {
            return gather;
        }
    }
    return place;
}

// The nearest item of either kind lying in the world.
AutoplayGoal AutoplayGoals::NearestItem(int wanted, int otherWanted, const glm::vec3& where) const {
    AutoplayGoal goal;
    const game::Game* game = game::Game::GetInstance();
    engine::Node* items = game != nullptr ? game->GetDroppedItemsNode() : nullptr;
    if (items == nullptr) {
        return goal;
    }
    float nearest = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < items->GetChildCount(); ++i) {
        engine::Node& node = items->GetChild(i);
        auto* item = node.GetComponent<game::DroppedItem>();
        if (item == nullptr || !node.IsActiveInHierarchy() || item->IsPopping()) {
            continue;
        }
        const int id = item->GetItemId();
        if (id != wanted && id != otherWanted) {
            continue;
        }
        const float distance = Across(node.GetWorldPosition(), where);
        if (distance < nearest) {
            nearest = distance;
            goal.kind = AutoplayGoal::Kind::Use;
            goal.target = item;
            goal.point = node.GetWorldPosition();
        }
    }
    return goal;
}

}  // namespace app
