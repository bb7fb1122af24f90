// The story's task objects in the real building: the cabinet's shelves filled, failed and emptied,
// the cabinet reporting its fourth shelf, the objects that need an item in hands, the TV's wire going
// into its socket and a swept trash pile coming back.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/animation/ChainIK.h"
#include "engine/scene/Node.h"
#include "game/core/Game.h"
#include "game/world/DroppedItem.h"
#include "game/world/Generator.h"
#include "game/world/PCWithMia.h"
#include "game/world/Shelf.h"
#include "game/world/TVWithWire.h"
#include "game/world/TrashPile.h"
#include "game/world/Wardrobe.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace {

using game_tests::NewItem;
using game_tests::Path;
using game_tests::TheGame;

// The path of the cabinet itself and the start of the paths of its shelves.
constexpr const char* kCabinet = "World/TaskObjects/Cabinet";

// Fetches objects of the real building by path and reads the results of a use: what is in hands,
// what fell to the floor and which tip is shown.
class StoryObjects : public player_tests::PlayingTest {
protected:
    template <typename T>
    T& Object(const std::string& path) {
        T* found = Path(session, path).GetComponent<T>();
        // A missing component is reported with its path, so a renamed object in the content fails
        // with a clear message instead of a null reference.
        if (found == nullptr) {
            throw std::runtime_error("no task object at " + path);
        }
        return *found;
    }
    // Shelves are numbered from 1 to 4, so index 1 gives "World/TaskObjects/Cabinet/Shelf1".
    game::Shelf& ShelfAt(int index) {
        return Object<game::Shelf>(std::string(kCabinet) + "/Shelf" + std::to_string(index));
    }
    // Puts the item in the player's hands.
    void Hold(int itemId) { ASSERT_TRUE(inventory().PickupItem(NewItem(itemId))); }
    int InHands() {
        const game::ItemRef held = inventory().GetItemInHands();
        // Empty hands are -1, because 0 is a real id: the broom.
        return held ? held->item->id : -1;
    }
    void SetUp() override {
        PlayingTest::SetUp();
        // Counted after the base has set up the game, so that items already lying in the building
        // are not taken for thrown ones.
        itemsBefore_ = Path(session, "World/DroppedItems").GetChildCount();
    }
    // Ids of the items put in the world since the test began, in the order they were put there.
    std::vector<int> ThrownIds() {
        std::vector<int> ids;
        engine::Node& items = Path(session, "World/DroppedItems");
        // Relies on new items being added at the end and on none of the earlier ones being taken
        // away during the test, which would shift the indices.
        for (std::size_t i = itemsBefore_; i < items.GetChildCount(); ++i) {
            ids.push_back(items.GetChild(i).GetComponentInChildren<game::DroppedItem>(true)->GetItemId());
        }
        return ids;
    }
    std::string TipAfterAiming(game::TaskObject& object) {
        // The tip depends on what is in hands when the object is aimed at, so it has to be aimed
        // at before the tip is read.
        object.OnHighlight(player(), true);
        return std::string(object.Tip());
    }

private:
    std::size_t itemsBefore_ = 0;
};

// One shelf's case: what is put on it in turn ("F" a folder, "P" the papers, "T" taking with empty
// hands), and what it holds and shows afterwards.
struct ShelfCase {
    const char* what;
    std::vector<char> steps;
    // The number of slots in use, which is not the number of items: a folder takes one and the
    // papers take two, so a folder and the papers give 3.
    int currentSlot;
    bool solved;
    // The id left in hands, or -1 for none.
    int inHands;
    std::vector<int> thrown;  // items that fell to the floor, last slot first
    std::string tip;          // with the hands as they are after the steps
};

void PrintTo(const ShelfCase& c, std::ostream* out) {
    *out << c.what;
}

class ShelfCases : public StoryObjects, public ::testing::WithParamInterface<ShelfCase> {};

TEST_P(ShelfCases, FillTakeAndThrowOff) {
    const ShelfCase& c = GetParam();
    game::Shelf& shelf = ShelfAt(1);
    shelf.Enable();
    // A 'T' adds nothing to the hands and only uses the shelf. It means taking because the step
    // before it has left the hands empty.
    for (const char step : c.steps) {
        if (step == 'F') {
            Hold(game::Shelf::kFolderId);
        } else if (step == 'P') {
            Hold(game::Shelf::kPapersId);
        }
        EXPECT_TRUE(shelf.OnInteract(player())) << "a shelf always counts as used";
    }
    EXPECT_EQ(shelf.GetCurrentSlot(), c.currentSlot);
    EXPECT_EQ(shelf.IsInteracted(), c.solved);
    EXPECT_EQ(InHands(), c.inHands);
    EXPECT_EQ(ThrownIds(), c.thrown);
    // A solved shelf is not asked for a tip, so the solved cases leave theirs empty.
    if (!c.solved) {
        EXPECT_EQ(TipAfterAiming(shelf), c.tip);
    }
}

// The shelf has three slots and is solved when they are full in a valid order. Two folders leave
// one slot, too few for the papers, so these stay in hands. Papers and then a folder also fill
// three slots, but in the wrong order: everything is thrown off, the folder (6) from the last slot
// before the papers (7).
INSTANTIATE_TEST_SUITE_P(
    Shelf, ShelfCases,
    ::testing::Values(
        ShelfCase{"three folders solve it", {'F', 'F', 'F'}, 3, true, -1, {}, ""},
        ShelfCase{"a folder, then the papers in slots 1 and 2, solve it", {'F', 'P'}, 3, true, -1, {}, ""},
        ShelfCase{"after two folders the papers do not fit and stay in hands",
                  {'F', 'F', 'P'},
                  2,
                  false,
                  7,
                  {},
                  "This item will not fit"},
        ShelfCase{"the papers first, then a folder: both fall to the floor",
                  {'P', 'F'},
                  0,
                  false,
                  -1,
                  {6, 7},
                  "You need to fill the shelf"},
        ShelfCase{"taking after the papers first gives them back",
                  {'P', 'T'},
                  0,
                  false,
                  7,
                  {},
                  "Place on the shelf"},
        ShelfCase{"taking the top of two folders leaves one",
                  {'F', 'F', 'T'},
                  1,
                  false,
                  6,
                  {},
                  "Place on the shelf"},
        ShelfCase{"empty hands on an empty shelf do nothing",
                  {'T'},
                  0,
                  false,
                  -1,
                  {},
                  "You need to fill the shelf"},
        ShelfCase{"empty hands with something on it offer to take",
                  {'F'},
                  1,
                  false,
                  -1,
                  {},
                  "Take an item from the shelf"}));

// Two shelves are used so that both places of the pile can be seen: in the first two slots it lies
// at x -0.1, and in the last two, beside a folder, at 0.1.
TEST_F(StoryObjects, ThePaperPileLiesLeftWhenFirstAndRightAfterAFolder) {
    game::Shelf& first = ShelfAt(1);
    game::Shelf& second = ShelfAt(2);
    first.Enable();
    second.Enable();
    Hold(game::Shelf::kPapersId);
    first.OnInteract(player());
    EXPECT_FLOAT_EQ(first.paperPile->GetLocalPosition().x, -0.1F);
    EXPECT_TRUE(first.paperPile->IsActiveSelf());
    Hold(game::Shelf::kFolderId);
    second.OnInteract(player());
    Hold(game::Shelf::kPapersId);
    second.OnInteract(player());
    EXPECT_FLOAT_EQ(second.paperPile->GetLocalPosition().x, 0.1F);
    EXPECT_TRUE(second.folders[0]->IsActiveSelf());
    // The second folder's slot now belongs to the papers, so its model must stay hidden or the two
    // would overlap.
    EXPECT_FALSE(second.folders[1]->IsActiveSelf());
}

TEST_F(StoryObjects, ThrownItemsLandInFrontOfTheShelfAndCanBePickedUpAgain) {
    game::Shelf& shelf = ShelfAt(2);
    shelf.Enable();
    Hold(game::Shelf::kPapersId);
    shelf.OnInteract(player());
    Hold(game::Shelf::kFolderId);
    shelf.OnInteract(player());
    ASSERT_EQ(ThrownIds(), (std::vector<int>{6, 7}));
    // The models on the shelf have to go when the items are thrown, or the same things would be
    // seen in both places.
    EXPECT_FALSE(shelf.paperPile->IsActiveSelf());
    EXPECT_FALSE(shelf.folders[0]->IsActiveSelf());
    engine::Node& items = Path(session, "World/DroppedItems");
    // The last child is the item thrown last, the papers; the one before it is the folder.
    engine::Node& thrown = items.GetChild(items.GetChildCount() - 1);
    engine::Node& first = items.GetChild(items.GetChildCount() - 2);
    // The open side of the shelf faces against its forward direction, so a point in front of it is
    // found by subtracting.
    const glm::vec3 front = shelf.GetNode().GetWorldPosition() - 0.5F * shelf.GetNode().Forward();
    // Each from before its own slot (the papers' slot 0, the folder's slot 2), not one inside the other.
    EXPECT_LT(glm::length(thrown.GetWorldPosition() - front), 0.35F);
    // Checked before time passes, since falling and rolling would change the distance. Items
    // starting inside each other would be pushed apart by the physics.
    EXPECT_GT(glm::length(thrown.GetWorldPosition() - first.GetWorldPosition()), 0.5F);
    game::DroppedItem& item = *thrown.GetComponentInChildren<game::DroppedItem>(true);
    Seconds(1.5F);
    for (const engine::Node* fell : {&thrown, &first}) {
        const glm::vec3 at = fell->GetWorldPosition();
        EXPECT_LT(at.y, 0.3F) << "on the floor";
        // Only x and z are compared; the height has its own check above, and the fall would
        // otherwise count as distance.
        EXPECT_LT(glm::length(glm::vec2(at.x - front.x, at.z - front.z)), 1.2F) << "in front of the shelf";
    }
    EXPECT_TRUE(item.OnInteract(player()));
    EXPECT_EQ(InHands(), 7) << "the papers, thrown last";
}

TEST_F(StoryObjects, TheCabinetReportsThePuzzleOnlyAtItsFourthShelf) {
    game::Wardrobe& cabinet = Object<game::Wardrobe>(kCabinet);
    // Armed before the first shelf is solved, so that the cabinet's count starts at four and each
    // solved shelf takes one off.
    cabinet.Enable();
    int reports = 0;
    // The handler counts in a local variable, so it is removed under the same key once the four
    // shelves are done.
    TheGame().OnPuzzleComplete.AddWithId(engine::CallbackId::Key(this), [&reports] { ++reports; });
    for (int index = 1; index <= 4; ++index) {
        game::Shelf& shelf = ShelfAt(index);
        shelf.Enable();
        Hold(game::Shelf::kFolderId);
        shelf.OnInteract(player());
        Hold(game::Shelf::kPapersId);
        shelf.OnInteract(player());
        ASSERT_TRUE(shelf.IsInteracted());
        // No frame runs between the last use and this check, so the report has to come from within
        // the shelf's own use. A count, not a flag, also shows a second report.
        EXPECT_EQ(reports, index == 4 ? 1 : 0) << "after shelf " << index;
    }
    EXPECT_EQ(cabinet.GetShouldBeSolved(), 0);
    TheGame().OnPuzzleComplete.RemoveId(engine::CallbackId::Key(this));

    // Armed again for a new night, it counts its four shelves from the start.
    cabinet.Enable();
    // The count had reached 0. Without starting again at four, the cabinet could not report the
    // puzzle in the next night.
    EXPECT_EQ(cabinet.GetShouldBeSolved(), 4);
}

// An object used with an item in hands: its tips, and what the use does with and without the item.
struct ItemUseCase {
    const char* what;
    std::string path;
    // The id of the item that the object accepts; the test also offers a soda, id 3, so no case
    // may use that one.
    int item;
    const char* tipWithout;
    const char* tipWith;
    bool itemStays;
    bool objectStays;  // still switched on after the use
};

void PrintTo(const ItemUseCase& c, std::ostream* out) {
    *out << c.what;
}

class ItemUseCases : public StoryObjects, public ::testing::WithParamInterface<ItemUseCase> {};

TEST_P(ItemUseCases, NothingWithoutTheItemAndDoneForGoodWithIt) {
    const ItemUseCase& c = GetParam();
    engine::Node& node = Path(session, c.path);
    // Switched on first, whatever state the scene or the story has left it in, and then armed as
    // its task would do it.
    node.SetActive(true);
    // Held through the base class, so the same steps run for the generator, the trash pile and the
    // PC.
    game::TaskObject& object = *node.GetComponent<game::TaskObject>();
    object.Enable();

    EXPECT_EQ(TipAfterAiming(object), c.tipWithout);
    EXPECT_FALSE(object.OnInteract(player()));
    Hold(3);  // a soda is the wrong thing
    EXPECT_EQ(TipAfterAiming(object), c.tipWithout);
    EXPECT_FALSE(object.OnInteract(player()));
    // Neither failed try may count, or the object would be done before the right item is brought.
    EXPECT_FALSE(object.IsInteracted());

    Hold(c.item);
    EXPECT_EQ(TipAfterAiming(object), c.tipWith);
    EXPECT_TRUE(object.OnInteract(player()));
    EXPECT_TRUE(object.IsInteracted());
    // Either way of losing the hint is enough: the object stops tracking, or its node is switched
    // off, as the swept pile's is.
    EXPECT_FALSE(object.IsTrackingEnabled() && node.IsActiveInHierarchy()) << "no hint points at it any more";
    // When the item is used up the hands have to be empty; the soda picked up before does not move
    // into them.
    EXPECT_EQ(InHands(), c.itemStays ? c.item : -1);
    EXPECT_EQ(node.IsActiveSelf(), c.objectStays);
}

// The three cases differ in what remains: the gasoline is used up and the generator stays, the
// broom is kept and the pile disappears, and both the PDA and the PC stay.
INSTANTIATE_TEST_SUITE_P(
    Objects, ItemUseCases,
    ::testing::Values(ItemUseCase{"the generator takes the gasoline", "World/TaskObjects/Generator/Generator",
                                  1, "You need a gasoline", "Fill up", false, true},
                      ItemUseCase{"a trash pile is swept with the broom", "World/TaskObjects/Trash/Pile1", 0,
                                  "You need a broom", "Sweep up the trash", true, false},
                      ItemUseCase{"Mia's PC takes her onto the PDA", "World/TaskObjects/MiaPC", 9,
                                  "You need a PDA", "Transfer Mia on PDA", true, true}));

TEST_F(StoryObjects, ASweptTrashPileSwitchedOnAgainIsArmedAtOnce) {
    engine::Node& node = Path(session, "World/TaskObjects/Trash/Pile2");
    node.SetActive(true);
    game::TrashPile& pile = *node.GetComponent<game::TrashPile>();
    Hold(0);
    ASSERT_TRUE(pile.OnInteract(player()));
    ASSERT_FALSE(node.IsActiveSelf());
    ASSERT_TRUE(pile.IsInteracted());
    // Enable is not called here: switching the node on has to clear the finished use and arm the
    // pile by itself.
    node.SetActive(true);
    EXPECT_FALSE(pile.IsInteracted());
    EXPECT_TRUE(pile.IsArmed());
}

TEST_F(StoryObjects, TheWireGoesIntoTheSocketOverEightTenthsAndOutAgainForANewNight) {
    game::TVWithWire& tv = Object<game::TVWithWire>("World/TaskObjects/TVs/TV2");
    tv.Enable();
    engine::ChainIK& wire = *tv.wireIK;
    engine::Node& plug = *wire.tip;
    engine::Node& socket = *wire.target;
    // The distance at rest is kept from before the use, to check at the end that the plug has gone
    // back to the same place.
    const float restGap = glm::length(plug.GetWorldPosition() - socket.GetWorldPosition());
    ASSERT_GT(restGap, 0.1F);  // on the floor under the socket

    EXPECT_EQ(tv.Tip(), "Connect to electricity");
    EXPECT_TRUE(tv.OnInteract(player()));
    // The use counts as done at once, while the plug has yet to move; the rest is only the
    // animation.
    EXPECT_TRUE(tv.IsInteracted());
    // Half of the 0.8 s, so the weight should be about one half. The wide limits leave room for
    // easing and for the length of a frame.
    Seconds(0.4F);
    EXPECT_GT(wire.GetWeight(), 0.3F);
    EXPECT_LT(wire.GetWeight(), 0.7F);
    Seconds(0.5F);
    EXPECT_FLOAT_EQ(wire.GetWeight(), 1.0F);
    EXPECT_FALSE(tv.IsPlugging());
    const auto& ticked = TheGame().GetTickables();
    // When the plug is in, the TV must leave the tick list, as it has nothing more to move.
    EXPECT_EQ(std::find(ticked.begin(), ticked.end(), &tv), ticked.end());
    EXPECT_LT(glm::length(plug.GetWorldPosition() - socket.GetWorldPosition()), 0.05F);

    tv.Enable();
    // Gives the chain some frames to follow the weight back to 0 before the plug's place is
    // measured.
    Seconds(0.1F);
    EXPECT_FLOAT_EQ(wire.GetWeight(), 0.0F);
    EXPECT_NEAR(glm::length(plug.GetWorldPosition() - socket.GetWorldPosition()), restGap, 0.01F);
}

}  // namespace
