#ifndef APP_AUTOPLAY_AUTOPLAYEVASION_H
#define APP_AUTOPLAY_AUTOPLAYEVASION_H

#include <vector>

#include <glm/vec3.hpp>

namespace engine {
class NavMesh;
class World;
}  // namespace engine

namespace game {
class Monster;
class PatrolPath;
}  // namespace game

namespace app {

// Keeps the built-in player out of the TV man's way, as a person who has watched him a while would: it
// reads where he is, what he is doing, which round he walks and what he could see from his eyes, and
// tells whether the way to the next goal, walked now, keeps out of his notice while he walks on. When it
// does not, it names a refuge to wait in: a spot he does not notice from anywhere on his round, reached
// without passing him. While he chases it names the spot to run for. It only reads the game.
class AutoplayEvasion {
public:
    enum class Advice {
        Go,    // the way is clear: on to the goal
        Hide,  // walk (or run, when `hurry`) to the refuge and wait there
        Flee,  // he chases: sprint to the point
    };
    struct Plan {
        Advice advice = Advice::Go;
        glm::vec3 point{0.0F};
        bool hurry = false;
    };
    // Where the player is going and how long it will stand there once it is (using a screen, reading).
    struct Errand {
        glm::vec3 goal{0.0F};
        float dwell = 0.0F;
        bool any = false;  // false: no goal this frame
    };

    AutoplayEvasion(engine::World& world, engine::NavMesh& navigation);

    Plan Advise(const game::Monster& monster, const glm::vec3& player, const Errand& errand, double now);

private:
    // Whether he, with his eyes at `from`, could see a person standing at `point`.
    bool Sees(const glm::vec3& from, const glm::vec3& point) const;
    // Whether a person at the spot `seconds` from now would be noticed, as he walks on.
    bool Noticed(const game::Monster& monster, const glm::vec3& spot, float seconds) const;
    // Where he will be `seconds` from now if he walks on without stopping (after Foresee).
    glm::vec3 Ahead(float seconds) const;
    void Foresee(const game::Monster& monster);
    bool WayIsSafe(const game::Monster& monster, const glm::vec3& player, const Errand& errand, double now);
    bool StillAway(const game::Monster& monster, const glm::vec3& player);
    bool StaysUnnoticed(const game::Monster& monster, const glm::vec3& spot) const;
    bool Unnoticed(const game::Monster& monster, const std::vector<glm::vec3>& way, float dwell) const;
    void ChooseRefuge(const game::Monster& monster, const glm::vec3& player, const glm::vec3& goal,
                      bool chased);
    void LearnRound(const game::Monster& monster);
    bool PassesNear(const std::vector<glm::vec3>& way, const glm::vec3& monster, float reach) const;
    void GatherSpots();

    engine::World& world_;
    engine::NavMesh& navigation_;
    std::vector<glm::vec3> spots_;  // places on the mesh across the building, found once
    bool spotsGathered_ = false;
    // The spots he notices from nowhere on his round, for the round they were worked out for.
    const game::PatrolPath* round_ = nullptr;
    std::vector<glm::vec3> roundPoints_;
    std::vector<glm::vec3> quietSpots_;

    std::vector<glm::vec3> foreseen_;  // where he will be, a step of time apart, from now
    bool hiding_ = false;
    bool fleeing_ = false;
    glm::vec3 refuge_{0.0F};
    double refugeChosen_ = -1.0;
    double wayChecked_ = -1.0;
    glm::vec3 wayGoal_{0.0F};
    bool waySafe_ = true;
};

}  // namespace app

#endif
