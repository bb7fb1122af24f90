#ifndef APP_AUTOPLAY_AUTOPLAY_H
#define APP_AUTOPLAY_AUTOPLAY_H

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "app/autoplay/AutoplayEvasion.h"
#include "app/autoplay/AutoplayGoals.h"
#include "app/autoplay/AutoplayPilot.h"
#include "engine/input/InputScript.h"

namespace engine {
class NavMesh;
class Node;
class World;
}  // namespace engine

namespace game {
class Game;
class IInteractable;
class Monster;
class Player;
class ScriptedMinigamePlayer;
class Task;
}  // namespace game

namespace app {

// The built-in player (--autoplay): it plays the night as a person would, through the input path the
// devices take, and never touches the game's state. Before each frame it reads the game (the current
// tasks and their objects, the navmesh, where the player and the TV man are) and decides: walk to the
// next object and use it with the right item in hands, go into a task's zone, key in the lock's digit,
// play the minigame, read on through a dialogue, run from the TV man, take the revive when caught (or,
// when no advert comes, refuse it and continue from the last save).
// It writes "autoplay" lines to the trace as tasks start and finish, and gives up with one line naming
// the task when one has been current longer than the limit without a step of progress.
class Autoplay {
public:
    // The branch at the stun baton: stun the TV man in time to save Mia (good), or not (bad).
    enum class Ending { Good, Bad };
    struct Settings {
        Ending ending = Ending::Good;
        // Seconds of play on one task without a step of its progress before the player counts as stuck.
        double stuckSeconds = 120.0;
        // The one device it plays with.
        AutoplayDevice::Kind device = AutoplayDevice::Kind::Keyboard;
    };
    // Feeds one action the way an input script's line is fed; returns a fault of the action, or nothing.
    using Feed = std::function<std::optional<std::string>(const engine::InputAction& action)>;

    Autoplay(engine::World& world, Feed feed, Settings settings);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // Before each frame, where the devices' events come in.
    void BeforeFrame();

    // Why it stopped playing (stuck on a task, an action the game refused), or nothing while it plays.
    const std::optional<std::string>& GetFailure() const { return failure_; }
    // The night has been played and the game is back at the menu.
    bool IsFinished() const { return finished_; }

private:
    using Goal = AutoplayGoal;

    void StartNavigation();
    void TrackTasks(double now);
    void Play(game::Game& game, game::Player& player);
    bool Menus(game::Game& game);
    game::Task* CurrentTask() const;
    bool Stun(game::Game& game, game::Player& player);
    static int StunItem(const game::Player& player);
    bool Restart();
    void PressWhenShown(const char* control);
    void ReadOn();
    void KeyIn(game::Player& player);
    bool Evade(game::Task& task, const game::Monster& monster, const Goal& goal, game::Player& player);
    void Report(const Goal& goal);
    void ReportPlan(const char* plan, const glm::vec3& point);
    bool PastTheMonster(const glm::vec3& point, const glm::vec3& monster);
    void Pursue(const Goal& goal, game::Player& player);
    bool Hold(game::Player& player, int item);

    void Apply(const engine::InputAction& action);
    void Fail(std::string message);

    engine::World& world_;
    Feed feed_;
    Settings settings_;
    std::unique_ptr<engine::NavMesh> navigation_;  // the player's walkable space, before the pilot on it
    bool navigationSet_ = false;
    AutoplayPilot pilot_;
    AutoplayGoals goals_;
    AutoplayEvasion evasion_;
    std::unique_ptr<game::ScriptedMinigamePlayer> minigamePlayer_;
    std::optional<std::string> failure_;
    bool finished_ = false;
    bool played_ = false;
    bool ended_ = false;
    double caughtSince_ = -1.0;
    std::vector<int> reached_;  // every task started this night, in order
    int restarts_ = 0;          // starts again from the save since the night last got further
    bool restartCounted_ = false;
    bool tookOver_ = false;
    double now_ = 0.0;

    std::vector<int> current_;
    std::vector<int> seen_;
    float progress_ = 0.0F;
    double currentSince_ = 0.0;

    double lastPress_ = -1.0;
    double lastSlot_ = -1.0;
    double atSpotSince_ = -1.0;
    game::IInteractable* spotTarget_ = nullptr;
    int nextDigit_ = 1;
    double wayChecked_ = -1.0;
    glm::vec3 wayPoint_{0.0F};
    bool wayPastMonster_ = false;
    Goal reportedGoal_;
    const char* reportedPlan_ = "";
    glm::vec3 reportedPlanPoint_{0.0F};
};

}  // namespace app

#endif
