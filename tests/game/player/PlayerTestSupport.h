#ifndef TESTS_GAME_PLAYER_PLAYERTESTSUPPORT_H
#define TESTS_GAME_PLAYER_PLAYERTESTSUPPORT_H

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/scene/Node.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"
#include "tests/game/core/TestContent.h"

namespace player_tests {

// A new game on the real content, playing, with the player standing at the first task's spawn point.
class PlayingTest : public ::testing::Test {
protected:
    void SetUp() override {
        session.Load();
        ASSERT_TRUE(game_tests::StartRun(session, false));
        session.Frames(5);
    }
    game::Player& player() { return *game_tests::TheGame().GetPlayer(); }
    game::Inventory& inventory() { return player().GetInventory(); }
    void Seconds(float seconds) { session.Frames(static_cast<int>(std::lround(seconds / 0.02F))); }

    testing_support::SessionFixture session;
};

// Item ids by slot, -1 for an empty slot.
inline std::array<int, game::Inventory::kSlotCount> Ids(const game::Inventory& inventory) {
    std::array<int, game::Inventory::kSlotCount> ids{};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const game::ItemRef& slot = inventory.GetSlots()[i];
        ids[i] = slot ? slot->item->id : -1;
    }
    return ids;
}

}  // namespace player_tests

#endif
