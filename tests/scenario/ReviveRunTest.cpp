// The road after being caught, on the real game driven by input scripts: the scream, the revive offer,
// a watched advert that brings the player back with the TV man stunned, a skipped one that grants
// nothing, declining back to the menu, and the offer offline.
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/input/InputScript.h"
#include "engine/platform/AppServices.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/DroppedItems.h"
#include "game/core/Game.h"
#include "game/monster/Monster.h"
#include "game/monster/Scream.h"
#include "game/player/Hands.h"
#include "game/player/Inventory.h"
#include "game/player/ItemDTO.h"
#include "game/player/Player.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerInput.h"
#include "game/rendering/Postprocessing.h"
#include "game/ui/GameUI.h"
#include "game/ui/UI.h"
#include "tests/support/SessionFixture.h"

namespace {

using game::Game;
using testing_support::SessionFixture;

// All the tests step in frames of 0.05 s, so script times and check times a tenth apart are two
// frames apart.
constexpr double kDt = 0.05;
// The run has begun and its opening fade has cleared.
constexpr double kCaughtAt = 3.0;

// A text that does not parse is reported as a failure with the parser's message and gives an empty
// script, so the test goes on without input rather than throwing from the std::get below.
engine::InputScript Script(const std::string& text) {
    auto parsed = engine::InputScript::Parse(text, "revive.txt");
    if (const auto* error = std::get_if<engine::ParseError>(&parsed)) {
        ADD_FAILURE() << error->message;
        return {};
    }
    return std::get<engine::InputScript>(std::move(parsed));
}

// A path that finds no node counts as not shown, the same as a node that is there but inactive in
// the hierarchy.
bool Shown(SessionFixture& session, std::string_view path) {
    const engine::Node* node = session.World().FindPath(path);
    return node != nullptr && node->IsActiveInHierarchy();
}

// A new game; at 3 s the TV man, put in front of the player, catches him (the monster's scream check
// calls the scream the same way). The script answers the revive offer that follows (it shows by 7 s).
class ReviveRun : public ::testing::Test {
protected:
    // The script is set before the scene loads and checked after it, before the first frame runs.
    // Returns with the scream just begun at 3 s, so script lines meant for the caught player need
    // times after that.
    void Start(const std::string& script) {
        session.Session().SetInputScript(Script(script));
        session.Load();
        ASSERT_FALSE(session.Session().CheckInputScript().has_value());
        session.Session().StartAtFirstFrame(false);
        RunUntil(kCaughtAt);
        ASSERT_EQ(TheGame().GetState(), Game::kPlaying);
        game::Player& player = *TheGame().GetPlayer();
        // A soda in hands, so that the hands have something to hide and show again.
        ASSERT_TRUE(player.GetInventory().PickupItem(
            std::make_shared<game::ItemDTO>(*game::DroppedItems::GetInstance()->GetItem(3))));
        engine::Node& body = player.GetNode();
        const glm::quat facing = body.GetWorldRotation();
        const glm::vec3 up(0.0F, 1.0F, 0.0F);
        // The offset is 1.4 along the player's own z axis, and the half turn about up makes the
        // monster face him. For a player at the origin with no rotation it stands at (0, 0, 1.4),
        // looking down negative z.
        Monster().GetNode().SetWorldPose(body.GetWorldPosition() + facing * glm::vec3(0.0F, 0.0F, 1.4F),
                                         facing * glm::angleAxis(glm::pi<float>(), up));
        engine::Animator& animator =
            *session.World().FindPath("Monster/Body")->GetComponent<engine::Animator>();
        game::Scream::GetInstance()->DoScream(animator, player);
    }

    // Takes a time on the session's clock, not a duration, so a time already reached runs no
    // frame. The small tolerance absorbs rounding in the summed steps: a clock at 2.9999999999
    // counts as 3.0 instead of running one frame too many.
    void RunUntil(double runTime) {
        while (session.Session().GetClock().RealTime() < runTime - 1e-9) {
            session.Frames(1, kDt);
        }
    }

    // These look the objects up on each call and do not check for null, so they are for use once
    // Start has loaded the scene.
    static Game& TheGame() { return *Game::GetInstance(); }
    static game::Monster& Monster() { return *TheGame().GetMonster(); }
    static float Noise() { return game::Postprocessing::GetInstance()->GetStaticNoiseAmount(); }
    static float HudAlpha() { return TheGame().GetPlayer()->GetHud()->_canvasGroup->GetAlpha(); }

    // Each advert event in the trace adds its result and a space, in order, so "completed " means
    // exactly one advert and an empty string means none was traced.
    std::string Adverts() const {
        std::string results;
        for (const auto& line : session.TraceEvents("advert")) {
            results += line["result"].get<std::string>() + " ";
        }
        return results;
    }
    // Joins all the state changes as from>to pairs, so comparing the whole string also catches an
    // extra or repeated change.
    std::string States() const {
        std::string states;
        for (const auto& line : session.TraceEvents("state")) {
            states += line["from"].dump() + ">" + line["to"].dump() + " ";
        }
        return states;
    }

    SessionFixture session;
};

TEST_F(ReviveRun, AWatchedAdvertRevivesThePlayerWhereHeWasCaughtWithTheTvManStunnedForTenSeconds) {
    Start("7.5 ui revive.accept\n13.0 ui advert.close\n15.0 move 0 1\n15.5 move 0 0\n16.0 escape\n");
    RunUntil(7.4);
    EXPECT_TRUE(Shown(session, "UI/Revive")) << "the offer is up after the scream and the darkening";
    EXPECT_EQ(TheGame().GetState(), Game::kCaught);
    EXPECT_FLOAT_EQ(Noise(), 1.0F) << "the static behind the offer";
    EXPECT_TRUE(TheGame().GetPlayer()->GetHands()->IsHidden());
    EXPECT_FLOAT_EQ(HudAlpha(), 0.0F);
    RunUntil(7.6);
    EXPECT_TRUE(Shown(session, "Advert/Screen"));
    // One frame after the script closes the advert at 13.0: the result and the stun are already
    // there, the revival is not.
    RunUntil(13.05);
    EXPECT_EQ(Adverts(), "completed ");
    EXPECT_TRUE(session.TraceEvents("revive").empty()) << "revived behind the black, not before";
    EXPECT_FLOAT_EQ(Monster().GetStunTime(), 10.0F) << "stunned as the advert ends";

    RunUntil(14.0);
    ASSERT_EQ(session.TraceEvents("revive").size(), 1U);
    EXPECT_EQ(TheGame().GetState(), Game::kPlaying);
    // Started from the menu (0 to 1), caught (1 to -2), revived (-2 to 1).
    EXPECT_EQ(States(), "0>1 1>-2 -2>1 ");
    EXPECT_FALSE(Shown(session, "UI/Revive"));
    // Had the stun been running since the check at 13.05, 0.95 s would be gone and about 9.05
    // left, below this bound.
    EXPECT_GT(Monster().GetStunTime(), 9.5F) << "the stun runs only once play is back";
    EXPECT_LE(Monster().GetStunTime(), 10.0F);
    game::Player& player = *TheGame().GetPlayer();
    const engine::Node& cameraRoot = *player.GetCameraRoot();
    EXPECT_FLOAT_EQ(cameraRoot.GetLocalPosition().x, 0.0F);
    EXPECT_FLOAT_EQ(cameraRoot.GetLocalPosition().y, game::Player::kStandingCameraHeight);
    EXPECT_FLOAT_EQ(cameraRoot.GetLocalPosition().z, 0.0F);
    const glm::quat level =
        glm::angleAxis(glm::radians(player.GetController()->GetPitch()), glm::vec3(1, 0, 0));
    // A quaternion and its negative are the same rotation, hence the absolute value. The bound
    // allows about 1.6 degrees between the two.
    EXPECT_GT(std::abs(glm::dot(cameraRoot.GetLocalRotation(), level)), 0.9999F)
        << "the view is turned as the player was, not as the scream left it";
    EXPECT_TRUE(player.IsSubscribed());
    EXPECT_TRUE(player.GetInput()->IsEnabled());
    EXPECT_FALSE(player.GetHands()->IsHidden());
    EXPECT_FLOAT_EQ(HudAlpha(), 1.0F);
    EXPECT_FLOAT_EQ(Noise(), 0.0F) << "a stunned monster makes no static";

    const glm::vec3 before = player.GetPosition();
    // After the scripted walk from 15.0 to 15.5 and before the escape at 16.0.
    RunUntil(15.9);
    EXPECT_GT(glm::length(player.GetPosition() - before), 0.5F) << "the player walks again";
    RunUntil(16.2);
    EXPECT_TRUE(Shown(session, "UI/Pause")) << "and the keys are his again";
}

TEST_F(ReviveRun, WhileCaughtThePlayersKeysDoNothingAndDecliningGoesBackToTheMenu) {
    Start(
        "3.5 escape\n3.7 key H down\n3.75 key H up\n4.0 move 0 1\n4.5 interact\n5.0 move 0 0\n"
        "7.5 ui revive.decline\n");
    // Taken at 3 s, before the first scripted key at 3.5, so the whole second of held movement
    // from 4.0 would show in the distance below.
    const glm::vec3 caughtAt = TheGame().GetPlayer()->GetPosition();
    RunUntil(7.4);
    EXPECT_FALSE(Shown(session, "UI/Pause"));
    EXPECT_FALSE(Shown(session, "UI/Hint"));
    EXPECT_LT(glm::length(TheGame().GetPlayer()->GetPosition() - caughtAt), 0.01F);
    EXPECT_TRUE(Shown(session, "UI/Revive"));

    RunUntil(8.5);
    EXPECT_EQ(TheGame().GetState(), Game::kMainMenu);
    EXPECT_EQ(States(), "0>1 1>-2 -2>0 ");
    EXPECT_TRUE(Shown(session, "UI/MainMenu"));
    EXPECT_FALSE(Shown(session, "UI/Revive"));
    EXPECT_TRUE(session.TraceEvents("revive").empty());
    EXPECT_TRUE(Adverts().empty()) << "declining shows no advert";
    EXPECT_FLOAT_EQ(Noise(), 0.0F);
    EXPECT_FALSE(Monster().IsEnabled());
}

TEST_F(ReviveRun, ASkippedAdvertGrantsNothingAndTheOfferStaysForADecline) {
    // The decline at 10.0 comes after the skip, so it works only if the accepted offer is still
    // open.
    Start("7.5 ui revive.accept\n9.0 ui advert.skip\n10.0 ui revive.decline\n");
    RunUntil(9.9);
    EXPECT_EQ(Adverts(), "skipped ");
    EXPECT_EQ(TheGame().GetState(), Game::kCaught);
    EXPECT_TRUE(Shown(session, "UI/Revive"));
    EXPECT_TRUE(session.TraceEvents("revive").empty());
    RunUntil(11.0);
    EXPECT_EQ(TheGame().GetState(), Game::kMainMenu);
    EXPECT_TRUE(session.TraceEvents("revive").empty());
}

TEST_F(ReviveRun, OfflineTheOfferShowsNoAdvertGrantsNothingAndCanStillBeDeclined) {
    // Set before Start, so the whole run is offline.
    session.Session().GetAppServices().SetOffline(true);
    Start("7.5 ui revive.accept\n14.0 ui revive.decline\n");
    // 6.4 s after the accept, longer than the 5.5 s the watched advert stays up in the first test.
    // Shown sees only this frame, while Adverts looks back over the whole trace.
    RunUntil(13.9);
    EXPECT_FALSE(Shown(session, "Advert/Screen"));
    EXPECT_TRUE(Adverts().empty());
    EXPECT_EQ(TheGame().GetState(), Game::kCaught);
    EXPECT_TRUE(Shown(session, "UI/Revive"));
    RunUntil(15.0);
    EXPECT_EQ(TheGame().GetState(), Game::kMainMenu);
    EXPECT_TRUE(session.TraceEvents("revive").empty());
}

}  // namespace
