// The east wing played through the real game as a person plays it, continued at the archive's task:
// two presses of the button lock lift the archive shutter, the PDA behind it opens the server room's
// lock, the circuit in the server room drops the stun baton, and the baton is picked up, tasks 17 to
// 20. Then the warehouse's code lock from the keypad on screen: wrong digits answered on its display,
// the right one opening the shutter and giving the view back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/TextMesh.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/monster/Monster.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"
#include "game/world/Codelock.h"
#include "tests/scenario/StoryWalker.h"
#include "tests/support/SessionFixture.h"

namespace {

using testing_support::SessionFixture;
using testing_support::StoryWalker;

constexpr double kDt = 0.05;

game::Game& TheGame() {
    return *game::Game::GetInstance();
}

class ShutterLocks : public ::testing::Test {
protected:
    // A run continued at the task, from a save string the test writes.
    void ContinueAt(int taskId) {
        game.Load();
        game::Data::GetInstance()->UpdateSave(">>><<" + std::to_string(taskId) + "<<");
        game.Session().StartAtFirstFrame(true);
        ASSERT_TRUE(game.FramesUntil([] { return TheGame().GetState() == game::Game::kPlaying; }, 1000, kDt));
        // The TV man would catch a walker who never hides; these runs are about the locks.
        TheGame().GetMonster()->Disable();
        walker.Wait(1.7);  // the view fades in
    }
    engine::Node& Node(std::string_view path) { return *game.World().FindPath(path); }
    std::vector<int> Ints(std::string_view event, const char* field) const {
        std::vector<int> values;
        for (const auto& line : game.TraceEvents(event)) {
            values.push_back(line[field].is_string() ? std::stoi(line[field].get<std::string>())
                                                     : line[field].get<int>());
        }
        return values;
    }
    std::vector<std::string> Interactions() const {
        std::vector<std::string> tags;
        for (const auto& line : game.TraceEvents("interact")) {
            tags.push_back(line["tag"].get<std::string>());
        }
        return tags;
    }

    SessionFixture game;
    StoryWalker walker{game, kDt};
};

TEST_F(ShutterLocks, TheButtonLockThePdaLockAndTheCircuitFromSeventeenToTwenty) {
    ContinueAt(17);
    engine::Node& archive = Node("World/Locks/ArchiveShutter");
    const glm::vec3 button = Node("World/Locks/ButtonLock").GetWorldPosition();

    // The archive's button, twice: a crack, then the rest of the way.
    ASSERT_TRUE(walker.WalkTo(11.0F, -8.4F));
    walker.Use(button);
    walker.Wait(10.2);
    EXPECT_NEAR(archive.GetWorldPosition().y, 0.75F, 0.01F);
    walker.Use(button);
    walker.Wait(10.2);
    EXPECT_NEAR(archive.GetWorldPosition().y, 4.0F, 0.01F);
    EXPECT_EQ(Interactions(), (std::vector<std::string>{"ButtonLock", "ButtonLock"}));

    // Into the archive: its zone ends 17; the PDA lies by the cabinets.
    ASSERT_TRUE(walker.WalkThrough({{11.0F, -10.0F}, {14.6F, -10.0F}}));
    EXPECT_EQ(Ints("task_completed", "id"), std::vector<int>{17});
    ASSERT_EQ(game.TraceEvents("save").size(), 1U);
    ASSERT_TRUE(walker.WalkTo(15.2F, -11.2F));
    walker.Use(Node("World/DroppedItems/PDA").GetWorldPosition());
    EXPECT_EQ(Ints("pickup", "item"), std::vector<int>{9});

    // The server room's lock, with the PDA in hands.
    ASSERT_TRUE(walker.WalkThrough({{11.0F, -10.0F}, {11.0F, 0.0F}}));
    walker.Use(Node("World/Locks/PDALock").GetWorldPosition());
    EXPECT_EQ(Interactions(),
              (std::vector<std::string>{"ButtonLock", "ButtonLock", "DroppedItem", "Codelock"}));
    ASSERT_NE(walker.Player().GetInventory().GetItemInHands(), nullptr);
    EXPECT_EQ(walker.Player().GetInventory().GetItemInHands()->item->id, 9);
    walker.Wait(3.2);

    // Through the door the circuit shorts and the baton falls off its hook.
    engine::Node& baton = Node("World/DroppedItems/StunBaton");
    EXPECT_GT(baton.GetWorldPosition().y, 1.5F);
    ASSERT_TRUE(walker.WalkThrough({{11.0F, -1.0F}, {14.6F, -1.0F}}));
    EXPECT_FALSE(Node("World/Triggers/Circuit").IsActiveSelf());
    walker.Wait(1.5);
    EXPECT_LT(baton.GetWorldPosition().y, 0.3F);
    EXPECT_EQ(Ints("task_completed", "id"), (std::vector<int>{17, 18, 19}));
    ASSERT_TRUE(walker.WalkTo(baton.GetWorldPosition().x - 1.2F, baton.GetWorldPosition().z));
    walker.Use(baton.GetWorldPosition());
    EXPECT_EQ(Ints("pickup", "item"), (std::vector<int>{9, 4}));
    EXPECT_EQ(Ints("task_completed", "id"), (std::vector<int>{17, 18, 19, 20}));
}

TEST_F(ShutterLocks, TheCodeLocksKeypadOnScreenFromThirteen) {
    ContinueAt(13);
    auto& lock = *Node("World/Locks/Codelock").GetComponent<game::Codelock>();
    ASSERT_TRUE(lock.IsArmed());
    const int secret = lock.GetSecretDigit();
    const int wrong = secret % 9 + 1;
    ASSERT_TRUE(walker.WalkTo(-6.9F, -6.3F));
    const glm::vec3 standing = walker.Player().GetCameraRoot()->GetWorldPosition();
    walker.Use(lock.GetNode().GetWorldPosition());
    ASSERT_EQ(walker.Player().GetLinkedCodelock(), &lock);
    EXPECT_TRUE(lock.codeCanvas->IsActiveSelf());
    walker.Wait(0.4);  // the view settles on the keypad

    // A wrong digit and, while its answer shows, the right one: the second press is lost.
    walker.Play({{0.0, "ui keypad." + std::to_string(wrong)}, {0.6, "ui keypad." + std::to_string(secret)}});
    EXPECT_EQ(lock.codeText->GetText(), "Denied!!!");
    EXPECT_TRUE(lock.IsArmed());
    walker.Wait(1.5);
    EXPECT_EQ(lock.codeText->GetText(), "PIN: 472_");

    walker.Play({{0.0, "ui keypad." + std::to_string(secret)}}, 0.6);
    EXPECT_EQ(lock.codeText->GetText(), "Allowed!");
    EXPECT_EQ(walker.Player().GetLinkedCodelock(), nullptr);
    EXPECT_TRUE(walker.Player().IsSubscribed());
    EXPECT_LT(glm::distance(walker.Player().GetCameraRoot()->GetWorldPosition(), standing), 1e-3F);
    EXPECT_EQ(Interactions(), std::vector<std::string>{"Codelock"});

    // Through the open shutter to the warehouse's zone: 13 is done.
    walker.Wait(3.0);
    ASSERT_TRUE(walker.WalkThrough({{-7.0F, -8.0F}, {-10.6F, -9.0F}}));
    EXPECT_EQ(Ints("task_completed", "id"), std::vector<int>{13});
}

}  // namespace
