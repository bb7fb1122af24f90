#ifndef GAME_WORLD_SCREENWITHMINIGAME_H
#define GAME_WORLD_SCREENWITHMINIGAME_H

#include <memory>
#include <string>

#include "engine/scene/Fields.h"
#include "game/world/TaskObject.h"

namespace engine {
class Material;
class MeshRenderer;
class Node;
class Outline;
}  // namespace engine

namespace game {

class MinigameBase;
class Player;

// An old monitor that plays a minigame once the player puts the right storage medium in (5 a floppy,
// 8 a videotape). Using it flies the view onto the screen and hands the controls to the minigame; a
// minigame left unfinished is resumed by the next use without a medium; a won one makes room for the
// next medium, which brings the next minigame from the registry. The screen shows the minigame's
// picture while one is linked and its dark glass otherwise.
//
// Content fields: those of TaskObject, "screenRenderer" (the glass, whose last own material is swapped),
// "storageMediumType" (5), "cameraOnMinigame" (where the view goes). The kind tag is "MinigamePlayer".
class ScreenWithMinigame : public TaskObject {
public:
    static constexpr const char* kTag = "MinigamePlayer";
    static constexpr int kFloppy = 5;
    static constexpr int kVideotape = 8;

    // Out of line: the references below are made where their types are complete.
    ScreenWithMinigame();
    ~ScreenWithMinigame() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Refuses a screen without its glass or camera point, and one that takes neither medium.
    void OnCreate() override;
    // The kind tag and the first tip; listens for new runs, which leave the screen empty.
    void OnStart() override;

    std::string ExtraData() const override { return kTag; }
    // Screens stay usable: never used up.
    bool IsInteracted() const override { return false; }
    void OnHighlight(Player& player, bool enable) override;
    bool OnInteract(Player& player) override;

    // The view has arrived at the screen.
    virtual void OnFocus() {}
    // The tip by what is linked and what the player holds.
    virtual void ChangeTip(const Player& player);
    // The player left the minigame (exit, forced exit, win): the tip follows at once.
    void OnExitMinigame(Player* player);

    engine::Outline* GetOutline() const { return outline.get(); }
    engine::Node* GetCameraTransform() const { return cameraOnMinigame.get(); }
    MinigameBase* GetMinigame() const { return minigame_; }

    engine::ComponentRef<engine::MeshRenderer> screenRenderer;
    int storageMediumType = kFloppy;
    engine::NodeRef cameraOnMinigame;

protected:
    void SetMinigame(MinigameBase* minigame) { minigame_ = minigame; }
    // Puts the material on the glass in place of its last own one; the outline's two come back after.
    void UpdateMaterial(const std::shared_ptr<engine::Material>& material);
    // The registry's on-screen material showing this minigame's picture.
    void ShowMinigamePicture(const MinigameBase& shown);
    void ShowOffScreen();

private:
    void LinkMinigame();
    void OnPlayerInit(Player* player);

    MinigameBase* minigame_ = nullptr;
    std::shared_ptr<engine::Material> onScreen_;
};

}  // namespace game

#endif
