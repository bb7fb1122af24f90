// The controller's speed approach and its rounding, and the head bob's targets.
#include "game/player/PlayerController.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using game::PlayerController;

// The expected numbers fit current + (target × input − current) × min(rate × frame time, 1). From
// rest that is 4 × 10 × 0.016 = 0.64.
TEST(PlayerControllerSpeed, StartingToWalkApproachesAndSnapsWithinATenth) {
    EXPECT_FLOAT_EQ(PlayerController::ApproachSpeed(0.0F, 4.0F, 1.0F, 10.0F, 0.016F), 0.64F);
    // Within 0.1 of the target, bounds included, the speed is the target exactly.
    for (const float current : {3.9F, 3.95F, 4.0F, 4.05F, 4.1F}) {
        EXPECT_EQ(PlayerController::ApproachSpeed(current, 4.0F, 1.0F, 10.0F, 0.016F), 4.0F) << current;
    }
    EXPECT_LT(PlayerController::ApproachSpeed(3.8F, 4.0F, 1.0F, 10.0F, 0.016F), 3.9F);
    // Slowing down approaches from above; a long frame goes all the way.
    EXPECT_FLOAT_EQ(PlayerController::ApproachSpeed(6.0F, 4.0F, 1.0F, 10.0F, 0.05F), 5.0F);
    // Here rate × frame time is 5. The share of the gap covered is capped at 1, so the speed lands
    // on 4 instead of overshooting far below it.
    EXPECT_FLOAT_EQ(PlayerController::ApproachSpeed(6.0F, 4.0F, 1.0F, 10.0F, 0.5F), 4.0F);
}

TEST(PlayerControllerSpeed, ThreeDecimalsWithHalvesToTheEvenNeighbour) {
    // 0.25 × 0.01 and 0.25 × 0.014 land on 2.5 and 3.5 thousandths exactly.
    EXPECT_FLOAT_EQ(PlayerController::ApproachSpeed(0.0F, 0.25F, 0.01F, 10.0F, 1.0F), 0.002F);
    // The pair pins the rounding mode: 2.5 goes down to 2 and 3.5 up to 4. Rounding halves up
    // would give 3 for the first, cutting off would give 3 for the second.
    EXPECT_FLOAT_EQ(PlayerController::ApproachSpeed(0.0F, 0.25F, 0.014F, 10.0F, 1.0F), 0.004F);
    EXPECT_FLOAT_EQ(PlayerController::ApproachSpeed(1.0F, 4.0F, 1.0F, 10.0F, 0.0123F), 1.369F);
}

TEST(PlayerControllerSpeed, AHalfStickApproachesHalfTheSpeedAndNeverSnapsToTheFull) {
    float speed = 0.0F;
    for (int frame = 0; frame < 300; ++frame) {
        speed = PlayerController::ApproachSpeed(speed, 4.0F, 0.5F, 10.0F, 0.016F);
    }
    EXPECT_NEAR(speed, 2.0F, 0.01F);
    // The speed comes to rest just under 2. From 1.997 a step adds 0.16 × 0.003 = 0.00048, which
    // the three-decimal rounding drops again.
    EXPECT_LT(speed, 2.0F);
}

struct BobCase {
    bool grounded;
    float speed;
    float frequency;
    float amplitude;
};

void PrintTo(const BobCase& c, std::ostream* out) {
    *out << (c.grounded ? "grounded" : "in the air") << " at " << c.speed;
}

class PlayerControllerBob : public ::testing::TestWithParam<BobCase> {};

TEST_P(PlayerControllerBob, TargetsFollowGroundAndSpeed) {
    const BobCase c = GetParam();
    EXPECT_EQ(PlayerController::BobTarget(c.grounded, c.speed), glm::vec2(c.frequency, c.amplitude));
}

INSTANTIATE_TEST_SUITE_P(
    Bands, PlayerControllerBob,
    ::testing::Values(BobCase{false, 4.0F, 0.0F, 0.0F}, BobCase{true, 0.0F, 0.025F, 0.25F},
                      BobCase{true, 1.0F, 0.025F, 0.25F}, BobCase{true, 2.5F, 0.05F, 0.5F},
                      BobCase{true, 5.0F, 0.075F, 0.75F}, BobCase{true, 6.0F, 0.125F, 0.5F}));

}  // namespace
