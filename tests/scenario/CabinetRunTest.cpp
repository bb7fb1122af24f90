// The shelf cabinet played through the real game, continued at its task: six folders and three piles
// of papers gathered from the store and the hall and put on the four shelves the ways a shelf takes
// them and refuses them, then the warehouse's code lock and the videotape behind it (tasks 12 to 14).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/monster/Monster.h"
#include "game/player/Inventory.h"
#include "game/player/ItemObject.h"
#include "game/player/Player.h"
#include "game/world/Codelock.h"
#include "game/world/DroppedItem.h"
#include "game/world/Shelf.h"
#include "tests/scenario/StoryWalker.h"
#include "tests/support/SessionFixture.h"

namespace {

using testing_support::SessionFixture;
using testing_support::StoryWalker;

constexpr double kDt = 0.05;
constexpr int kFolder = 6;
constexpr int kPapers = 7;
// What the talk with Mia leaves lying about for the cabinet: six folders and three piles of papers.
struct Lying {
    const char* name;
    int item;
    glm::vec3 at;
};
const Lying kLying[] = {{"Folder", 6, {-2.0F, 0.02F, 8.0F}},    {"Folder2", 6, {1.0F, 0.02F, -3.2F}},
                        {"Folder3", 6, {-1.5F, 0.02F, -12.5F}}, {"Folder4", 6, {5.0F, 0.02F, -1.2F}},
                        {"Folder5", 6, {-1.0F, 0.02F, -8.0F}},  {"Folder6", 6, {3.0F, 0.02F, 3.2F}},
                        {"Papers", 7, {0.0F, 0.025F, 12.0F}},   {"Papers2", 7, {6.2F, 0.025F, -10.0F}},
                        {"Papers3", 7, {-2.2F, 0.025F, 4.0F}}};

// The save of a night at task 12, with those items in the world.
std::string SaveAtTwelve() {
    std::string world;
    for (const Lying& lying : kLying) {
        char entry[96];
        std::snprintf(entry, sizeof entry, "%d_%g_%g_%g_0_0_0>", lying.item, lying.at.x, lying.at.y,
                      lying.at.z);
        world += entry;
    }
    return ">>><<12<<" + world;
}

// Where the player stands before the cabinet, looking at its shelves.
constexpr glm::vec2 kAtCabinet{-3.5F, -13.2F};

game::Game& TheGame() {
    return *game::Game::GetInstance();
}

class CabinetRun : public ::testing::Test {
protected:
    void SetUp() override {
        game.Load();
        game::Data::GetInstance()->UpdateSave(SaveAtTwelve());
        game.Session().StartAtFirstFrame(true);
        ASSERT_TRUE(game.FramesUntil([] { return TheGame().GetState() == game::Game::kPlaying; }, 1000, kDt));
        // The TV man would catch a walker who never hides; this run is about the cabinet and the lock.
        TheGame().GetMonster()->Disable();
        walker.Wait(1.7);
    }
    engine::Node& Node(std::string_view path) { return *game.World().FindPath(path); }
    static glm::vec3 Item(const std::string& name) {
        for (const Lying& lying : kLying) {
            if (name == lying.name) {
                return lying.at;
            }
        }
        ADD_FAILURE() << "no " << name;
        return {};
    }
    game::Shelf& ShelfAt(int index) {
        return *Node("World/TaskObjects/Cabinet/Shelf" + std::to_string(index)).GetComponent<game::Shelf>();
    }
    // The front of a shelf, where the view aims to use it.
    glm::vec3 FrontOf(int index) {
        const engine::Node& shelf = ShelfAt(index).GetNode();
        return shelf.GetWorldPosition() - 0.15F * shelf.Forward() + glm::vec3(0.0F, 0.24F, 0.0F);
    }
    game::Inventory& Bag() { return walker.Player().GetInventory(); }
    int InHands() {
        const game::ItemRef held = Bag().GetItemInHands();
        return held ? held->item->id : -1;
    }
    // Takes a slot holding the item into hands (-1: a free slot, so the hands are empty), by key.
    void Hold(int itemId) {
        const auto& slots = Bag().GetSlots();
        for (std::size_t slot = 0; slot < slots.size(); ++slot) {
            const int id = slots[slot] ? slots[slot]->item->id : -1;
            if (id == itemId) {
                walker.Play({{0.0, "slot " + std::to_string(slot + 1)}}, 0.3);
                ASSERT_EQ(InHands(), itemId);
                return;
            }
        }
        FAIL() << "nothing of item " << itemId << " to take in hands";
    }
    void Put(int shelf, int itemId) {
        Hold(itemId);
        walker.Use(FrontOf(shelf));
    }
    void PickUp(const glm::vec3& at) {
        const std::size_t before = Held();
        ASSERT_TRUE(walker.UseFrom(at));
        ASSERT_EQ(Held(), before + 1) << "nothing picked up at " << at.x << ", " << at.z;
    }
    std::size_t Held() {
        std::size_t count = 0;
        for (const auto& slot : Bag().GetSlots()) {
            count += slot ? 1 : 0;
        }
        return count;
    }
    std::vector<int> Completed() const {
        std::vector<int> ids;
        for (const auto& line : game.TraceEvents("task_completed")) {
            ids.push_back(line["id"].get<int>());
        }
        return ids;
    }
    void ToCabinet() { ASSERT_TRUE(walker.WalkThrough({{-5.0F, -9.5F}, {-5.0F, -12.0F}, kAtCabinet})); }

    SessionFixture game;
    StoryWalker walker{game, kDt};
};

TEST_F(CabinetRun, FourShelvesFilledTheirWaysThenTheCodeLockAndTheVideotape) {
    // A folder and papers in the hall, papers and a folder in the store.
    ASSERT_TRUE(walker.WalkThrough({{-9.0F, 5.0F}, {-7.0F, 5.0F}, {-4.0F, 7.0F}}));
    PickUp(Item("Folder"));
    PickUp(Item("Papers"));
    ASSERT_TRUE(walker.WalkThrough({{-7.0F, 8.0F}, {-7.0F, 0.0F}, {-5.0F, 0.0F}, {-2.2F, 2.6F}}));
    PickUp(Item("Papers3"));
    PickUp(Item("Folder6"));
    ASSERT_TRUE(walker.WalkTo(-5.0F, 3.0F));
    ToCabinet();

    // The bottom shelf: a folder, then the papers in the two slots left. Solved.
    Put(1, kFolder);
    Put(1, kPapers);
    EXPECT_TRUE(ShelfAt(1).IsInteracted());
    EXPECT_FLOAT_EQ(ShelfAt(1).paperPile->GetLocalPosition().x, 0.1F);

    // The second: the papers first (to the left), then a folder does not go with them and both fall.
    Put(2, kPapers);
    EXPECT_FLOAT_EQ(ShelfAt(2).paperPile->GetLocalPosition().x, -0.1F);
    Put(2, kFolder);
    EXPECT_EQ(ShelfAt(2).GetCurrentSlot(), 0);
    EXPECT_FALSE(ShelfAt(2).IsInteracted());
    EXPECT_EQ(Held(), 0U);
    walker.Wait(1.5);  // they land on the floor in front of the cabinet
    engine::Node& items = Node("World/DroppedItems");
    const glm::vec3 fell1 = items.GetChild(items.GetChildCount() - 1).GetWorldPosition();
    const glm::vec3 fell2 = items.GetChild(items.GetChildCount() - 2).GetWorldPosition();
    for (const glm::vec3& fell : {fell1, fell2}) {
        EXPECT_LT(fell.y, 0.3F);
        EXPECT_LT(glm::distance(glm::vec2(fell.x, fell.z), glm::vec2(-3.5F, -14.1F)), 1.5F);
        PickUp(fell);
    }
    ToCabinet();
    Put(2, kFolder);
    Put(2, kPapers);
    EXPECT_TRUE(ShelfAt(2).IsInteracted());

    // Three more folders and papers from the store.
    PickUp(Item("Folder3"));
    ASSERT_TRUE(walker.WalkTo(-1.0F, -9.3F));
    PickUp(Item("Folder5"));
    ASSERT_TRUE(walker.WalkTo(4.9F, -9.0F));
    PickUp(Item("Papers2"));
    ASSERT_TRUE(walker.WalkTo(1.0F, -4.6F));
    PickUp(Item("Folder2"));
    ASSERT_TRUE(walker.WalkThrough({{-1.0F, -9.0F}, kAtCabinet}));

    // The third: two folders, and then the papers will not fit; a third folder solves it.
    Put(3, kFolder);
    Put(3, kFolder);
    Hold(kPapers);
    walker.LookAt(FrontOf(3));
    walker.Wait(0.5);
    EXPECT_EQ(walker.Player().GetTip().text, "This item will not fit");
    walker.Play({{0.0, "interact"}});
    EXPECT_EQ(InHands(), kPapers) << "the papers stay in hands";
    EXPECT_EQ(ShelfAt(3).GetCurrentSlot(), 2);
    Put(3, kFolder);
    EXPECT_TRUE(ShelfAt(3).IsInteracted());

    // The last folder; on the top shelf it is put up, taken back with empty hands and put up again.
    ASSERT_TRUE(walker.WalkThrough({{-1.0F, -9.0F}, {5.0F, -2.7F}}));
    PickUp(Item("Folder4"));
    ASSERT_TRUE(walker.WalkThrough({{-1.0F, -9.0F}, kAtCabinet}));
    Put(4, kFolder);
    EXPECT_EQ(ShelfAt(4).GetCurrentSlot(), 1);
    Hold(-1);
    walker.Use(FrontOf(4));
    EXPECT_EQ(InHands(), kFolder);
    EXPECT_EQ(ShelfAt(4).GetCurrentSlot(), 0);
    EXPECT_TRUE(Completed().empty());
    Put(4, kFolder);
    Put(4, kPapers);
    EXPECT_TRUE(ShelfAt(4).IsInteracted());
    EXPECT_EQ(Completed(), std::vector<int>{12});
    EXPECT_EQ(Held(), 0U);

    // 13: the code lock by the warehouse, its last digit on the keypad; through the shutter.
    auto& lock = *Node("World/Locks/Codelock").GetComponent<game::Codelock>();
    ASSERT_TRUE(lock.IsArmed());
    ASSERT_TRUE(walker.WalkThrough({{-5.0F, -12.0F}, {-5.0F, 0.0F}, {-6.9F, 0.0F}, {-6.9F, -6.3F}}));
    walker.Use(lock.GetNode().GetWorldPosition());
    ASSERT_EQ(walker.Player().GetLinkedCodelock(), &lock);
    walker.Wait(0.4);
    walker.Play({{0.0, "ui keypad." + std::to_string(lock.GetSecretDigit())}}, 3.6);
    ASSERT_TRUE(walker.WalkThrough({{-7.0F, -8.0F}, {-10.6F, -9.0F}}));
    EXPECT_EQ(Completed(), (std::vector<int>{12, 13}));
    const std::vector<nlohmann::json> saves = game.TraceEvents("save");
    ASSERT_EQ(saves.size(), 1U);
    EXPECT_NE(saves[0]["value"].get<std::string>().find("<<14<<"), std::string::npos) << saves[0]["value"];

    // 14: the videotape in the warehouse.
    PickUp(Node("World/DroppedItems/Videotape").GetWorldPosition());
    EXPECT_EQ(Completed(), (std::vector<int>{12, 13, 14}));
    EXPECT_EQ(InHands(), 8);
}

}  // namespace
