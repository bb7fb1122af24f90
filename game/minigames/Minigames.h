#ifndef GAME_MINIGAMES_MINIGAMES_H
#define GAME_MINIGAMES_MINIGAMES_H

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/RenderResourceNames.h"

namespace engine {
class Material;
class Random;
}  // namespace engine

namespace game {

class MinigameBase;
class Player;

// The registry of the screens' minigames; it hands itself to Game when created. The first minigame a
// run hands out is always the first of the list (Cross the road); later ones are drawn from the rest,
// never the one handed out just before (a list of one hands that one out again). A new run starts the
// count again.
//
// Content fields: "offScreen" and "onScreen" (material names: a dark glass, and the glass that shows a
// minigame's picture), "minigames" (not empty), "mia" (the talk-only minigame).
class Minigames final : public engine::Component, public engine::RenderResourceNames {
public:
    // Out of line: the references below are made where their types are complete.
    Minigames();
    ~Minigames() override;

    // Which list entry to hand out after `handedOut` earlier handouts, the last being `last` (-1 for
    // none), from `count` entries: 0 first, then a draw from 1 to count - 1 that is not `last`.
    static int ChooseGameId(int handedOut, int last, int count, engine::Random& random);

    void DescribeFields(engine::FieldVisitor& fields) override;
    void ListRenderResources(List& list) const override;
    // Registers with Game, takes its materials and refuses an empty list.
    void OnCreate() override;
    void OnStart() override;

    // The next minigame for a screen; nullptr when the list is empty.
    MinigameBase* GetMinigame();
    MinigameBase* GetMiaMinigame() const { return mia.get(); }
    const std::shared_ptr<engine::Material>& GetOnScreenMaterial() const { return onScreenMaterial_; }
    const std::shared_ptr<engine::Material>& GetOffScreenMaterial() const { return offScreenMaterial_; }
    const std::vector<MinigameBase*>& GetList() const { return minigamesList_; }
    int GetCompletedMinigames() const { return completedMinigames_; }

    std::string offScreen;
    std::string onScreen;
    std::vector<engine::ComponentRef<MinigameBase>> minigames;
    engine::ComponentRef<MinigameBase> mia;

private:
    int GetGameId();
    void OnPlayerInit(Player* player);

    std::shared_ptr<engine::Material> offScreenMaterial_;
    std::shared_ptr<engine::Material> onScreenMaterial_;
    std::vector<MinigameBase*> minigamesList_;
    int completedMinigames_ = 0;
    int lastMinigame_ = -1;
};

}  // namespace game

#endif
