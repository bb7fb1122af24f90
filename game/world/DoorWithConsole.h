#ifndef GAME_WORLD_DOORWITHCONSOLE_H
#define GAME_WORLD_DOORWITHCONSOLE_H

#include <glm/glm.hpp>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/base/ITickable.h"
#include "game/base/ValueEvaluator.h"
#include "game/world/IInteractable.h"

namespace engine {
class NavObstacle;
class Outline;
}  // namespace engine

namespace game {

// A door plate worked from a console beside it: each use raises it (openHeight, over openTime) or
// lowers it; while it moves the console is busy. While shut its navigation obstacle carves the doorway
// out of the monster's ways. The component sits on the console's interaction collider.
//
// Content fields: "doorPlate", "outline", "navigationObstacle", "openHeight" (2), "openTime" (1 s),
// "isOpened" (how the door stands when the level starts; false).
class DoorWithConsole final : public engine::Component, public IInteractable, public ITickable {
public:
    // Out of line: the references below are made where their types are complete.
    DoorWithConsole();
    ~DoorWithConsole() override;

    static constexpr float kHighlightWidth = 5.0F;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Refuses a door without its plate.
    void OnCreate() override;
    // Joins the tick list; the plate and the obstacle as the door stands.
    void OnStart() override;

    // "Processing..." while the plate moves, else "Close the door" or "Open the door".
    std::string_view Tip() const override;
    std::string ExtraData() const override { return "DoorWithConsole"; }
    bool IsInteracted() const override { return false; }
    engine::Node& SceneObject() const override { return GetNode(); }
    // Outline width 5 while aimed at, 0 otherwise.
    void OnHighlight(Player& player, bool enable) override;
    // Opens or shuts the door unless the plate is moving; always true.
    bool OnInteract(Player& player) override;
    void Tick(float deltaTime) override;

    bool IsOpened() const { return isOpened; }
    bool IsMoving() const { return evaluator_.IsEvaluate(); }
    float GetHeight() const { return currentHeight_; }

    engine::NodeRef doorPlate;
    engine::ComponentRef<engine::Outline> outline;
    engine::ComponentRef<engine::NavObstacle> navigationObstacle;
    float openHeight = 2.0F;
    float openTime = 1.0F;
    bool isOpened = false;

private:
    void PlacePlate();
    void Carve(bool carving);

    ValueEvaluator evaluator_;
    float currentHeight_ = 0.0F;
    glm::vec3 currentPosition_{0.0F};
};

}  // namespace game

#endif
