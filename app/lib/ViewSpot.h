#ifndef APP_LIB_VIEWSPOT_H
#define APP_LIB_VIEWSPOT_H

#include <optional>
#include <string>

namespace engine {
class World;
}  // namespace engine

namespace app {

// --view NAME: once a run has started, stands the player where the level's node Views/NAME stands and
// turns them the way it faces, for a picture of a room from a fixed spot (the README's pictures are taken
// so). A developer's tool: it moves the player once and then leaves the run alone.
class ViewSpot {
public:
    explicit ViewSpot(std::string name) : name_(std::move(name)) {}

    // Before each frame. Nothing while no run has started or once the player stands there; the error,
    // naming the views there are, when the level has no such view.
    std::optional<std::string> BeforeFrame(engine::World& world);
    bool IsPlaced() const { return placed_; }

private:
    std::string name_;
    bool placed_ = false;
};

}  // namespace app

#endif
