// What the player aims at and what its input handlers do with it, on the real player and building: the
// 3-unit ray against its layers, the tip, the highlight calls, interactions that happen or not, the item
// in hands, and the screen noise from the monster.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"
#include "game/core/Game.h"
#include "game/monster/Monster.h"
#include "game/player/PlayerInput.h"
#include "game/player/Stamina.h"
#include "game/rendering/Postprocessing.h"
#include "game/ui/Subtitles.h"
#include "game/ui/UI.h"
#include "game/world/IInteractable.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace {

using game_tests::NewItem;
using game_tests::TheGame;

// Something to aim at that records what the player does with it.
class Target final : public engine::Component, public game::IInteractable {
public:
    // Returns a view into the public tip string, so a test can change the text between frames and
    // the next read sees it. A view taken before such a change must not be kept.
    std::string_view Tip() const override { return tip; }
    std::string ExtraData() const override { return "TestTarget"; }
    bool IsInteracted() const override { return interacted; }
    engine::Node& SceneObject() const override { return GetNode(); }
    // Counts the call before answering, so a refused interaction (answer false) still shows up in
    // interactions. That separates "asked and refused" from "not asked at all".
    bool OnInteract(game::Player& player) override {
        (void)player;
        ++interactions;
        return answer;
    }
    // Keeps the calls in order rather than just the last state, so a repeated highlight or a
    // missing switch-off shows up in the comparison.
    void OnHighlight(game::Player& player, bool enable) override {
        (void)player;
        highlights.push_back(enable);
    }

    std::string tip = "Use the thing";
    bool interacted = false;
    bool answer = true;
    int interactions = 0;
    std::vector<bool> highlights;
};

class PlayerAim : public player_tests::PlayingTest {
protected:
    // The bag is emptied so the first pickup of a test lands in slot 0. The listener comes after
    // the base SetUp because it needs the player to exist.
    void SetUp() override {
        PlayingTest::SetUp();
        player().GetInventory().Clear();
        player().OnLastInteractableUpdate.AddWithId(
            engine::CallbackId::Key(this), [this](game::IInteractable* now) { aimChanges.push_back(now); });
    }
    glm::vec3 Eye() { return player().GetCameraTransform()->GetWorldPosition(); }
    glm::vec3 Ahead() { return player().GetCameraTransform()->Forward(); }

    // A box 0.6 across whose near face lies `distance` ahead of the camera, on `layer`, tagged.
    engine::Node& Box(const std::string& name, float distance, const std::string& layer,
                      const std::string& tag, bool trigger) {
        engine::Node& node = session.World().CreateRoot(name);
        node.SetTag(tag);
        node.SetLayer(session.World().LayerIndex(layer));
        // The box is 0.1 deep and placed by its centre, so half of that, 0.05, is added to bring
        // the near face to the asked distance: 2.9 puts the centre at 2.95. Sharing the camera's
        // rotation keeps that face square to the ray.
        node.SetWorldPose(Eye() + Ahead() * (distance + 0.05F),
                          player().GetCameraTransform()->GetWorldRotation());
        auto& box = node.AddComponent<engine::BoxCollider>();
        box.SetSize({0.6F, 0.6F, 0.1F});
        box.SetTrigger(trigger);
        return node;
    }
    // Has all that the player looks for: the layer, the tag and a component that implements
    // IInteractable. The tests on glass and on a bare tagged box each leave some of this out.
    Target& Aimable(float distance) {
        return Box("Target", distance, "Interactable", "Interactable", true).AddComponent<Target>();
    }

    // What OnLastInteractableUpdate passed, in order, with nullptr for losing the target.
    std::vector<game::IInteractable*> aimChanges;
};

struct DistanceCase {
    float distance;
    bool found;
};

void PrintTo(const DistanceCase& c, std::ostream* out) {
    *out << c.distance << " units";
}

class PlayerAimDistance : public PlayerAim, public ::testing::WithParamInterface<DistanceCase> {};

// Several frames pass with the target in view, yet one highlight and one aim change are expected:
// both mark a change of aim and are not repeated while it lasts. Out of reach, the target must not
// be touched at all.
TEST_P(PlayerAimDistance, OnlyWithinThreeUnits) {
    Target& target = Aimable(GetParam().distance);
    session.Frames(3);
    if (!GetParam().found) {
        EXPECT_EQ(player().GetLastInteractable(), nullptr);
        EXPECT_FALSE(player().GetTip().shown);
        EXPECT_FLOAT_EQ(player().GetTip().CrosshairAlpha(), 1.0F);
        EXPECT_TRUE(target.highlights.empty());
        return;
    }
    EXPECT_EQ(player().GetLastInteractable(), &target);
    EXPECT_TRUE(player().GetTip().shown);
    EXPECT_EQ(player().GetTip().text, "Use the thing");
    EXPECT_FLOAT_EQ(player().GetTip().CrosshairAlpha(), 0.0F);
    EXPECT_EQ(target.highlights, std::vector<bool>{true});
    EXPECT_EQ(aimChanges, std::vector<game::IInteractable*>{&target});
}

INSTANTIATE_TEST_SUITE_P(Distances, PlayerAimDistance,
                         ::testing::Values(DistanceCase{2.9F, true}, DistanceCase{3.5F, false},
                                           DistanceCase{0.5F, true}));

TEST_F(PlayerAim, GlassOnTheDefaultLayerBlocksAndOtherLayersDoNot) {
    Target& target = Aimable(2.5F);
    // Stands between the eye and the target, from 1.2 to 1.3 units, solid and untagged. On
    // "Default" it stops the ray; the same box moved to "Ground" lets the ray through to the
    // target at 2.5.
    engine::Node& glass = Box("Glass", 1.2F, "Default", "Untagged", false);
    session.Frames(3);
    EXPECT_EQ(player().GetLastInteractable(), nullptr);
    EXPECT_TRUE(target.highlights.empty());

    glass.SetLayer(session.World().LayerIndex("Ground"));
    session.Frames(3);
    EXPECT_EQ(player().GetLastInteractable(), &target);
}

TEST_F(PlayerAim, ATaggedColliderWithNothingToUseCountsAsNothing) {
    // Layer and tag are right but there is no IInteractable on the node. The aim goes from nothing
    // to nothing, so listeners hear no change either.
    Box("Tagged", 1.5F, "Interactable", "Interactable", true);
    session.Frames(3);
    EXPECT_EQ(player().GetLastInteractable(), nullptr);
    EXPECT_FALSE(player().GetTip().shown);
    EXPECT_TRUE(aimChanges.empty());
}

TEST_F(PlayerAim, TheTipIsReadEveryStepAndLeavingBringsTheCrosshairBack) {
    Target& target = Aimable(2.0F);
    session.Frames(3);
    target.tip = "It works now";
    session.Frames(1);
    EXPECT_EQ(player().GetTip().text, "It works now");

    // Switching the node off takes its collider out of the ray's way, which stands in for looking
    // elsewhere. The target must still get its highlight call with false, although its node is
    // inactive by then.
    target.GetNode().SetActive(false);
    session.Frames(1);
    EXPECT_FALSE(player().GetTip().shown);
    EXPECT_EQ(player().GetTip().text, "");
    EXPECT_FLOAT_EQ(player().GetTip().CrosshairAlpha(), 1.0F);
    EXPECT_EQ(target.highlights, (std::vector<bool>{true, false}));
}

TEST_F(PlayerAim, MovingFromOneTargetToAnotherSwitchesTheHighlightOnly) {
    Target& first = Aimable(2.0F);
    session.Frames(3);
    // The nearer box covers the first one, so the aim passes straight from one target to the other
    // without a moment of nothing.
    Target& second = Aimable(1.0F);
    session.Frames(3);
    EXPECT_EQ(first.highlights, (std::vector<bool>{true, false}));
    EXPECT_EQ(second.highlights, std::vector<bool>{true});
    // The update event fires when the aim goes from nothing to something or back, not on a direct
    // switch. A listener that needs the exact target has to ask GetLastInteractable.
    EXPECT_EQ(aimChanges, std::vector<game::IInteractable*>{&first});

    // Both go off before the next frame. With only the nearer one gone, the ray would reach the
    // first target again and add another highlight to its list.
    second.GetNode().SetActive(false);
    first.GetNode().SetActive(false);
    session.Frames(3);
    EXPECT_EQ(second.highlights, (std::vector<bool>{true, false}));
    EXPECT_EQ(aimChanges, (std::vector<game::IInteractable*>{&first, nullptr}));
    EXPECT_FALSE(player().GetTip().shown);
}

// The first two fields set up the target, the last two are expected: how many times OnInteract is
// called, and whether the use reaches the game's event and the trace.
struct InteractCase {
    bool interacted;
    bool answer;
    int calls;
    bool reported;
};

void PrintTo(const InteractCase& c, std::ostream* out) {
    *out << (c.interacted ? "interacted" : "not interacted") << ", answer " << c.answer;
}

class PlayerInteract : public PlayerAim, public ::testing::WithParamInterface<InteractCase> {};

TEST_P(PlayerInteract, OnlyAnAcceptedInteractionIsReported) {
    const InteractCase c = GetParam();
    Target& target = Aimable(1.5F);
    target.interacted = c.interacted;
    target.answer = c.answer;
    std::vector<game::IInteractable*> relayed;
    // The game's event gets a lambda that refers to the local vector, so it is removed at the end
    // of the test, before the vector is gone.
    TheGame().OnInteract.AddWithId(engine::CallbackId::Key(this),
                                   [&relayed](game::IInteractable* used) { relayed.push_back(used); });
    session.Frames(3);
    player().OnInteractClick();

    EXPECT_EQ(target.interactions, c.calls);
    EXPECT_EQ(relayed.size(), c.reported ? 1U : 0U);
    EXPECT_EQ(game_tests::TraceValues(session, "interact", "tag").size(), c.reported ? 1U : 0U);
    TheGame().OnInteract.RemoveId(engine::CallbackId::Key(this));
}

// An accepting target is called once and reported; a refusing one is called once and not reported;
// one already interacted with is not even called.
INSTANTIATE_TEST_SUITE_P(Answers, PlayerInteract,
                         ::testing::Values(InteractCase{false, true, 1, true},
                                           InteractCase{false, false, 1, false},
                                           InteractCase{true, true, 0, false}));

TEST_F(PlayerAim, InteractWithNothingAimedAtDrinksTheSodaInHands) {
    game::Stamina& stamina = *player().GetStamina();
    stamina.SetMaximum(100.0F);
    // Spending 60 of at most 100 leaves 40 or less, so a full 100 afterwards can only come from
    // the soda. Drinking also uses it up: both the hands and slot 0 end empty.
    ASSERT_TRUE(stamina.TrySpend(60.0F));
    player().GetInventory().PickupItem(NewItem(3));
    player().OnInteractClick();
    EXPECT_FLOAT_EQ(stamina.GetCurrent(), 100.0F);
    EXPECT_EQ(player().GetInventory().GetItemInHands(), nullptr);
    EXPECT_EQ(player().GetInventory().GetSlots()[0], nullptr);

    // Items that do nothing from the hands stay.
    player().GetInventory().PickupItem(NewItem(0));
    player().OnUseItem();
    ASSERT_NE(player().GetInventory().GetItemInHands(), nullptr);
}

TEST_F(PlayerAim, TheStunItemGoesToTheGameWhichKeepsItWhenNothingWaits) {
    player().GetInventory().PickupItem(NewItem(4));
    // The player hands the item over without using it up itself. With no one to take it, the game
    // answers with a subtitle and item 4 must still be in hands.
    player().OnUseItem();
    session.Frames(60);
    EXPECT_EQ(game::Subtitles::GetInstance()->GetCurrentText(), "For some reason I can't use it now...");
    ASSERT_NE(player().GetInventory().GetItemInHands(), nullptr);
    EXPECT_EQ(player().GetInventory().GetItemInHands()->item->id, 4);
}

TEST_F(PlayerAim, ASlotKeyHighlightsTheTargetAgainAndAnnouncesTheHands) {
    Target& target = Aimable(1.5F);
    player().GetInventory().PickupItem(NewItem(1));
    player().GetInventory().PickupItem(NewItem(5));
    std::vector<int> inHands;
    // Keyed by the address of the local vector, which keeps this listener apart from the fixture's
    // own one. A null item, meaning empty hands, is stored as -1.
    player().OnItemOnHandsUpdate.AddWithId(
        engine::CallbackId::Key(&inHands),
        [&inHands](const game::ItemObject* item) { inHands.push_back(item != nullptr ? item->id : -1); });
    session.Frames(3);
    // Item 5 was picked up last and is in hands, so key 0 brings item 1 up. The target gets a
    // second highlight with true and no false between, so OnHighlight must cope with repeated
    // calls.
    player().OnSlotKeyboardClick(0);
    EXPECT_EQ(target.highlights, (std::vector<bool>{true, true}));
    ASSERT_FALSE(inHands.empty());
    EXPECT_EQ(inHands.back(), 1);
}

TEST_F(PlayerAim, UnsubscribedTheHandlersDoNothing) {
    Target& target = Aimable(1.5F);
    session.Frames(3);
    // Unsubscribing closes the input handlers but leaves the aim alone. After Subscribe a click
    // therefore reaches the same target at once, without another frame.
    player().Unsubscribe();
    player().OnInteractClick();
    EXPECT_EQ(target.interactions, 0);
    // Aiming goes on while unsubscribed.
    EXPECT_EQ(player().GetLastInteractable(), &target);
    player().Subscribe();
    player().OnInteractClick();
    EXPECT_EQ(target.interactions, 1);
}

TEST_F(PlayerAim, WhileThePauseOrAnAdvertHoldsTheGameTheKeysOfTheHandsWait) {
    // One way to stop the game and the matching way to let it go on. The same checks run for each,
    // so a new kind of hold only needs another entry.
    struct Case {
        const char* what;
        std::function<void()> hold;
        std::function<void()> release;
    };
    engine::UiSystem& ui = session.Session().GetUi();
    const std::vector<Case> cases{
        {"the pause", [] { game::UI::GetInstance()->ShowPause(); },
         [] { game::UI::GetInstance()->HidePause(); }},
        {"an advert", [] { game::Game::GetAds().ShowRewarded([] {}); },
         [this, &ui] {
             EXPECT_EQ(ui.PressControl(session.World(), "advert.skip").kind,
                       engine::UiSystem::ControlResult::Kind::Done);
         }},
    };
    engine::InputSystem& devices = session.Session().GetInput();
    // Press and release each get their own frame, so the devices are read once with the key down
    // and once with it up.
    auto press = [&](engine::Key key) {
        devices.KeyDown(key);
        session.Frames(1);
        devices.KeyUp(key);
        session.Frames(1);
    };
    Target& target = Aimable(1.5F);
    game::Stamina& stamina = *player().GetStamina();
    stamina.SetMaximum(100.0F);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round drinks its soda at the end, so the next round needs a new one.
        player().GetInventory().PickupItem(NewItem(3));  // a soda, drunk by the use key
        session.Frames(3);
        ASSERT_EQ(player().GetLastInteractable(), &target);
        c.hold();
        session.Frames(5);
        ASSERT_FLOAT_EQ(session.World().GetTimeScale(), 0.0F);
        // Spends all but 50, whatever the level was, and does so once time stands still. The soda
        // would change that level, so 50 after the key presses proves it was not drunk.
        ASSERT_TRUE(stamina.TrySpend(stamina.GetCurrent() - 50.0F));
        const int before = target.interactions;
        press(engine::Key::E);
        press(engine::Key::F);
        press(engine::Key::Q);
        // The pad is added and removed within the round, so the next round can add it under the
        // same id.
        devices.GamepadAdded(3);
        devices.GamepadButtonDown(3, engine::GamepadButton::West);
        session.Frames(1);
        devices.GamepadButtonUp(3, engine::GamepadButton::West);
        devices.GamepadRemoved(3);
        session.Frames(1);
        EXPECT_EQ(target.interactions, before);
        EXPECT_FLOAT_EQ(stamina.GetCurrent(), 50.0F) << "the soda is not drunk";
        ASSERT_NE(player().GetInventory().GetItemInHands(), nullptr) << "nor dropped";
        c.release();
        session.Frames(3);
        ASSERT_GT(session.World().GetTimeScale(), 0.0F);
        // The same keys work once time runs again, which shows that the hold blocked them and not
        // the setup. The target never sets interacted, so it can be used again in the second
        // round.
        press(engine::Key::E);
        EXPECT_EQ(target.interactions, before + 1);
        press(engine::Key::F);
        EXPECT_FLOAT_EQ(stamina.GetCurrent(), 100.0F);
    }
}

TEST_F(PlayerAim, WalkingIntoATaskZoneReportsItOnceThroughTheGame) {
    engine::Node& zone = session.World().CreateRoot("Zone");
    zone.SetTag("TaskZone");
    zone.SetWorldPosition(player().GetPosition() + player().GetTransform().Forward() * 2.0F +
                          glm::vec3(0, 1, 0));
    zone.AddComponent<engine::BoxCollider>().SetTrigger(true);
    // Sits exactly where the zone is, so the player walks into both triggers together and only the
    // tag tells them apart.
    engine::Node& other = session.World().CreateRoot("Other");
    other.SetWorldPosition(zone.GetWorldPosition());
    other.AddComponent<engine::BoxCollider>().SetTrigger(true);  // not a task zone
    std::vector<engine::Node*> entered;
    TheGame().OnTaskZoneEnter.AddWithId(engine::CallbackId::Key(this),
                                        [&entered](engine::Node* node) { entered.push_back(node); });
    // The move input stays set until another call changes it, so one call keeps the player walking
    // for the whole 1.5 seconds.
    player().GetInput()->OnMove({0.0F, 1.0F});
    Seconds(1.5F);
    EXPECT_EQ(entered, std::vector<engine::Node*>{&zone});
    TheGame().OnTaskZoneEnter.RemoveId(engine::CallbackId::Key(this));
}

struct NoiseCase {
    float distance;
    bool enabled;
    float stun;
    float amount;
};

void PrintTo(const NoiseCase& c, std::ostream* out) {
    *out << c.distance << " units" << (c.enabled ? "" : ", monster off") << ", stun " << c.stun;
}

class PlayerMonsterNoise : public PlayerAim, public ::testing::WithParamInterface<NoiseCase> {};

TEST_P(PlayerMonsterNoise, LoudWithinTwoUnitsSilentPastTwentyTwo) {
    const NoiseCase c = GetParam();
    game::Monster& monster = *TheGame().GetMonster();
    if (c.enabled) {
        monster.Enable();
    } else {
        monster.Disable();
    }
    if (c.stun > 0.0F) {
        monster.Stun(c.stun);
    }
    // Placed last, with a single frame to follow, because the noise depends on distance: it drops
    // by 0.005 per unit, so the 1e-5 tolerance allows a drift of only about 0.002 units.
    monster.GetNode().SetWorldPosition(player().GetPosition() + glm::vec3(c.distance, 0.0F, 0.0F));
    session.Frames(1);
    EXPECT_NEAR(game::Postprocessing::GetInstance()->GetStaticNoiseAmount(), c.amount, 1e-5F);
}

// At 12 units the noise is 0.1 * (22 - 12) / 20 = 0.05. The last two cases keep that distance and
// expect silence, since a monster that is off or stunned makes no noise.
INSTANTIATE_TEST_SUITE_P(Distances, PlayerMonsterNoise,
                         ::testing::Values(NoiseCase{12.0F, true, 0.0F, 0.05F},
                                           NoiseCase{1.0F, true, 0.0F, 0.1F},
                                           NoiseCase{30.0F, true, 0.0F, 0.0F},
                                           NoiseCase{12.0F, false, 0.0F, 0.0F},
                                           NoiseCase{12.0F, true, 5.0F, 0.0F}));

// Both ends are clamped: closer than 2 units the value stays at 0.1, and past 22 it stays at 0
// instead of going negative.
TEST(PlayerNoise, FallsLinearlyFromTwoToTwentyTwoUnits) {
    EXPECT_FLOAT_EQ(game::Player::NoiseForDistance(0.0F), 0.1F);
    EXPECT_FLOAT_EQ(game::Player::NoiseForDistance(2.0F), 0.1F);
    EXPECT_FLOAT_EQ(game::Player::NoiseForDistance(12.0F), 0.05F);
    EXPECT_FLOAT_EQ(game::Player::NoiseForDistance(22.0F), 0.0F);
    EXPECT_FLOAT_EQ(game::Player::NoiseForDistance(40.0F), 0.0F);
}

}  // namespace
