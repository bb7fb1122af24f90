#ifndef APP_AUTOPLAY_AUTOPLAYGOALS_H
#define APP_AUTOPLAY_AUTOPLAYGOALS_H

#include <glm/vec3.hpp>

namespace engine {
class World;
}  // namespace engine

namespace game {
class IInteractable;
class Player;
class Task;
}  // namespace game

namespace app {

// What the built-in player is after on a frame: an object to use (with an item in hands), or a
// task's zone to walk into.
struct AutoplayGoal {
    enum class Kind { None, Use, Enter };
    Kind kind = Kind::None;
    game::IInteractable* target = nullptr;
    glm::vec3 point{0.0F};
    int hold = -1;  // the item to have in hands, -1 for whatever
};

// Reads the current task and the level and says what to go for next: the task's objects in the order
// its hints point, the monitor that takes the medium carried, the cabinet's shelves and the folders and
// papers to gather for them, a door's console on the way. It only reads.
class AutoplayGoals {
public:
    explicit AutoplayGoals(engine::World& world) : world_(world) {}

    // The goal for the task, for a player standing at `where`.
    AutoplayGoal Choose(game::Task& task, const game::Player& player, const glm::vec3& where) const;
    // A shut door's console within reach of `where`: a door is opened rather than walked into.
    AutoplayGoal DoorOnTheWay(const glm::vec3& where) const;

private:
    AutoplayGoal ObjectGoal(game::Task& task) const;
    AutoplayGoal ZoneGoal(game::Task& task) const;
    AutoplayGoal ScreenGoal(game::Task& task, const game::Player& player, const glm::vec3& where,
                            bool resume) const;
    AutoplayGoal ShelfGoal(game::Task& task, const game::Player& player, const glm::vec3& where) const;
    AutoplayGoal NearestItem(int wanted, int otherWanted, const glm::vec3& where) const;

    engine::World& world_;
};

// Where the crosshair goes to use the object.
glm::vec3 AimPointOf(game::IInteractable& target);

}  // namespace app

#endif
