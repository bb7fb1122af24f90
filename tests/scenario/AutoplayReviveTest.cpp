// The built-in player caught by the TV man, in the real game: it takes the revive offer, sits through
// the advert and closes it, and plays on from where it was caught.
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay/Autoplay.h"
#include "engine/animation/Animator.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Game.h"
#include "game/monster/Monster.h"
#include "game/monster/Scream.h"
#include "game/player/Player.h"
#include "tests/support/SessionFixture.h"

namespace {

using game::Game;
using testing_support::SessionFixture;

constexpr double kDt = 0.05;

class AutoplayRevive : public ::testing::Test {
protected:
    void SetUp() override {
        session.Load();
        session.Session().StartAtFirstFrame(false);
    }
    // Frames with the built-in player pressing before each, as a device's events come, until the run
    // time or the condition.
    template <typename Done>
    bool PlayUntil(double runTime, Done done) {
        while (session.Session().GetClock().RealTime() < runTime - 1e-9) {
            autoplay.BeforeFrame();
            if (autoplay.GetFailure()) {
                ADD_FAILURE() << *autoplay.GetFailure();
                return false;
            }
            session.Frames(1, kDt);
            if (done()) {
                return true;
            }
        }
        return done();
    }
    // The TV man, stood in front of the player, catches him (as his scream check does).
    void CatchThePlayer() {
        game::Player& player = *Game::GetInstance()->GetPlayer();
        engine::Node& body = player.GetNode();
        const glm::quat facing = body.GetWorldRotation();
        const glm::vec3 up(0.0F, 1.0F, 0.0F);
        Game::GetInstance()->GetMonster()->GetNode().SetWorldPose(
            body.GetWorldPosition() + facing * glm::vec3(0.0F, 0.0F, 1.4F),
            facing * glm::angleAxis(glm::pi<float>(), up));
        engine::Animator& animator =
            *session.World().FindPath("Monster/Body")->GetComponent<engine::Animator>();
        game::Scream::GetInstance()->DoScream(animator, player);
    }
    std::vector<int> Completed() const {
        std::vector<int> ids;
        for (const auto& line : session.TraceEvents("task_completed")) {
            ids.push_back(line["id"].get<int>());
        }
        return ids;
    }

    SessionFixture session;
    app::Autoplay autoplay{
        session.World(),
        [this](const engine::InputAction& action) { return session.Session().ApplyInput(action); },
        {}};
};

TEST_F(AutoplayRevive, CaughtItTakesTheAdvertsReviveAndPlaysOn) {
    PlayUntil(3.0, [] { return false; });
    ASSERT_EQ(Game::GetInstance()->GetState(), Game::kPlaying);
    CatchThePlayer();
    ASSERT_TRUE(PlayUntil(8.0, [] { return Game::GetInstance()->GetState() == Game::kCaught; }));
    const std::size_t doneWhenCaught = Completed().size();

    ASSERT_TRUE(PlayUntil(30.0, [this] { return !session.TraceEvents("revive").empty(); }))
        << "no revive by 30 s";
    const std::vector<nlohmann::json> adverts = session.TraceEvents("advert");
    ASSERT_FALSE(adverts.empty());
    EXPECT_EQ(adverts.back()["result"], "completed") << "watched to the end, not skipped";
    EXPECT_EQ(Game::GetInstance()->GetState(), Game::kPlaying);

    // Back in play, it carries on with the night.
    ASSERT_TRUE(PlayUntil(60.0, [&] { return Completed().size() > doneWhenCaught; }))
        << "nothing more done after the revive";
    std::string states;
    for (const auto& line : session.TraceEvents("state")) {
        states += line["from"].dump() + ">" + line["to"].dump() + " ";
    }
    EXPECT_EQ(states, "0>1 1>-2 -2>1 ");
}

}  // namespace
