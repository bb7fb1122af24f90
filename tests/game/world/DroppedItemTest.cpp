// Items lying in the world and the task objects' base: the pop-in, pickup with a free or a full
// inventory, a note's writing through a drop and a pickup, and arming and disarming a task object.
#include "game/world/DroppedItem.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Outline.h"
#include "engine/render/TextMesh.h"
#include "game/core/Game.h"
#include "game/world/DroppedItemWithText.h"
#include "game/world/TaskObject.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace {

using game_tests::NewItem;
using game_tests::TheGame;

// Adds three helpers to a running game: PutOut makes an item object without the inventory, Ticked
// asks whether the game still updates it, and ModelScale reads the scale that the pop-in changes.
class WorldItems : public player_tests::PlayingTest {
protected:
    // A copy of the item's world object put out the way a drop does.
    game::DroppedItem& PutOut(int itemId, const glm::vec3& at, const game::ItemRef& record = nullptr) {
        // The id must belong to an item whose template has a DroppedItem at or below its root,
        // because the component found in the copy is used without a check.
        engine::Node& copy =
            game_tests::Item(itemId).droppedItemTemplate.get()->Instantiate(session.World(), nullptr);
        copy.SetWorldPosition(at);
        TheGame().SpawnItem(copy);
        game::DroppedItem& item = *copy.GetComponentInChildren<game::DroppedItem>(true);
        // The record goes on before OnDrop, so the object is complete when its pop-in starts.
        // Without a record from the caller a fresh one of the same id is used.
        item.SetItemDTO(record ? record : NewItem(itemId));
        item.OnDrop();
        return item;
    }
    static bool Ticked(game::DroppedItem& item) {
        const auto& list = TheGame().GetTickables();
        return std::find(list.begin(), list.end(), &item) != list.end();
    }
    static glm::vec3 ModelScale(game::DroppedItem& item) { return item.popObject->GetLocalScale(); }
};

// The second item is put out 0.1 s after the first. At 0.22 s the first is done while the second,
// 0.12 s old, is still growing; at 0.32 s the second is 0.22 s old and done too. With one clock
// for both they would finish together.
TEST_F(WorldItems, ADroppedItemPopsInOnItsOwnClockAndLeavesTheTickList) {
    game::DroppedItem& first = PutOut(5, {0.0F, 0.5F, -4.0F});
    // Zero at once, before a frame has run, so the item is never seen at full size before it
    // grows.
    EXPECT_EQ(ModelScale(first), glm::vec3(0.0F));
    EXPECT_TRUE(Ticked(first));
    Seconds(0.1F);
    game::DroppedItem& second = PutOut(6, {1.0F, 0.5F, -4.0F});
    EXPECT_GT(ModelScale(first).x, 0.0F);
    EXPECT_LT(ModelScale(first).x, 1.0F);
    Seconds(0.12F);
    EXPECT_EQ(ModelScale(first), glm::vec3(1.0F));
    EXPECT_FALSE(Ticked(first));
    EXPECT_TRUE(second.IsPopping());
    Seconds(0.1F);
    EXPECT_EQ(ModelScale(second), glm::vec3(1.0F));
    EXPECT_FALSE(Ticked(second));
}

TEST_F(WorldItems, HiddenDuringThePopInItIsFullSizeAndOffTheTickList) {
    game::DroppedItem& item = PutOut(7, {0.0F, 0.5F, -4.0F});
    Seconds(0.06F);
    item.GetNode().SetActive(false);
    EXPECT_FALSE(Ticked(item));
    EXPECT_EQ(ModelScale(item), glm::vec3(1.0F));
}

TEST_F(WorldItems, APickupTakesTheSameRecordHidesTheObjectAndIsReported) {
    game::ItemRef record = NewItem(8);
    game::DroppedItem& item = PutOut(8, {0.0F, 0.5F, -4.0F}, record);
    Seconds(0.1F);  // past the first frame: the object holds a record of its own now
    ASSERT_NE(item.GetItemDTO(), nullptr);
    std::vector<int> picked;
    // The handler writes into a local vector, so it is taken off again under the same key before
    // the test ends.
    TheGame().OnItemPickup.AddWithId(engine::CallbackId::Key(this),
                                     [&picked](const game::ItemObject* it) { picked.push_back(it->id); });

    EXPECT_FALSE(item.IsInteracted());
    EXPECT_TRUE(item.OnInteract(player()));
    EXPECT_FALSE(item.GetNode().IsActiveSelf());
    // The hands must hold the very record the object had, not another one of the same id, or data
    // kept in the record would be lost on pickup.
    EXPECT_EQ(inventory().GetItemInHands(), item.GetItemDTO());
    EXPECT_EQ(picked, std::vector<int>{8});
    EXPECT_EQ(game_tests::TraceValues(session, "pickup", "item"), std::vector<std::string>{"8"});
    // A pickup does not count as a finished use: the flag is false before it and after it.
    EXPECT_FALSE(item.IsInteracted());
    TheGame().OnItemPickup.RemoveId(engine::CallbackId::Key(this));
}

TEST_F(WorldItems, AFullInventoryLeavesTheItemWhereItIs) {
    // Four ids fill all four slots, and item 6 is not among them, so nothing but the lack of room
    // can refuse the pickup.
    inventory().Load("0>1>3>5");
    game::DroppedItem& item = PutOut(6, {0.0F, 0.5F, -4.0F});
    Seconds(0.1F);
    EXPECT_FALSE(item.OnInteract(player()));
    EXPECT_TRUE(item.GetNode().IsActiveSelf());
    EXPECT_EQ(player_tests::Ids(inventory()), (std::array<int, 4>{0, 1, 3, 5}));
    // A refused pickup must leave no trace event either, since the trace reports only what was
    // really taken.
    EXPECT_TRUE(game_tests::TraceValues(session, "pickup", "item").empty());
}

TEST_F(WorldItems, ANoteKeepsItsWritingThroughADropAndAPickup) {
    game::ItemRef note = NewItem(2);
    // Text that the template does not have, so finding it later proves that it travelled with the
    // record.
    note->extraData = "Back in five";
    inventory().PickupItem(note);
    ASSERT_NE(inventory().DropItem(), nullptr);
    // The object just dropped is the last child of the dropped items' node, after those that lay
    // there before.
    engine::Node& dropped =
        TheGame().GetDroppedItemsNode()->GetChild(TheGame().GetDroppedItemsNode()->GetChildCount() - 1);
    auto& item = *dropped.GetComponentInChildren<game::DroppedItemWithText>(true);
    EXPECT_EQ(item.textObject->GetText(), "Back in five");
    Seconds(0.3F);  // the object has made its own record from what is written on it

    ASSERT_TRUE(item.OnInteract(player()));
    ASSERT_NE(inventory().GetItemInHands(), nullptr);
    // The full way round: record to text mesh on the drop, text mesh to the object's own record,
    // and that record back to the hands.
    EXPECT_EQ(inventory().GetItemInHands()->extraData, std::optional<std::string>("Back in five"));
}

TEST_F(WorldItems, ANoteRebuiltWithoutWritingKeepsTheWritingOfItsTemplate) {
    game::DroppedItem& item = PutOut(2, {0.0F, 0.5F, -4.0F});
    // A cast to a reference throws if the template of item 2 has no text variant, so the test
    // fails here and not on a wrong pointer.
    const auto& note = dynamic_cast<game::DroppedItemWithText&>(item);
    // The same three digits that the code lock's display shows before its hidden one.
    EXPECT_NE(note.textObject->GetText().find("472"), std::string::npos);
    ASSERT_TRUE(item.GetItemDTO()->extraData.has_value());
    // The record came in without writing, so its text was taken from the mesh; both must now say
    // the same.
    EXPECT_EQ(*item.GetItemDTO()->extraData, note.textObject->GetText());
}

// A bare TaskObject built by hand on its own root node, so the base class is tested without the
// behaviour of any of the story's objects.
class TaskObjects : public player_tests::PlayingTest {
protected:
    void SetUp() override {
        PlayingTest::SetUp();
        engine::Node& node = session.World().CreateRoot("Fusebox");
        trigger = &node.AddComponent<engine::BoxCollider>();
        trigger->SetTrigger(true);
        outline = &node.AddComponent<engine::Outline>();
        object = &node.AddComponent<game::TaskObject>();
        object->interactionTrigger.Set(trigger);
        object->outline.Set(outline);
        // The id of the item the object asks for: item 1 in hands is accepted below and item 3 is
        // not.
        object->needToInteract = 1;
    }
    engine::BoxCollider* trigger = nullptr;
    engine::Outline* outline = nullptr;
    game::TaskObject* object = nullptr;
};

TEST_F(TaskObjects, EnableArmsDisableDisarmsAndTheBaseUseHidesTheObject) {
    object->Disable();
    EXPECT_FALSE(trigger->IsEnabled());
    EXPECT_FALSE(outline->IsEnabled());
    EXPECT_FLOAT_EQ(outline->GetOutlineWidth(), 0.0F);
    EXPECT_FALSE(object->IsArmed());

    object->Enable();
    EXPECT_TRUE(trigger->IsEnabled());
    EXPECT_TRUE(outline->IsEnabled());
    EXPECT_TRUE(object->IsTrackingEnabled());
    EXPECT_FALSE(object->IsInteracted());
    object->OnHighlight(player(), true);
    EXPECT_FLOAT_EQ(outline->GetOutlineWidth(), 5.0F);

    // The base use does not ask for the required item: nothing has been picked up here and it
    // still succeeds, hiding the object's node.
    EXPECT_TRUE(object->OnInteract(player()));
    EXPECT_TRUE(object->IsInteracted());
    EXPECT_FALSE(object->GetNode().IsActiveSelf());
    // Becoming active again arms it again.
    object->GetNode().SetActive(true);
    EXPECT_FALSE(object->IsInteracted());
}

TEST_F(TaskObjects, HoldingTheRequiredItemMeansTheSameItemInHands) {
    EXPECT_FALSE(object->IsHoldingRequiredItem(player()));
    inventory().PickupItem(NewItem(1));
    EXPECT_TRUE(object->IsHoldingRequiredItem(player()));
    // The newest pickup is the one in hands, so the soda replaces the required item there. What
    // counts is the hands, not having picked the item up at some time.
    inventory().PickupItem(NewItem(3));
    EXPECT_FALSE(object->IsHoldingRequiredItem(player()));
    object->UnlinkHintPointer();  // none linked: tracking stays
    EXPECT_TRUE(object->IsTrackingEnabled());
}

}  // namespace
