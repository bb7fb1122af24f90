/*
 * Raises and lowers a door plate by easing its height, one use of the console at a time.
 * OnInteract flips isOpened, updates the navigation obstacle and starts the evaluator; Tick
 * carries the plate to the new height. The running evaluator also serves as the busy flag for the
 * tip and for further uses.
 */
#include "game/world/DoorWithConsole.h"

#include "engine/navigation/NavObstacle.h"
#include "engine/render/Outline.h"
#include "engine/scene/Node.h"
#include "game/core/Game.h"
#include "game/core/Sounds.h"
#include "game/world/ContentParts.h"

namespace game {

DoorWithConsole::DoorWithConsole() = default;

DoorWithConsole::~DoorWithConsole() = default;

void DoorWithConsole::DescribeFields(engine::FieldVisitor& fields) {
    fields("doorPlate", doorPlate);
    fields("outline", outline);
    fields("navigationObstacle", navigationObstacle);
    fields("openHeight", openHeight);
    fields("openTime", openTime);
    fields("isOpened", isOpened);
}

void DoorWithConsole::OnCreate() {
    RequirePart(*this, static_cast<bool>(doorPlate), "DoorWithConsole", "doorPlate");
}

void DoorWithConsole::OnStart() {
    if (Game* game = Game::GetInstance()) {
        game->AddTickable(*this);
    }
    // The starting state is applied at once, without easing or sound.
    currentHeight_ = isOpened ? openHeight : 0.0F;
    PlacePlate();
    Carve(!isOpened);
}

std::string_view DoorWithConsole::Tip() const {
    if (evaluator_.IsEvaluate()) {
        return "Processing...";
    }
    return isOpened ? "Close the door" : "Open the door";
}

void DoorWithConsole::OnHighlight(Player& player, bool enable) {
    (void)player;
    if (outline) {
        outline->SetOutlineWidth(enable ? kHighlightWidth : 0.0F);
        outline->Refresh();
    }
}

bool DoorWithConsole::OnInteract(Player& player) {
    (void)player;
    if (evaluator_.IsEvaluate()) {
        // A use during the movement counts as handled but changes nothing.
        return true;
    }
    isOpened = !isOpened;
    // The obstacle follows the new state as the movement starts, not when the plate arrives.
    Carve(!isOpened);
    // isOpened is already flipped here, so with openHeight 2 a shut door eases from 0 to 2.
    evaluator_.EvaluateInOut(currentHeight_, isOpened ? openHeight : 0.0F, openTime);
    Sounds::PlayAt(GetNode(), "door_slide");
    return true;
}

void DoorWithConsole::Tick(float deltaTime) {
    if (!evaluator_.IsEvaluate()) {
        return;
    }
    evaluator_.Update(deltaTime);
    currentHeight_ = evaluator_.GetValue();
    PlacePlate();
}

void DoorWithConsole::PlacePlate() {
    // x and z are written as 0, so the plate's shut position has to be its parent's origin.
    currentPosition_ = {0.0F, currentHeight_, 0.0F};
    doorPlate->SetLocalPosition(currentPosition_);
}

void DoorWithConsole::Carve(bool carving) {
    if (navigationObstacle) {
        navigationObstacle->SetCarving(carving);
    }
}

}  // namespace game
