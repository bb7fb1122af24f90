#ifndef GAME_WORLD_CODELOCKWITHPDA_H
#define GAME_WORLD_CODELOCKWITHPDA_H

#include <string>

#include "engine/scene/Fields.h"
#include "game/base/ITickable.h"
#include "game/world/TaskObject.h"

namespace engine {
class ClipPlayer;
class Light;
class TextMesh;
}  // namespace engine

namespace game {

class Player;

// A lock that opens its roller shutter for the PDA: used with the PDA in hands, the light turns green,
// the display says "Allowed!" and the shutter opens; the PDA stays in hands. A run that starts at
// `openFromTask` or later finds the shutter open (it joins the tick list for the first tick of a run
// alone, to learn the run's task).
//
// Content fields: those of TaskObject ("needToInteract": the PDA), "successLight", "rolletDoor" (the
// shutter's clip player), "codeText" (the display), "openClip", "openedClip", "closedClip",
// "openFromTask" (-1: never open at a run's start).
class CodelockWithPDA final : public TaskObject, public ITickable {
public:
    // Out of line: the references below are made where their types are complete.
    CodelockWithPDA();
    ~CodelockWithPDA() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Refuses a lock without its shutter.
    void OnCreate() override;
    // Kind tag, an empty tip until aimed at; listens for new runs.
    void OnStart() override;

    // Armed only by its task.
    void OnActivated() override {}
    // The tip follows what is in hands; outline.
    void OnHighlight(Player& player, bool enable) override;
    // Without the PDA in hands false; with it the shutter opens, the lock is spent, true.
    bool OnInteract(Player& player) override;
    void Tick(float deltaTime) override;

    engine::ComponentRef<engine::Light> successLight;
    engine::ComponentRef<engine::ClipPlayer> rolletDoor;
    engine::ComponentRef<engine::TextMesh> codeText;
    std::string openClip = "ShutterOpen";
    std::string openedClip = "ShutterOpened";
    std::string closedClip = "ShutterClosed";
    int openFromTask = -1;

private:
    void ChangeTip(const Player& player);
    void OnPlayerInit(Player* player);
    void Settle(bool open);
    void Display(const std::string& text);
    void LeaveTicks();

    glm::vec4 lightColour_{1.0F};
    std::string startText_;
};

}  // namespace game

#endif
