// The inventory with its slot bar, popup and hands on the real player: what shows for each change, the
// slot order after a freed slot, the hold that drops, and the models sliding in and out of view.
#include <gtest/gtest.h>

#include "engine/render/TextMesh.h"
#include "game/base/GameError.h"
#include "game/player/Hands.h"
#include "game/player/InventoryUI.h"
#include "game/player/SlotUI.h"
#include "game/world/DroppedItem.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace {

using game_tests::NewItem;
using player_tests::Ids;

class InventoryOnThePlayer : public player_tests::PlayingTest {
protected:
    game::InventoryUI& bar() { return *inventory().inventoryUI; }
    game::Hands& hands() { return *player().GetHands(); }
    std::size_t WorldChildren() { return game_tests::TheGame().GetDroppedItemsNode()->GetChildCount(); }
};

TEST_F(InventoryOnThePlayer, APickupShowsTheIconSelectsTheSlotAndNamesTheItem) {
    ASSERT_TRUE(inventory().PickupItem(NewItem(3)));
    EXPECT_EQ(bar().GetSelectedSlot(), 0);
    EXPECT_EQ(bar().GetSlot(0).GetIcon(), "icons/soda");
    EXPECT_FLOAT_EQ(bar().GetSlot(0).GetFrameColor().a, game::SlotUI::kSelectedAlpha);
    EXPECT_EQ(bar().GetPopup().GetText(), "Soda");
    EXPECT_FLOAT_EQ(bar().GetPopup().GetAlpha(), 1.0F);
    EXPECT_EQ(hands().GetWantedIndex(), 3);

    // The popup shows for a second, then fades over 0.4 s.
    Seconds(1.2F);
    EXPECT_GT(bar().GetPopup().GetAlpha(), 0.0F);
    EXPECT_LT(bar().GetPopup().GetAlpha(), 1.0F);
    Seconds(0.3F);
    EXPECT_FLOAT_EQ(bar().GetPopup().GetAlpha(), 0.0F);
}

TEST_F(InventoryOnThePlayer, AnEmptySlotEmptiesTheHandsAndTheSameSlotChangesNothing) {
    inventory().PickupItem(NewItem(1));
    inventory().PickupItem(NewItem(5));
    Seconds(0.6F);
    const float popupBefore = bar().GetPopup().GetAlpha();

    player().OnSlotKeyboardClick(1);  // already in hands: no popup, no animation
    EXPECT_EQ(inventory().CurrentSlot(), 1);
    EXPECT_FALSE(hands().IsSliding());
    Seconds(0.6F);
    EXPECT_LT(bar().GetPopup().GetAlpha(), popupBefore);

    player().OnSlotKeyboardClick(0);
    EXPECT_EQ(inventory().CurrentSlot(), 0);
    EXPECT_EQ(bar().GetSelectedSlot(), 0);
    EXPECT_EQ(bar().GetPopup().GetText(), "Gasoline");

    player().OnSlotKeyboardClick(3);
    EXPECT_EQ(inventory().CurrentSlot(), -1);
    EXPECT_EQ(inventory().GetItemInHands(), nullptr);
    EXPECT_EQ(bar().GetSelectedSlot(), -1);
    EXPECT_FLOAT_EQ(bar().GetPopup().GetAlpha(), 0.0F);
    EXPECT_EQ(hands().GetWantedIndex(), -1);
    EXPECT_EQ(Ids(inventory()), (std::array<int, 4>{1, 5, -1, -1}));
}

TEST_F(InventoryOnThePlayer, AFreedMiddleSlotIsFilledFirst) {
    inventory().PickupItem(NewItem(6));
    inventory().PickupItem(NewItem(7));
    inventory().PickupItem(NewItem(8));
    player().OnSlotKeyboardClick(1);
    inventory().BreakItemInHands();
    EXPECT_EQ(bar().GetSlot(1).GetIcon(), "");
    EXPECT_EQ(bar().GetSlot(1).GetIconColor(), glm::vec4(0.0F));

    inventory().PickupItem(NewItem(5));
    inventory().PickupItem(NewItem(9));
    EXPECT_EQ(Ids(inventory()), (std::array<int, 4>{6, 5, 8, 9}));
    EXPECT_EQ(inventory().CurrentSlot(), 3);
}

TEST_F(InventoryOnThePlayer, OnlyTheSlotInHandsHoldsAndItDropsPastFourTenths) {
    inventory().PickupItem(NewItem(6));
    inventory().PickupItem(NewItem(7));
    const std::size_t before = WorldChildren();

    inventory().OnSlotHold(0);  // not in hands
    Seconds(0.6F);
    EXPECT_EQ(Ids(inventory()), (std::array<int, 4>{6, 7, -1, -1}));

    inventory().OnSlotHold(1);
    Seconds(0.3F);
    EXPECT_NEAR(bar().GetSlot(1).GetDropProgressSize().y, 0.3F * 2.5F * 100.0F, 6.0F);
    inventory().OnSlotUnhold(1);
    EXPECT_FLOAT_EQ(bar().GetSlot(1).GetDropProgressSize().y, 0.0F);
    Seconds(0.3F);
    EXPECT_EQ(Ids(inventory()), (std::array<int, 4>{6, 7, -1, -1}));

    inventory().OnSlotHold(1);
    Seconds(0.44F);
    EXPECT_EQ(Ids(inventory()), (std::array<int, 4>{6, -1, -1, -1}));
    EXPECT_EQ(inventory().CurrentSlot(), -1);
    EXPECT_FALSE(inventory().IsSlotHeld());
    ASSERT_EQ(WorldChildren(), before + 1);
    const engine::Node& dropped = game_tests::TheGame().GetDroppedItemsNode()->GetChild(WorldChildren() - 1);
    EXPECT_EQ(dropped.GetComponentInChildren<game::DroppedItem>(true)->GetItemId(), 7);
}

// Out of play (a minigame, a code lock, a cutscene, the scream) nothing leaves the bag: a hold that
// runs out then ends without a drop, and the same hold back in play drops.
TEST_F(InventoryOnThePlayer, OutOfPlayAHoldThatRunsOutDropsNothing) {
    inventory().PickupItem(NewItem(6));
    const std::size_t before = WorldChildren();
    player().Unsubscribe();
    inventory().OnSlotHold(0);
    Seconds(0.6F);
    EXPECT_EQ(Ids(inventory()), (std::array<int, 4>{6, -1, -1, -1}));
    EXPECT_EQ(WorldChildren(), before);
    EXPECT_FALSE(inventory().IsSlotHeld());
    inventory().OnSlotUnhold(0);
    EXPECT_FLOAT_EQ(bar().GetSlot(0).GetDropProgressSize().y, 0.0F);

    player().Subscribe();
    inventory().OnSlotHold(0);
    Seconds(0.44F);
    EXPECT_EQ(Ids(inventory()), (std::array<int, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(WorldChildren(), before + 1);
}

TEST_F(InventoryOnThePlayer, ASlotTheBarLacksIsTheGamesOwnError) {
    try {
        bar().SelectSlot(7);
        FAIL() << "no error";
    } catch (const game::GameError& error) {
        EXPECT_STREQ(error.what(), "Slot not exists - 7");
    }
    EXPECT_EQ(bar().GetSelectedSlot(), -1);
    // A slot outside the four changes nothing.
    inventory().ChangeSlot(7);
    EXPECT_EQ(inventory().CurrentSlot(), -1);
}

TEST_F(InventoryOnThePlayer, ChangingItemsLowersTheHandsSwapsTheModelAndRaisesIt) {
    engine::Node& broom = *hands().allItems[0];
    engine::Node& soda = *hands().allItems[3];
    inventory().PickupItem(NewItem(0));
    // From empty hands the model comes at once and rises.
    EXPECT_TRUE(broom.IsActiveSelf());
    EXPECT_EQ(hands().GetShownIndex(), 0);
    Seconds(0.3F);
    EXPECT_FLOAT_EQ(hands().GetOffset(), hands().baseHandsOffset);

    inventory().PickupItem(NewItem(3));
    Seconds(0.1F);
    EXPECT_TRUE(broom.IsActiveSelf());  // still going down
    EXPECT_LT(hands().GetOffset(), hands().baseHandsOffset);
    Seconds(0.14F);
    EXPECT_FALSE(broom.IsActiveSelf());
    EXPECT_TRUE(soda.IsActiveSelf());
    Seconds(0.3F);
    EXPECT_FLOAT_EQ(hands().GetOffset(), hands().baseHandsOffset);

    hands().Hide();
    Seconds(0.3F);
    EXPECT_FALSE(soda.IsActiveSelf());
    EXPECT_TRUE(hands().IsHidden());
    hands().Show();
    EXPECT_TRUE(soda.IsActiveSelf());
}

TEST_F(InventoryOnThePlayer, ANoteShowsItsOwnTextInHands) {
    const engine::TextMesh& text = *hands().allItems[2]->GetComponentInChildren<engine::TextMesh>(true);
    const std::string written = text.GetText();
    ASSERT_FALSE(written.empty());

    // A note rebuilt from a save has no text of its own: the model keeps the written one.
    inventory().PickupItem(NewItem(2));
    EXPECT_EQ(text.GetText(), written);

    game::ItemRef scribbled = NewItem(2);
    scribbled->extraData = "Call back at six";
    inventory().PickupItem(scribbled);
    Seconds(0.3F);
    EXPECT_EQ(text.GetText(), "Call back at six");
}

}  // namespace
