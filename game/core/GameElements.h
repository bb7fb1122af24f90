#ifndef GAME_CORE_GAMEELEMENTS_H
#define GAME_CORE_GAMEELEMENTS_H

#include "engine/scene/Node.h"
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

    void EnableBoxesInStore() {
        if (boxesInStore) {
            boxesInStore->SetActive(true);
        }
    }
    void DisableWallWithTVMan() {
        if (wallWithTVMan) {
            wallWithTVMan->SetActive(false);
        }
    }

    engine::NodeRef boxesInStore;
    engine::NodeRef wallWithTVMan;
};

}  // namespace game

#endif
