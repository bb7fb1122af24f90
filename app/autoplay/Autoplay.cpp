#include "app/autoplay/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include <glm/geometric.hpp>

#include "app/autoplay/AutoplayGeometry.h"
#include "engine/core/Trace.h"
#include "engine/navigation/NavMesh.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Game.h"
#include "game/minigames/ScriptedMinigamePlayer.h"
#include "game/monster/Monster.h"
#include "game/player/Inventory.h"
#include "game/player/ItemObject.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/tasks/EndTask.h"
#include "game/tasks/HideInOfficeTask.h"
#include "game/tasks/SaveMiaTask.h"
#include "game/tasks/Task.h"
#include "game/tasks/Tasks.h"
#include "game/world/Codelock.h"
#include "game/world/ScreenWithMia.h"

namespace app {
namespace {

using autoplay_geometry::Across;

// How near, across the floor, the player walks to what it is going to use, and from how far it starts
// aiming at it on the way.
constexpr float kUseReach = 1.3F;
constexpr float kAimFrom = 2.6F;
// Caught, the revive's advert is waited for this long before starting again from the last save.
constexpr double kReviveWait = 20.0;
// Started again from the save this many times without reaching a task not reached before, it gives up.
constexpr int kRestarts = 5;
// Presses are a person's: not faster than this.
constexpr double kPressGap = 0.6;
constexpr double kSlotGap = 0.4;
constexpr double kDialogueGap = 0.3;
// Standing at an object that does not come under the crosshair this long, it steps closer.
constexpr double kCloserAfter = 1.5;
constexpr float kNearest = 0.8F;
// Where the view comes back to after a flight onto a screen or a keypad before the next press.
constexpr double kKeyGap = 0.35;
// How far ahead a way is looked along for him, how near it may pass him, and how often it is looked at.
constexpr float kWayLookAhead = 10.0F;
constexpr float kMonsterReach = 2.5F;
constexpr double kWayRethink = 0.5;
constexpr float kBehind = 0.1F;
// How long the player stands at what it uses: aiming and pressing; listening to Mia.
constexpr float kUseSeconds = 2.5F;
constexpr float kTalkSeconds = 10.0F;
// At the keypad a wrong digit costs 2 s: the first few tries; if he comes, the revive's stun gives more.
constexpr float kKeypadSeconds = 6.0F;

int ItemIdOf(const game::ItemRef& item) {
    return item ? item->item->id : -1;
}

}  // namespace

// The player's own walkable space, as wide as the player's capsule: the building's mesh is the TV
// man's, taller and on a coarser grid, which can close a doorway the player walks through. Finer cells
// keep narrow doorways open.
engine::NavMeshSettings PlayerNavigation() {
    engine::NavMeshSettings settings;
    settings.agentRadius = 0.35F;
    settings.agentHeight = 2.0F;
    settings.cellSize = 0.1F;
    return settings;
}

Autoplay::Autoplay(engine::World& world, Feed feed, Settings settings)
    : world_(world),
      feed_(std::move(feed)),
      settings_(settings),
      navigation_(std::make_unique<engine::NavMesh>(PlayerNavigation())),
      pilot_(*navigation_, world, settings.device,
             [this](const engine::InputAction& action) { Apply(action); }),
      goals_(world),
      evasion_(world, *navigation_),
      minigamePlayer_(std::make_unique<game::ScriptedMinigamePlayer>()) {}

Autoplay::~Autoplay() = default;

void Autoplay::StartNavigation() {
    if (!navigationSet_) {
        // Built from the level as it stands once the night's scenes are in, at the first way asked for.
        navigation_->SetWorld(world_);
        navigationSet_ = true;
    }
}

void Autoplay::BeforeFrame() {
    if (failure_ || finished_) {
        return;
    }
    now_ = world_.GetTimes().realTime;
    game::Game* game = game::Game::GetInstance();
    if (game == nullptr) {
        return;
    }
    TrackTasks(now_);
    if (failure_ || Menus(*game) || game->GetPlayer() == nullptr) {
        tookOver_ = true;
        return;
    }
    game::Player& player = *game->GetPlayer();
    StartNavigation();
    pilot_.Begin(player, now_);
    Play(*game, player);
    pilot_.End();
}

// The trace's task lines, and the limit on any one of them.
void Autoplay::TrackTasks(double now) {
    game::Tasks* tasks = game::Tasks::GetInstance();
    const game::Game* game = game::Game::GetInstance();
    if (tasks == nullptr) {
        return;
    }
    if (game->GetState() != game::Game::kPlaying) {
        // The last task ends the night: it is finished though the run has left play. Out of play (caught,
        // the ending) is not time on a task.
        std::erase_if(current_, [&](int id) {
            const game::Task* task = tasks->GetTask(id);
            const bool done = task != nullptr && task->IsCompleted();
            engine::Trace* trace = world_.GetServices().trace;
            if (done && trace != nullptr) {
                trace->Emit("autoplay", {{"what", "task_finished"}, {"id", id}});
            }
            return done;
        });
        currentSince_ = now;
        return;
    }
    seen_.clear();
    float progress = 0.0F;
    for (const game::Task* task : tasks->GetCurrentTasks()) {
        seen_.push_back(task->GetTaskID());
        progress += task->GetCurrent();
    }
    // A step of a task (a pile swept, a game won) is not being stuck: the limit counts from it.
    if (progress != progress_) {
        progress_ = progress;
        currentSince_ = now;
    }
    if (seen_ != current_) {
        engine::Trace* trace = world_.GetServices().trace;
        for (const int id : current_) {
            if (std::find(seen_.begin(), seen_.end(), id) == seen_.end() && trace != nullptr) {
                // A task can also be set aside unfinished (saving Mia drops the run to the warehouse).
                const game::Task* task = tasks->GetTask(id);
                const bool done = task != nullptr && task->IsCompleted();
                trace->Emit("autoplay", {{"what", done ? "task_finished" : "task_dropped"}, {"id", id}});
            }
        }
        for (const int id : seen_) {
            if (std::find(current_.begin(), current_.end(), id) == current_.end() && trace != nullptr) {
                trace->Emit("autoplay", {{"what", "task_started"}, {"id", id}});
            }
            if (std::find(reached_.begin(), reached_.end(), id) == reached_.end()) {
                reached_.push_back(id);
                restarts_ = 0;  // further than ever: the restarts before it were worth it
            }
        }
        std::swap(current_, seen_);
        currentSince_ = now;
        played_ = true;
        return;
    }
    if (!current_.empty() && now - currentSince_ > settings_.stuckSeconds) {
        const game::Task* task = tasks->GetTask(current_.front());
        char line[256];
        std::snprintf(line, sizeof line, "autoplay: stuck on task %d (\"%s\") for %.0f s", current_.front(),
                      task != nullptr ? task->GetObjective().c_str() : "", now - currentSince_);
        if (engine::Trace* trace = world_.GetServices().trace) {
            trace->Emit("autoplay", {{"what", "stuck"}, {"id", current_.front()}});
        }
        Fail(line);
    }
}

// Outside play: the menu, the revive offer and its advert, the ending. True when not playing.
bool Autoplay::Menus(game::Game& game) {
    const int state = game.GetState();
    if (state != game::Game::kCaught) {
        caughtSince_ = -1.0;
    }
    if (state != game::Game::kMainMenu) {
        restartCounted_ = false;
    }
    switch (state) {
        case game::Game::kPlaying:
            return false;
        case game::Game::kMainMenu:
            if (ended_) {
                finished_ = true;
                if (engine::Trace* trace = world_.GetServices().trace) {
                    trace->Emit("autoplay", {{"what", "finished"}});
                }
            } else if (played_ && !Restart()) {
                return true;
            } else {
                // Back at the menu without an ending (the revive refused): again from the last save.
                PressWhenShown(played_ ? "menu.continue" : "menu.new");
            }
            return true;
        case game::Game::kCaught:
            if (caughtSince_ < 0.0) {
                caughtSince_ = now_;
            }
            if (now_ - caughtSince_ > kReviveWait) {
                PressWhenShown("revive.decline");  // no advert comes (offline): start again instead
            } else {
                PressWhenShown("revive.accept");
                PressWhenShown("advert.close");
            }
            return true;
        case game::Game::kEnded:
            ended_ = true;
            return true;
        default:
            return true;
    }
}

// Counts a start again from the last save; false (and the run given up) once it has started again too
// often without getting further than before.
bool Autoplay::Restart() {
    if (restartCounted_) {
        return true;
    }
    restartCounted_ = true;
    if (++restarts_ <= kRestarts) {
        return true;
    }
    const int id = reached_.empty() ? -1 : reached_.back();
    Fail("autoplay: stuck on task " + std::to_string(id) + ": caught and started again " +
         std::to_string(kRestarts) + " times without getting further");
    if (engine::Trace* trace = world_.GetServices().trace) {
        trace->Emit("autoplay", {{"what", "stuck"}, {"id", id}});
    }
    return false;
}

void Autoplay::PressWhenShown(const char* control) {
    engine::UiSystem* ui = world_.GetServices().ui;
    const engine::Selectable* found = engine::UiSystem::FindControl(world_, control);
    if (ui == nullptr || found == nullptr || !ui->IsReachable(*found) || now_ - lastPress_ < kPressGap) {
        return;
    }
    lastPress_ = now_;
    pilot_.PressControl(control);
}

void Autoplay::Play(game::Game& game, game::Player& player) {
    if (game.GetStoryboard() != nullptr) {
        pilot_.Halt();
        ReadOn();
        tookOver_ = true;
        return;
    }
    if (player.IsInMinigame()) {
        pilot_.Halt();
        if (!minigamePlayer_->IsRunning()) {
            minigamePlayer_->Start();
        }
        tookOver_ = true;
        return;
    }
    if (minigamePlayer_->IsRunning()) {
        minigamePlayer_->Stop();
    }
    if (player.GetLinkedCodelock() != nullptr) {
        pilot_.Halt();
        KeyIn(player);
        tookOver_ = true;
        return;
    }
    if (player.GetInput() == nullptr || !player.GetInput()->IsEnabled()) {
        pilot_.Halt();  // a scene holds the player
        tookOver_ = true;
        return;
    }
    game::Task* task = CurrentTask();
    if (task == nullptr) {
        pilot_.Halt();
        return;
    }
    if (tookOver_) {
        // The game had the controls (a scene, the scream, a menu, a screen): what they held is gone.
        pilot_.Release();
        tookOver_ = false;
    }
    if (settings_.ending == Ending::Good && Stun(game, player)) {
        return;
    }
    Goal goal = goals_.Choose(*task, player, pilot_.Where());
    if (goal.hold < 0 && settings_.ending == Ending::Good) {
        goal.hold = StunItem(player);  // ready for the TV man, when nothing else is wanted in hands
    }
    Report(goal);
    if (const game::Monster* monster = game.GetMonster(); monster != nullptr && monster->IsEnabled()) {
        if (Evade(*task, *monster, goal, player)) {
            return;
        }
    }
    switch (goal.kind) {
        case Goal::Kind::Use:
            Pursue(goal, player);
            return;
        case Goal::Kind::Enter: {
            const Goal door = goals_.DoorOnTheWay(pilot_.Where());
            if (door.kind != Goal::Kind::None) {
                Pursue(door, player);
                return;
            }
            pilot_.GoTo(goal.point, 0.25F, dynamic_cast<game::HideInOfficeTask*>(task) != nullptr);
            return;
        }
        case Goal::Kind::None:
            pilot_.Halt();
            return;
    }
}

// The task to work on: the first current one; saving Mia, when it is given, comes before running.
game::Task* Autoplay::CurrentTask() const {
    game::Tasks* tasks = game::Tasks::GetInstance();
    if (tasks == nullptr || tasks->GetCurrentTasks().empty()) {
        return nullptr;
    }
    for (game::Task* task : tasks->GetCurrentTasks()) {
        if (dynamic_cast<game::SaveMiaTask*>(task) != nullptr) {
            return task;
        }
    }
    return tasks->GetCurrentTasks().front();
}

// The good night's turn: while the TV man can be stunned (he is at Mia's PC), the baton in hands is
// used on him. True while that takes the frame.
bool Autoplay::Stun(game::Game& game, game::Player& player) {
    const int baton = StunItem(player);
    if (baton < 0 || !game.OnStunBatonUsed.HasSubscribers()) {
        return false;
    }
    pilot_.Halt();
    if (Hold(player, baton) && now_ - lastPress_ >= kPressGap) {
        lastPress_ = now_;
        pilot_.Press("use");
    }
    return true;
}

// The id of the stun item in the slots, or -1.
int Autoplay::StunItem(const game::Player& player) {
    for (const game::ItemRef& slot : player.GetInventory().GetSlots()) {
        if (slot && slot->item->GetConsumeType() == game::ConsumeType::StunItem) {
            return slot->item->id;
        }
    }
    return -1;
}

// A dialogue: on to the next line, as a person taps through it.
void Autoplay::ReadOn() {
    if (now_ - lastPress_ >= kDialogueGap) {
        lastPress_ = now_;
        pilot_.Press("jump");
    }
}

// The code lock's keypad: the last digit is not known, so each is tried in turn until one opens it.
void Autoplay::KeyIn(game::Player& player) {
    const game::Codelock* lock = player.GetLinkedCodelock();
    if (lock->IsMoving() || lock->IsAnswering() || now_ - lastPress_ < kKeyGap) {
        return;
    }
    const std::string control = "keypad." + std::to_string(nextDigit_);
    if (engine::UiSystem::FindControl(world_, control) == nullptr) {
        return;
    }
    lastPress_ = now_;
    pilot_.PressControl(control);
    nextDigit_ = nextDigit_ % 9 + 1;
}

// Whether the way to the point passes within his reach over its first stretch (looked at again only
// now and then: a way is a search of the mesh).
bool Autoplay::PastTheMonster(const glm::vec3& point, const glm::vec3& monster) {
    if (wayChecked_ >= 0.0 && now_ - wayChecked_ < kWayRethink && Across(point, wayPoint_) < 0.5F) {
        return wayPastMonster_;
    }
    wayChecked_ = now_;
    wayPoint_ = point;
    const std::vector<glm::vec3> way = navigation_->FindPath(pilot_.Where(), point);
    wayPastMonster_ = false;
    float walked = 0.0F;
    for (std::size_t i = 1; i < way.size() && walked < kWayLookAhead; ++i) {
        const glm::vec3 a = way[i - 1];
        const glm::vec3 b = way[i];
        const glm::vec2 ab(b.x - a.x, b.z - a.z);
        const glm::vec2 am(monster.x - a.x, monster.z - a.z);
        const float length = glm::length(ab);
        const float along =
            length > 1e-3F ? std::clamp(glm::dot(am, ab) / (length * length), 0.0F, 1.0F) : 0.0F;
        // Behind the player at the start of the way he is only following.
        const bool behind = i == 1 && along < kBehind;
        if (!behind && glm::length(am - along * ab) < kMonsterReach) {
            wayPastMonster_ = true;
            break;
        }
        walked += length;
    }
    return wayPastMonster_;
}

// Keeps out of his way: true when that takes the frame (running, hiding, waiting for his round to
// lead him off). The hiding place, the way out of the building, and, while he chases, a task's zone the
// way to which does not lead past him (or passes him stunned) are run for.
bool Autoplay::Evade(game::Task& task, const game::Monster& monster, const Goal& goal, game::Player& player) {
    const bool hide = dynamic_cast<game::HideInOfficeTask*>(&task) != nullptr;
    // The way out of the building is run for too: after it there is nothing to hide for.
    const bool way = monster.IsChasing() || dynamic_cast<game::EndTask*>(&task) != nullptr;
    const bool passable = monster.GetStunTime() > 0.0F || !PastTheMonster(goal.point, monster.GetPosition());
    if (way && goal.kind == Goal::Kind::Enter && (hide || passable)) {
        ReportPlan("run", goal.point);
        // A shut door on the way is opened at its console, chased or not.
        if (const Goal door = goals_.DoorOnTheWay(pilot_.Where()); door.kind != Goal::Kind::None) {
            Pursue(door, player);
        } else {
            pilot_.GoTo(goal.point, 0.25F, true);
        }
        return true;
    }
    AutoplayEvasion::Errand errand;
    errand.goal = goal.point;
    errand.any = goal.kind != Goal::Kind::None;
    if (goal.kind == Goal::Kind::Use) {
        // Mia talks a while, the keypad takes tries; anything else is used in a moment (a screen's game
        // takes the player away).
        errand.dwell = kUseSeconds;
        if (dynamic_cast<game::ScreenWithMia*>(goal.target) != nullptr) {
            errand.dwell = kTalkSeconds;
        } else if (dynamic_cast<game::Codelock*>(goal.target) != nullptr) {
            errand.dwell = kKeypadSeconds;
        }
    }
    const AutoplayEvasion::Plan plan = evasion_.Advise(monster, pilot_.Where(), errand, now_);
    switch (plan.advice) {
        case AutoplayEvasion::Advice::Go:
            ReportPlan("go", goal.point);
            return false;
        case AutoplayEvasion::Advice::Flee:
            ReportPlan("flee", plan.point);
            pilot_.GoTo(plan.point, 0.5F, true);
            return true;
        case AutoplayEvasion::Advice::Hide:
            ReportPlan("hide", plan.point);
            if (pilot_.GoTo(plan.point, 0.4F, plan.hurry)) {
                pilot_.Halt();
            }
            return true;
    }
    return false;
}

// The trace's line for a new goal and for a change of plan, to follow what it was after.
void Autoplay::Report(const Goal& goal) {
    if (goal.kind == reportedGoal_.kind && goal.target == reportedGoal_.target &&
        Across(goal.point, reportedGoal_.point) < 0.5F) {
        return;
    }
    reportedGoal_ = goal;
    static constexpr const char* kKinds[] = {"none", "use", "enter"};
    if (engine::Trace* trace = world_.GetServices().trace) {
        trace->Emit("autoplay", {{"what", "goal"},
                                 {"kind", kKinds[static_cast<int>(goal.kind)]},
                                 {"at", {goal.point.x, goal.point.z}}});
    }
}

void Autoplay::ReportPlan(const char* plan, const glm::vec3& point) {
    if (reportedPlan_ == plan && Across(point, reportedPlanPoint_) < 0.5F) {
        return;
    }
    reportedPlan_ = plan;
    reportedPlanPoint_ = point;
    if (engine::Trace* trace = world_.GetServices().trace) {
        trace->Emit("autoplay", {{"what", "plan"}, {"plan", plan}, {"at", {point.x, point.z}}});
    }
}

// Walks to the object, aiming at it over the last steps, and uses it once it is under the crosshair.
void Autoplay::Pursue(const Goal& goal, game::Player& player) {
    const float distance = Across(pilot_.Where(), goal.point);
    const bool there = pilot_.GoTo(goal.point, kUseReach);
    if (distance > kAimFrom) {
        atSpotSince_ = -1.0;
        return;
    }
    if (goal.target != spotTarget_) {
        spotTarget_ = goal.target;
        atSpotSince_ = now_;
    }
    if (atSpotSince_ < 0.0) {
        atSpotSince_ = now_;
    }
    if (!Hold(player, goal.hold)) {
        pilot_.Halt();
        return;
    }
    pilot_.Face(goal.point, 4.0F);
    if (player.GetLastInteractable() == goal.target) {
        pilot_.Halt();
        if (now_ - lastPress_ >= kPressGap) {
            lastPress_ = now_;
            pilot_.Press("interact");
        }
        return;
    }
    if (there) {
        pilot_.Halt();
        if (now_ - atSpotSince_ <= kCloserAfter) {
            return;
        }
        if (player.GetLastInteractable() != nullptr) {
            pilot_.Back(goal.point);  // too close: the look down catches what is in front of it
        } else if (distance > kNearest) {
            pilot_.Creep(goal.point);
        }
    }
}

// Takes the item into hands from the slot bar; true once it is there (or nothing is asked for).
bool Autoplay::Hold(game::Player& player, int item) {
    if (item < 0) {
        return true;
    }
    const game::Inventory& bag = player.GetInventory();
    if (ItemIdOf(bag.GetItemInHands()) == item) {
        return true;
    }
    const auto& slots = bag.GetSlots();
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        if (ItemIdOf(slots[slot]) == item) {
            if (now_ - lastSlot_ >= kSlotGap) {
                lastSlot_ = now_;
                pilot_.Slot(static_cast<int>(slot) + 1);
            }
            return false;
        }
    }
    return true;  // not carried: using it empty-handed is all there is to try
}

void Autoplay::Apply(const engine::InputAction& action) {
    if (auto refused = feed_(action)) {
        Fail("autoplay: " + *refused);
    }
}

void Autoplay::Fail(std::string message) {
    if (!failure_) {
        failure_ = std::move(message);
    }
}

}  // namespace app
