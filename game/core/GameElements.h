#ifndef GAME_CORE_GAMEELEMENTS_H
#define GAME_CORE_GAMEELEMENTS_H

#include "engine/navigation/NavMesh.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/base/Singleton.h"

namespace game {

// Story props of the store: the boxes that block the front aisle late in the night, and the wall that
// hides the TV man until he comes out.
class GameElements final : public engine::Component, public Singleton<GameElements> {
public:
    void DescribeFields(engine::FieldVisitor& fields) override {
        fields("boxesInStore", boxesInStore);
        fields("wallWithTVMan", wallWithTVMan);
    }
    void OnCreate() override { RegisterInstance(); }

    void EnableBoxesInStore() { Switch(boxesInStore, true); }
    void DisableWallWithTVMan() { Switch(wallWithTVMan, false); }
    // The scene is not loaded again for a new run: a run that starts before the boxes or the TV man's
    // coming out puts them as the night begins, whatever an earlier run left.
    void HideBoxesInStore() { Switch(boxesInStore, false); }
    void RestoreWallWithTVMan() { Switch(wallWithTVMan, true); }

    engine::NodeRef boxesInStore;
    engine::NodeRef wallWithTVMan;

private:
    // Both stand in the TV man's way: his navmesh is made again when one comes or goes.
    void Switch(const engine::NodeRef& prop, bool active) {
        if (!prop || prop->IsActiveSelf() == active) {
            return;
        }
        prop->SetActive(active);
        if (engine::NavMesh* navigation = GetWorld().GetServices().navigation) {
            navigation->Invalidate();
        }
    }
};

}  // namespace game

#endif
