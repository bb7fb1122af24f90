// The four inventory slots on the real item table: loading the save's inventory field, the order
// slots fill in and the full bag.
#include "game/player/Inventory.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "tests/game/core/TestContent.h"

namespace {

using game::Inventory;
using game_tests::NewItem;
using testing_support::LogCapture;
using testing_support::SessionFixture;

// Item ids by slot, -1 for an empty slot.
std::array<int, Inventory::kSlotCount> Ids(const Inventory& inventory) {
    // An empty slot is a null reference, so it is tested before the item is read. It maps to -1
    // because 0 is a real item id, used by the tests below.
    std::array<int, Inventory::kSlotCount> ids{};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const game::ItemRef& slot = inventory.GetSlots()[i];
        ids[i] = slot ? slot->item->id : -1;
    }
    return ids;
}

class InventoryTest : public ::testing::Test {
protected:
    void SetUp() override { session.Load(); }
    // Needs the world that SetUp loads. The component belongs to its "Bag" node, so the reference
    // is only good while that node lives.
    Inventory& NewInventory() { return session.World().CreateRoot("Bag").AddComponent<Inventory>(); }

    SessionFixture session;
};

struct LoadCase {
    const char* field;
    std::array<int, Inventory::kSlotCount> slots;
    int hands;
    int warnings;
};

void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << '"' << c.field << '"';
}

class InventoryLoad : public InventoryTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(InventoryLoad, ItemsFillTheLowestSlotsAndTheLastIsInHands) {
    const LoadCase c = GetParam();
    Inventory& inventory = NewInventory();
    // Capturing starts after the bag is built and before Load, so the count covers the warnings of
    // this load.
    LogCapture log;
    inventory.Load(c.field);

    EXPECT_EQ(Ids(inventory), c.slots);
    EXPECT_EQ(inventory.CurrentSlot(), c.hands);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.warnings);
}

// Parts are split at '>' and empty ones leave no gap: "3>>1>" puts 3 in slot 0 and 1 in slot 1,
// and slot 1 is in hands. In "42>x>5>" the unknown id and the non-number cost one warning each,
// and 5 still lands in slot 0.
INSTANTIATE_TEST_SUITE_P(
    Fields, InventoryLoad,
    ::testing::Values(LoadCase{">2>>", {2, -1, -1, -1}, 0, 0}, LoadCase{"3>>1>", {3, 1, -1, -1}, 1, 0},
                      LoadCase{">>>9", {9, -1, -1, -1}, 0, 0}, LoadCase{"1>2>3>4", {1, 2, 3, 4}, 3, 0},
                      LoadCase{">>>", {-1, -1, -1, -1}, -1, 0}, LoadCase{"42>x>5>", {5, -1, -1, -1}, 0, 2}));

TEST_F(InventoryTest, TheFifthPickupIsRefused) {
    Inventory& inventory = NewInventory();
    for (int id = 0; id < Inventory::kSlotCount; ++id) {
        EXPECT_TRUE(inventory.PickupItem(NewItem(id)));
    }
    // Both refusals must leave the slots and the hands as the fourth pickup left them.
    EXPECT_FALSE(inventory.PickupItem(NewItem(7)));
    EXPECT_FALSE(inventory.PickupItem(nullptr));

    EXPECT_EQ(Ids(inventory), (std::array<int, 4>{0, 1, 2, 3}));
    EXPECT_EQ(inventory.CurrentSlot(), 3);
}

TEST_F(InventoryTest, AUsedUpItemFreesItsSlotForTheNextPickup) {
    Inventory& inventory = NewInventory();
    inventory.PickupItem(NewItem(0));
    inventory.PickupItem(NewItem(1));
    inventory.PickupItem(NewItem(2));

    // The last pickup is in hands, so item 2 leaves slot 2. The others do not move and no other
    // slot is selected. Item 5 then takes slot 2, and item 6 takes slot 3 and the hands.
    EXPECT_TRUE(inventory.BreakItemInHands());
    EXPECT_EQ(inventory.GetItemInHands(), nullptr);
    EXPECT_EQ(inventory.CurrentSlot(), -1);
    EXPECT_EQ(Ids(inventory), (std::array<int, 4>{0, 1, -1, -1}));
    // Empty hands use up nothing.
    EXPECT_TRUE(inventory.BreakItemInHands());
    EXPECT_EQ(Ids(inventory), (std::array<int, 4>{0, 1, -1, -1}));

    inventory.PickupItem(NewItem(5));
    inventory.PickupItem(NewItem(6));
    EXPECT_EQ(Ids(inventory), (std::array<int, 4>{0, 1, 5, 6}));
    EXPECT_EQ(inventory.GetItemInHands()->item->id, 6);
}

}  // namespace
