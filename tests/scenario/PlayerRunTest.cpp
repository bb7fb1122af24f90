// The player in the real building through the real game: walking, sprinting until out of breath,
// jumping, crouching under the low shelf, picking up and dropping items, the trace's player lines, and
// a save with items in slots and in the world coming back on continue.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/Smoothing.h"
#include "engine/input/InputActions.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Data.h"
#include "game/core/DroppedItems.h"
#include "game/core/Game.h"
#include "game/player/Inventory.h"
#include "game/player/InventoryUI.h"
#include "game/player/Player.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerInput.h"
#include "game/player/SlotUI.h"
#include "game/player/Stamina.h"
#include "game/tasks/Task.h"
#include "game/tasks/Tasks.h"
#include "game/world/DroppedItem.h"
#include "tests/support/SessionFixture.h"

namespace {

using testing_support::SessionFixture;
using State = game::Player::PlayerState;

game::Game& TheGame() {
    return *game::Game::GetInstance();
}
game::Player& ThePlayer() {
    return *TheGame().GetPlayer();
}
game::PlayerController& Controller() {
    return *ThePlayer().GetController();
}
game::PlayerInput& Input() {
    return *ThePlayer().GetInput();
}

engine::InputScript Script(std::string_view text) {
    auto parsed = engine::InputScript::Parse(text, "test script");
    if (auto* error = std::get_if<engine::ParseError>(&parsed)) {
        ADD_FAILURE() << error->message;
        return std::get<engine::InputScript>(engine::InputScript::Parse("", "empty"));
    }
    return std::get<engine::InputScript>(std::move(parsed));
}

// The game, headless on the real content, playing a new run with the player settled at the first
// task's spawn point.
class PlayerRun : public ::testing::Test {
protected:
    void SetUp() override {
        game.Load();
        game.Session().StartAtFirstFrame(false);
        ASSERT_TRUE(game.FramesUntil([] { return TheGame().GetState() == game::Game::kPlaying; }));
        game.Frames(10);
    }
    // Frames of `dt` until the run time reaches `time`.
    void Until(double time, double dt = 0.02) {
        game.FramesUntil([&] { return game.Session().RunTime() + 1e-6 >= time; }, 100000, dt);
    }
    void Seconds(double seconds, double dt = 0.02) { Until(game.Session().RunTime() + seconds, dt); }
    // Puts the player standing at `at` looking along +z, and lets it settle.
    void Place(const glm::vec3& at) {
        ThePlayer().SetPosition(at);
        ThePlayer().SetRotation(glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
        game.Frames(5);
    }
    glm::vec3 Where() const { return ThePlayer().GetPosition(); }

    SessionFixture game;
};

TEST_F(PlayerRun, WalkingForwardTwoSecondsCoversAboutEightUnits) {
    const double start = game.Session().RunTime() + 0.5;
    game.Session().SetInputScript(
        Script(std::to_string(start) + " move 0 1\n" + std::to_string(start + 2.0) + " move 0 0\n"));
    // From the last frame before the move to the last frame before the stop: two seconds of walking.
    Until(start - 0.03);
    const glm::vec3 from = Where();
    Until(start + 1.97);
    const glm::vec3 to = Where();
    EXPECT_NEAR(glm::length(glm::vec2(to.x - from.x, to.z - from.z)), 7.65F, 0.3F);
    EXPECT_NEAR(to.x, from.x, 0.01F);
    EXPECT_GT(to.z, from.z);
    EXPECT_EQ(ThePlayer().GetState(), State::Walk);
    EXPECT_FLOAT_EQ(Controller().GetSpeed(), 4.0F);
    Seconds(0.5);
    EXPECT_EQ(ThePlayer().GetState(), State::Idle);
    EXPECT_NEAR(Where().y, 0.0F, 0.05F);
}

TEST_F(PlayerRun, SprintingLastsTenSecondsAndTheLockoutHoldsUntilFull) {
    const double start = game.Session().RunTime() + 0.2;
    game.Session().SetInputScript(
        Script(std::to_string(start) + " move 0 1\n" + std::to_string(start) + " sprint on\n"));
    Until(start + 0.1);
    ASSERT_EQ(ThePlayer().GetState(), State::Sprint);
    double sprintEnded = -1.0;
    double sprintAgain = -1.0;
    while (game.Session().RunTime() < start + 25.0 && sprintAgain < 0.0) {
        game.Frames(1);
        const State state = ThePlayer().GetState();
        if (sprintEnded < 0.0 && state == State::Walk) {
            sprintEnded = game.Session().RunTime();
            EXPECT_TRUE(ThePlayer().GetStamina()->IsInRegeneration());
        } else if (sprintEnded >= 0.0 && state == State::Sprint) {
            sprintAgain = game.Session().RunTime();
        }
    }
    EXPECT_NEAR(sprintEnded - start, 10.0, 0.1);
    // Walking refills 10 a second: the sprint comes back only once the stamina is full again.
    EXPECT_NEAR(sprintAgain - sprintEnded, 10.0, 0.1);
    EXPECT_FALSE(ThePlayer().GetStamina()->IsInRegeneration());
}

TEST_F(PlayerRun, AJumpRightAfterLandingOrInTheAirIsRefused) {
    constexpr double kStep = 0.01;
    const float ground = Where().y;
    Input().OnJump(true);
    EXPECT_FLOAT_EQ(Controller().GetVerticalVelocity(), 6.0F);
    ASSERT_TRUE(game.FramesUntil([] { return !Controller().IsGrounded(); }, 100, kStep));
    game.Frames(5, kStep);
    const float rising = Controller().GetVerticalVelocity();
    Input().OnJump(true);  // in the air
    EXPECT_FLOAT_EQ(Controller().GetVerticalVelocity(), rising);
    game.Frames(25, kStep);
    EXPECT_GT(Where().y, ground + 1.0F);

    ASSERT_TRUE(game.FramesUntil([] { return Controller().IsGrounded(); }, 300, kStep));
    game.Frames(5, kStep);  // 0.05 s after landing
    Input().OnJump(true);
    EXPECT_LT(Controller().GetVerticalVelocity(), 0.0F);
    game.Frames(6, kStep);  // 0.11 s after landing
    Input().OnJump(true);
    EXPECT_FLOAT_EQ(Controller().GetVerticalVelocity(), 6.0F);
    // Two jumps cost 20.
    EXPECT_LT(ThePlayer().GetStamina()->GetCurrent(), 100.0F);
}

TEST_F(PlayerRun, UnderTheLowShelfOnlyCrouchedAndStandingUpByItselfOnLeaving) {
    // The low shelf in the store stands at x 7, its board from z -12.6 to -11.4, 1.05 above the floor.
    Place({7.0F, 0.0F, -14.2F});
    Input().OnMove({0.0F, 1.0F});
    Seconds(1.5);
    EXPECT_LT(Where().z, -12.6F - 0.3F);  // standing, the board stops the player
    EXPECT_FALSE(Controller().IsSomethingAboveHead());

    Input().OnMove({0.0F, 0.0F});
    Place({7.0F, 0.0F, -14.2F});
    Input().OnCrouch();
    Seconds(0.5);
    EXPECT_TRUE(Controller().IsCrouching());
    EXPECT_NEAR(Controller().GetCharacterHeight(), 0.75F, 1e-4F);
    Input().OnMove({0.0F, 1.0F});
    ASSERT_TRUE(game.FramesUntil([this] { return Where().z > -12.0F; }, 200));
    EXPECT_EQ(ThePlayer().GetState(), State::Crouch);
    EXPECT_TRUE(Controller().IsSomethingAboveHead());
    Input().OnCrouch();  // refused under the board
    EXPECT_TRUE(Controller().IsCrouching());

    ASSERT_TRUE(game.FramesUntil([] { return !Controller().IsCrouching(); }, 200));
    EXPECT_GT(Where().z, -11.4F);
    Input().OnMove({0.0F, 0.0F});
    Seconds(0.6);
    EXPECT_FLOAT_EQ(Controller().GetCharacterHeight(), 2.0F);
    EXPECT_NEAR(ThePlayer().GetCameraRoot()->GetLocalPosition().y, 1.6F, 1e-5F);
    EXPECT_NEAR(Where().y, 0.0F, 0.05F);
}

// A crouch that turns round before the last one ended: the height goes on from where it stands to
// the new end and never first runs the rest of the earlier move.
struct CrouchTurnCase {
    const char* what;
    bool startCrouched;
    bool ceilingCancels;  // the head probe, not a press, stands the player up
    float turnAfter;      // seconds after the first press
    float endHeight;
};

void PrintTo(const CrouchTurnCase& c, std::ostream* out) {
    *out << c.what;
}

class PlayerCrouchTurn : public PlayerRun, public ::testing::WithParamInterface<CrouchTurnCase> {
protected:
    // A board over the head that the head probe sees and the standing capsule does not touch.
    engine::Node& Ceiling() {
        engine::Node& board = game.World().CreateRoot("LowBoard");
        board.SetWorldPosition(Where() + glm::vec3(0.0F, 2.1F, 0.0F));
        board.AddComponent<engine::BoxCollider>().SetSize({0.4F, 0.2F, 0.4F});
        return board;
    }
};

TEST_P(PlayerCrouchTurn, TheHeightHeadsStraightForTheNewEnd) {
    const CrouchTurnCase c = GetParam();
    Place({-2.0F, 0.0F, -6.0F});
    if (c.startCrouched) {
        Input().OnCrouch();
        Seconds(0.6);
        ASSERT_FLOAT_EQ(Controller().GetCharacterHeight(), 0.75F);
    }
    const double pressed = game.Session().RunTime();
    Input().OnCrouch();
    if (c.ceilingCancels) {
        game.Frames(2);
        engine::Node& board = Ceiling();
        game.Frames(2);  // seen by the head probe
        ASSERT_TRUE(Controller().IsSomethingAboveHead());
        board.SetActive(false);  // gone: the next physics step stands the player up
        game.Frames(1);
        ASSERT_FALSE(Controller().IsCrouching());
        ASSERT_LT(game.Session().RunTime() - pressed, 0.2);  // while the first half still runs
    } else {
        Seconds(c.turnAfter);
        Input().OnCrouch();
    }
    const float turnedAt = Controller().GetCharacterHeight();
    const float towards = c.endHeight > turnedAt ? 1.0F : -1.0F;
    float last = turnedAt;
    for (int frame = 0; frame < 30; ++frame) {
        game.Frames(1);
        const float height = Controller().GetCharacterHeight();
        ASSERT_GE((height - last) * towards, -1e-5F) << "frame " << frame << ": " << last << " to " << height;
        last = height;
    }
    EXPECT_FLOAT_EQ(last, c.endHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerCrouchTurn,
    ::testing::Values(CrouchTurnCase{"standing up a tenth after crouching", false, false, 0.1F, 2.0F},
                      CrouchTurnCase{"standing up just before the half way", false, false, 0.18F, 2.0F},
                      CrouchTurnCase{"crouching a tenth after standing up", true, false, 0.1F, 0.75F},
                      CrouchTurnCase{"the head probe standing up mid-crouch", false, true, 0.0F, 2.0F}));

TEST_F(PlayerRun, ATenthOfASecondFrameAtSprintSpeedDoesNotPassTheWall) {
    Place({0.0F, 0.0F, 3.6F});  // the store's north wall runs from z 4.9 to 5.1
    Input().OnMove({0.0F, 1.0F});
    Input().OnSprint(true);
    for (int frame = 0; frame < 30; ++frame) {
        game.Frames(1, 0.1);
        ASSERT_LT(Where().z, 4.9F - 0.3F) << frame;
        ASSERT_GT(Where().y, -0.05F) << frame;
    }
}

// A walk through every room on foot, turning at each waypoint the way a player would: the doorways are
// wide enough, nothing blocks the way, and the player never leaves the building or the floor.
TEST_F(PlayerRun, EveryRoomOfTheBuildingIsReachedOnFootFromTheStore) {
    struct Waypoint {
        const char* room;  // named where the walk arrives in a room
        glm::vec2 at;      // x, z
    };
    const Waypoint route[] = {
        {"", {-2.0F, -3.0F}},
        {"", {-5.0F, -3.0F}},
        {"", {-7.0F, 0.0F}},
        {"", {-7.0F, -8.0F}},
        {"warehouse", {-14.0F, -8.0F}},
        {"", {-7.0F, -8.0F}},
        {"", {-7.0F, 5.0F}},
        {"office", {-14.0F, 8.0F}},
        {"", {-7.0F, 5.0F}},
        // Past the tip of the office door's north leaf, swung into the corridor behind the player.
        {"", {-6.5F, 5.0F}},
        {"", {-6.5F, 12.0F}},
        {"north hall", {2.0F, 12.0F}},
        {"", {10.6F, 12.0F}},
        {"", {10.6F, 9.0F}},
        {"generator room", {16.0F, 9.0F}},
        {"", {10.6F, 9.0F}},
        {"", {10.6F, -1.0F}},
        {"server room", {16.0F, -1.0F}},
        {"", {10.6F, -1.0F}},
        {"", {10.6F, -10.0F}},
        {"archive", {16.0F, -10.0F}},
        {"", {10.6F, -10.0F}},
        {"", {10.6F, -2.0F}},
        {"", {7.5F, -2.0F}},
        {"", {7.5F, 4.0F}},
        {"storage room", {8.0F, 6.0F}},
        {"", {5.5F, -3.0F}},
        {"store", {2.0F, -3.0F}},
    };
    // The shutters of the warehouse, the server room and the archive up, as the story leaves them.
    for (const char* shutter : {"WarehouseShutter", "ServerShutter", "ArchiveShutter"}) {
        engine::Node& panel = *game.World().FindPath(std::string("World/Locks/") + shutter + "/Panel");
        panel.SetLocalPosition({0.0F, 4.4F, 0.0F});
    }
    Input().OnMove({0.0F, 1.0F});
    std::vector<std::string> reached;
    for (const Waypoint& point : route) {
        const auto here = [this] { return glm::vec2(Where().x, Where().z); };
        const float limit = glm::length(point.at - here()) / 4.0F + 2.0F;
        const bool arrived = game.FramesUntil(
            [&] {
                const glm::vec2 way = point.at - here();
                const float yaw = glm::degrees(std::atan2(way.x, way.y));
                ThePlayer().SetRotation(engine::FromEulerDegrees({0.0F, yaw, 0.0F}));
                EXPECT_TRUE(std::abs(Where().x) < 20.0F && std::abs(Where().z) < 15.0F && Where().y > -0.05F)
                    << "outside the building at " << Where().x << ", " << Where().y << ", " << Where().z;
                return glm::length(way) < 0.4F;
            },
            static_cast<int>(limit / 0.02F));
        ASSERT_TRUE(arrived) << "stuck at " << Where().x << ", " << Where().z << " on the way to "
                             << point.at.x << ", " << point.at.y;
        if (*point.room != '\0') {
            reached.emplace_back(point.room);
        }
    }
    EXPECT_EQ(reached, (std::vector<std::string>{"warehouse", "office", "north hall", "generator room",
                                                 "server room", "archive", "storage room", "store"}));
}

// Puts a copy of the item's world object in front of the player's eyes, held still.
engine::Node& InFrontOfTheEyes(SessionFixture& game, int itemId, float distance) {
    const game::ItemObject& item = *game::DroppedItems::GetInstance()->GetItem(itemId);
    engine::Node& copy = item.droppedItemTemplate.get()->Instantiate(game.World(), nullptr);
    TheGame().SpawnItem(copy);
    copy.GetComponent<engine::RigidBody>()->SetKinematic(true);
    const engine::Node& eye = *ThePlayer().GetCameraTransform();
    copy.SetWorldPosition(eye.GetWorldPosition() + eye.Forward() * distance);
    return copy;
}

std::array<int, 4> Slots() {
    std::array<int, 4> ids{};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const game::ItemRef& slot = ThePlayer().GetInventory().GetSlots()[i];
        ids[i] = slot ? slot->item->id : -1;
    }
    return ids;
}

TEST_F(PlayerRun, AGamepadWalksLooksAndPicksUp) {
    engine::InputSystem& devices = game.Session().GetInput();
    Place({0.0F, 0.0F, -6.0F});
    devices.GamepadAdded(0);
    devices.GamepadAxisMotion(0, engine::GamepadAxis::LeftY, 1.0F);  // pushed forward
    Seconds(1.0);
    // On desktop the scheme follows the device in use; only phones fix it at start.
    EXPECT_FALSE(
        ThePlayer().GetNode().GetComponent<engine::InputActions>()->GetNeverAutoSwitchControlSchemes());
    EXPECT_EQ(devices.GetCurrentScheme(), "Gamepad");
    EXPECT_EQ(ThePlayer().GetState(), State::Walk);
    EXPECT_GT(Where().z, -6.0F + 3.0F);
    devices.GamepadAxisMotion(0, engine::GamepadAxis::LeftY, 0.0F);

    // Half a tilt to the right, past the stick's dead zone (0.125 to 0.925), turns the view by
    // 180 x 0.375 / 0.8 = 84.4 degrees a second.
    const float yaw = engine::EulerDegrees(ThePlayer().GetTransform().GetWorldRotation()).y;
    devices.GamepadAxisMotion(0, engine::GamepadAxis::RightX, 0.5F);
    Seconds(1.0);
    devices.GamepadAxisMotion(0, engine::GamepadAxis::RightX, 0.0F);
    game.Frames(2);
    const float turned =
        engine::DeltaAngle(yaw, engine::EulerDegrees(ThePlayer().GetTransform().GetWorldRotation()).y);
    EXPECT_NEAR(turned, 84.375F, 2.0F);

    engine::Node& soda = InFrontOfTheEyes(game, 3, 1.2F);
    game.Frames(3);
    devices.GamepadButtonDown(0, engine::GamepadButton::West);
    game.Frames(2);
    devices.GamepadButtonUp(0, engine::GamepadButton::West);
    EXPECT_FALSE(soda.IsActiveSelf());
    EXPECT_EQ(Slots()[0], 3);
}

TEST_F(PlayerRun, FourItemsArePickedUpAndTheFifthIsRefused) {
    const int items[] = {1, 3, 5, 6, 7};
    std::vector<engine::Node*> copies;
    for (const int id : items) {
        engine::Node& copy = InFrontOfTheEyes(game, id, 1.2F);
        copies.push_back(&copy);
        game.Frames(3);
        ASSERT_NE(ThePlayer().GetLastInteractable(), nullptr) << id;
        EXPECT_EQ(ThePlayer().GetTip().text, game::DroppedItems::GetInstance()->GetItem(id)->nametag);
        Input().OnInteract();
        game.Frames(2);
        if (id != 7) {
            EXPECT_FALSE(copy.IsActiveSelf()) << id;
        }
    }
    EXPECT_TRUE(copies.back()->IsActiveSelf());
    EXPECT_EQ(Slots(), (std::array<int, 4>{1, 3, 5, 6}));
    EXPECT_EQ(game.TraceEvents("pickup").size(), 4U);
    EXPECT_EQ(game.TraceEvents("interact").size(), 4U);
    EXPECT_EQ(ThePlayer().GetInventory().CurrentSlot(), 3);
}

TEST_F(PlayerRun, EachSlotDropsItsItemForwardIntoTheBuilding) {
    ThePlayer().GetInventory().Load("1>3>5>8");
    engine::Node& world = *TheGame().GetDroppedItemsNode();
    const std::size_t before = world.GetChildCount();
    const glm::vec3 from = Where();
    std::vector<glm::vec3> facing;
    for (int slot = 0; slot < 4; ++slot) {
        // A quarter turn each time, so every item lands on the floor of its own.
        ThePlayer().SetRotation(engine::FromEulerDegrees({0.0F, 90.0F * static_cast<float>(slot), 0.0F}));
        game.Frames(2);
        facing.push_back(ThePlayer().GetTransform().Forward());
        Input().OnSlotSelect(slot);
        EXPECT_EQ(ThePlayer().GetInventory().CurrentSlot(), slot);
        Input().OnSlotDrop();
        EXPECT_EQ(ThePlayer().GetInventory().GetSlots()[static_cast<std::size_t>(slot)], nullptr);
        EXPECT_EQ(ThePlayer().GetInventory().CurrentSlot(), -1);
        ASSERT_EQ(world.GetChildCount(), before + static_cast<std::size_t>(slot) + 1);
    }
    Seconds(2.0);
    const int expected[] = {1, 3, 5, 8};
    for (std::size_t i = 0; i < 4; ++i) {
        const engine::Node& dropped = world.GetChild(before + i);
        EXPECT_EQ(dropped.GetComponentInChildren<game::DroppedItem>(true)->GetItemId(), expected[i]);
        const glm::vec3 at = dropped.GetWorldPosition();
        EXPECT_GT(glm::dot(at - from, facing[i]), 0.8F) << i;  // thrown forward
        EXPECT_GT(at.y, 0.0F) << i;                            // on the floor, not through it
        EXPECT_LT(at.y, 0.3F) << i;
        EXPECT_EQ(dropped.Find("Model")->GetLocalScale(), glm::vec3(1.0F)) << i;  // popped in
    }
    // An upright item (the soda) lands standing.
    const glm::vec3 up = world.GetChild(before + 1).GetWorldRotation() * glm::vec3(0.0F, 1.0F, 0.0F);
    EXPECT_GT(up.y, 0.99F);
    EXPECT_EQ(Slots(), (std::array<int, 4>{-1, -1, -1, -1}));
}

// A dropped item starts ahead of the body, never inside it (the body would throw it through the wall
// and out of the building): on this side of a wall the hands reach into, ahead when looking straight
// down, and not at all with the face to the wall, where the item stays in hands.
struct DropPlaceCase {
    const char* what;
    glm::vec3 at;
    float pitch;  // degrees, down positive
    bool dropped;
};

void PrintTo(const DropPlaceCase& c, std::ostream* out) {
    *out << c.what;
}

class PlayerDropPlace : public PlayerRun, public ::testing::WithParamInterface<DropPlaceCase> {};

TEST_P(PlayerDropPlace, TheItemStartsAheadOfTheBodyOnThisSideOfTheWall) {
    const DropPlaceCase c = GetParam();
    Place(c.at);
    Input().OnLook({0.0F, c.pitch});
    game.Frames(1);
    Input().OnLook({0.0F, 0.0F});
    ThePlayer().GetInventory().Load("5");
    engine::Node& world = *TheGame().GetDroppedItemsNode();
    const std::size_t before = world.GetChildCount();
    game.Frames(2);
    const glm::vec3 body = Where();
    Input().OnSlotDrop();
    if (!c.dropped) {
        EXPECT_EQ(Slots(), (std::array<int, 4>{5, -1, -1, -1}));
        EXPECT_EQ(world.GetChildCount(), before);
        return;
    }
    ASSERT_EQ(world.GetChildCount(), before + 1);
    EXPECT_EQ(Slots(), (std::array<int, 4>{-1, -1, -1, -1}));
    const glm::vec3 item = world.GetChild(before).GetWorldPosition();
    const glm::vec2 ahead(item.x - body.x, item.z - body.z);
    EXPECT_GE(glm::length(ahead), 0.5F);  // clear of the body (radius 0.35)
    EXPECT_GT(ahead.y, 0.45F);            // in the view's heading (+z)
    EXPECT_LT(item.z, 4.9F - 0.05F);      // the store's north wall runs from z 4.9 to 5.1
    EXPECT_GT(item.y, 0.0F);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerDropPlace,
    ::testing::Values(DropPlaceCase{"a step from the wall", {0.0F, 0.0F, 3.9F}, 0.0F, true},
                      DropPlaceCase{"the face to the wall", {0.0F, 0.0F, 4.4F}, 0.0F, false},
                      DropPlaceCase{"looking straight down", {0.0F, 0.0F, 2.0F}, 90.0F, true}));

// The screen point (pixels from the top left) at the middle of a slot of the bar.
glm::vec2 SlotOnScreen(int slot) {
    const engine::Node& bar = *ThePlayer().GetInventory().inventoryUI->GetSlot(slot).GetNode().GetParent();
    const engine::Node& widget = bar.GetChild(static_cast<std::size_t>(slot));
    const engine::Canvas& canvas = *ThePlayer().GetGameUI()->GetComponent<engine::Canvas>();
    return canvas.CanvasToScreen(engine::RectTransform::RectOf(widget).Center());
}

TEST_F(PlayerRun, TappingASlotSelectsItAndHoldingItDrops) {
    ThePlayer().GetInventory().Load("6>7");
    engine::Node& world = *TheGame().GetDroppedItemsNode();
    const std::size_t before = world.GetChildCount();
    const glm::vec2 first = SlotOnScreen(0);
    const glm::vec2 second = SlotOnScreen(1);
    Until(2.5);  // the black transition of the start has uncovered the screen
    const double t = game.Session().RunTime() + 0.1;
    auto at = [t](double offset) { return std::to_string(t + offset); };
    auto point = [](glm::vec2 p) { return std::to_string(p.x) + " " + std::to_string(p.y); };
    game.Session().SetInputScript(Script(at(0.0) + " touch down " + point(first) + "\n" + at(0.1) +
                                         " touch up\n" + at(0.5) + " touch down " + point(second) + "\n" +
                                         at(1.2) + " touch up\n"));
    Until(t + 0.3);
    EXPECT_EQ(ThePlayer().GetInventory().CurrentSlot(), 0);  // a tap selects
    EXPECT_EQ(world.GetChildCount(), before);
    Until(t + 1.5);
    EXPECT_EQ(Slots(), (std::array<int, 4>{6, -1, -1, -1}));  // the held slot dropped its item
    ASSERT_EQ(world.GetChildCount(), before + 1);
    EXPECT_EQ(world.GetChild(before).GetComponentInChildren<game::DroppedItem>(true)->GetItemId(), 7);
}

TEST_F(PlayerRun, TheTraceHasAPlayerLineEveryHalfSecondOfPlay) {
    ThePlayer().GetInventory().Load("5>>9");
    const std::size_t before = game.TraceEvents("player").size();
    Seconds(3.0);
    const std::vector<nlohmann::json> lines = game.TraceEvents("player");
    ASSERT_GE(lines.size() - before, 6U);
    ASSERT_LE(lines.size() - before, 7U);
    const nlohmann::json& last = lines.back();
    EXPECT_EQ(last["state"], "Idle");
    EXPECT_EQ(last["slots"], nlohmann::json::parse("[5, 9, -1, -1]"));
    EXPECT_EQ(last["hands"], 1);
    EXPECT_EQ(last["pos"].size(), 3U);
    EXPECT_DOUBLE_EQ(last["stamina"].get<double>(), 100.0);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_NEAR(lines[i]["t"].get<double>() - lines[i - 1]["t"].get<double>(), 0.5, 0.021);
    }
}

TEST(PlayerSaveAndContinue, SlotsAndWorldItemsComeBackAsTheyWereWritten) {
    std::string save;
    glm::vec3 sodaAt{0.0F};
    {
        SessionFixture first;
        first.Load();
        first.Session().StartAtFirstFrame(false);
        ASSERT_TRUE(first.FramesUntil([] { return TheGame().GetState() == game::Game::kPlaying; }));
        // Aim down at the broom on the floor and take it.
        ThePlayer().SetPosition({2.0F, 0.0F, -5.6F});
        first.Frames(3);
        Input().OnLook({0.0F, 45.0F});
        first.Frames(1);
        Input().OnLook({0.0F, 0.0F});
        first.Frames(3);
        Input().OnInteract();
        ASSERT_EQ(first.TraceEvents("pickup").size(), 1U);
        ThePlayer().GetInventory().PickupItem(
            std::make_shared<game::ItemDTO>(*game::DroppedItems::GetInstance()->GetItem(1)));
        ThePlayer().GetInventory().PickupItem(
            std::make_shared<game::ItemDTO>(*game::DroppedItems::GetInstance()->GetItem(3)));
        Input().OnSlotDrop();
        first.Frames(100);
        engine::Node& world = *TheGame().GetDroppedItemsNode();
        sodaAt = world.GetChild(world.GetChildCount() - 1).GetWorldPosition();
        TheGame().PerformSave(*game::Tasks::GetInstance()->GetTask(0));
        const auto saves = first.TraceEvents("save");
        ASSERT_EQ(saves.size(), 1U);
        save = saves[0]["value"].get<std::string>();
    }
    EXPECT_EQ(save.substr(0, save.find("<<")), "0>1>>");
    EXPECT_EQ(save.substr(save.find("<<") + 2, 3), "0<<");

    SessionFixture second;
    second.Load();
    game::Data::GetInstance()->UpdateSave(save);
    second.Session().StartAtFirstFrame(true);
    ASSERT_TRUE(second.FramesUntil([] { return TheGame().GetState() == game::Game::kPlaying; }));
    EXPECT_EQ(Slots(), (std::array<int, 4>{0, 1, -1, -1}));
    EXPECT_EQ(ThePlayer().GetInventory().CurrentSlot(), 1);
    engine::Node& world = *TheGame().GetDroppedItemsNode();
    EXPECT_FALSE(world.Find("Broom")->IsActiveSelf());  // it is in the bag
    const engine::Node& soda = world.GetChild(world.GetChildCount() - 1);
    EXPECT_EQ(soda.GetComponentInChildren<game::DroppedItem>(true)->GetItemId(), 3);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(soda.GetWorldPosition()[axis], sodaAt[axis], 1e-4F) << axis;
    }
    second.Frames(30);
    const auto lines = second.TraceEvents("player");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["slots"], nlohmann::json::parse("[0, 1, -1, -1]"));
    EXPECT_EQ(lines.back()["hands"], 1);
}

}  // namespace
