#ifndef APP_AUTOPLAY_AUTOPLAYPILOT_H
#define APP_AUTOPLAY_AUTOPLAYPILOT_H

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "app/autoplay/AutoplayDevice.h"
#include "engine/input/InputScript.h"

namespace engine {
class NavMesh;
class World;
}  // namespace engine

namespace game {
class Player;
}  // namespace game

namespace app {

// The built-in player's hands on the controls: it walks along navmesh paths, turns the view and presses
// buttons, all through one device's own events (AutoplayDevice: the keys and the mouse, a gamepad or
// the touch panel). Each frame starts with Begin (where the player stands and looks), takes what the
// frame wants (GoTo, Face, the presses) and ends with End, which hands the device the move, the look
// and sprint.
class AutoplayPilot {
public:
    using Feed = std::function<void(const engine::InputAction& action)>;

    AutoplayPilot(engine::NavMesh& navigation, engine::World& world, AutoplayDevice::Kind device, Feed feed);

    void Begin(const game::Player& player, double now);
    void End();

    // Walks toward the point along the mesh; true once it stands within `reach` of it across the floor.
    bool GoTo(const glm::vec3& point, float reach, bool sprint = false);
    // Turns the view onto the point; true when it looks within `tolerance` degrees of it.
    bool Face(const glm::vec3& point, float tolerance = 2.0F);
    // Holds the stick still.
    void Halt();
    // Walks straight at the point, looking at it, slowly: the last steps up to what the mesh cannot reach.
    void Creep(const glm::vec3& point);
    // Steps back from the point, slowly, looking on at it.
    void Back(const glm::vec3& point);

    // A press of the player's button for "interact", "jump", "escape" or "use".
    void Press(std::string_view action);
    // The slot key 1 to 4.
    void Slot(int number);
    // An interface button by its dotted name, as the device reaches it.
    void PressControl(const std::string& control);

    // Forgets what the controls hold: the game let go of them (a scene, the scream, a menu took over), so
    // the next frame sends the stick and sprint afresh.
    void Release();

    const glm::vec3& Where() const { return position_; }
    // The seconds of play since the pilot last walked more than a stride.
    double StandingFor() const { return now_ - lastMoveTime_; }

private:
    void Steer(glm::vec2 worldDirection, float speed);
    bool FollowPath(const glm::vec3& goal, bool sprint);

    engine::NavMesh& navigation_;
    AutoplayDevice device_;
    double now_ = 0.0;
    glm::vec3 position_{0.0F};
    glm::vec3 eye_{0.0F};
    float yaw_ = 0.0F;
    float pitch_ = 0.0F;

    // This frame's wishes.
    glm::vec2 move_{0.0F};
    glm::vec2 look_{0.0F};
    bool sprint_ = false;
    bool released_ = false;

    // The view's turn for a unit of the device's look (a pixel of mouse movement, a share of the
    // right stick's tilt for a frame, a pixel of drag), measured from the last turns.
    float degreesPerPixel_ = 0.0F;
    float lastLookX_ = 0.0F;
    float lastYaw_ = 0.0F;

    std::vector<glm::vec3> path_;
    std::size_t corner_ = 0;
    glm::vec3 pathGoal_{0.0F};
    double pathTime_ = -1.0;
    glm::vec3 lastMovePosition_{0.0F};
    double lastMoveTime_ = 0.0;
    bool steered_ = false;
    double sidestepUntil_ = 0.0;
    float sidestepSign_ = 1.0F;
};

}  // namespace app

#endif
