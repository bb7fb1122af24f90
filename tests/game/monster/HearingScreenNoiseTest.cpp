// What the player sees of the monster before it hears him: the static and the split colours over the
// view grow as the switched-on monster comes near, and vanish while he is stunned or off.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/monster/Monster.h"
#include "game/player/Player.h"
#include "game/rendering/Postprocessing.h"
#include "tests/game/core/TestContent.h"

namespace {

using game_tests::StartRun;
using game_tests::TheGame;
using testing_support::SessionFixture;

// A run continued at task 9, where the monster walks. The player is put at a distance from him and
// takes one physics step, which sets the effects.
class MonsterOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        session.Load();
        game::Data::GetInstance()->UpdateSave(">>><<9<<");
        ASSERT_TRUE(StartRun(session, true));
        ASSERT_TRUE(monster().IsEnabled());
    }
    static game::Monster& monster() { return *TheGame().GetMonster(); }
    static game::Postprocessing& post() { return *game::Postprocessing::GetInstance(); }
    // The static noise with the player `distance` units from the monster.
    static float NoiseAt(float distance) {
        game::Player& player = *TheGame().GetPlayer();
        player.SetPosition(monster().GetPosition() + glm::vec3(0.0F, 0.0F, distance));
        player.OnPhysicsStep(0.02F);
        return post().GetStaticNoiseAmount();
    }

    SessionFixture session;
};

struct DistanceCase {
    const char* name;
    float distance;
    float noise;
};

std::ostream& operator<<(std::ostream& out, const DistanceCase& c) {
    return out << c.name;
}

class MonsterOnScreenAt : public MonsterOnScreen, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(MonsterOnScreenAt, StaticAndAberrationFollowTheDistance) {
    const DistanceCase& c = GetParam();
    EXPECT_NEAR(NoiseAt(c.distance), c.noise, 1e-6F);
    EXPECT_NEAR(post().GetChromaticAberrationAmount().x, c.noise * game::Player::kAberrationPerNoise, 1e-7F);
}

INSTANTIATE_TEST_SUITE_P(Table, MonsterOnScreenAt,
                         ::testing::Values(DistanceCase{"AtArmsLength", 1.0F, 0.1F},
                                           DistanceCase{"AtTwoUnits", 2.0F, 0.1F},
                                           DistanceCase{"AtTwelveUnits", 12.0F, 0.05F},
                                           DistanceCase{"AtTwentyTwoUnits", 22.0F, 0.0F},
                                           DistanceCase{"FarAway", 40.0F, 0.0F}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(MonsterOnScreen, RisesStepByStepAsHeComesNear) {
    float before = NoiseAt(30.0F);
    EXPECT_FLOAT_EQ(before, 0.0F);
    for (int halves = 59; halves >= 1; --halves) {
        const float distance = 0.5F * static_cast<float>(halves);
        const float now = NoiseAt(distance);
        ASSERT_GE(now, before) << "at " << distance;
        if (distance < 22.0F && distance > 2.0F) {
            ASSERT_GT(now, before) << "at " << distance;
        }
        before = now;
    }
    EXPECT_GT(post().GetChromaticAberrationAmount().x, 0.0F);
}

TEST_F(MonsterOnScreen, NothingWhileHeIsStunnedOrOff) {
    ASSERT_GT(NoiseAt(1.0F), 0.0F);
    monster().Stun(10.0F);
    EXPECT_FLOAT_EQ(NoiseAt(1.0F), 0.0F);
    EXPECT_FLOAT_EQ(post().GetChromaticAberrationAmount().x, 0.0F);
    monster().SetState(game::MonsterState::Patroling);
    ASSERT_GT(NoiseAt(1.0F), 0.0F);
    monster().Disable();
    EXPECT_FLOAT_EQ(NoiseAt(1.0F), 0.0F);
    EXPECT_FLOAT_EQ(post().GetChromaticAberrationAmount().x, 0.0F);
}

TEST_F(MonsterOnScreen, BackOnTheMenuThePictureIsClean) {
    ASSERT_GT(NoiseAt(1.0F), 0.0F);
    TheGame().ToMainMenu(false);
    EXPECT_FLOAT_EQ(post().GetStaticNoiseAmount(), 0.0F);
    EXPECT_EQ(post().GetChromaticAberrationAmount(), glm::vec2(0.0F))
        << "the split colours stayed on the menu";
}

}  // namespace
