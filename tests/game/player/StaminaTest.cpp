// The stamina's rates by movement state, the sprint lockout and the jump cost, and the stamina bar.
#include "game/player/Stamina.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/scene/World.h"
#include "game/player/Player.h"
#include "game/player/StaminaUI.h"

namespace {

using State = game::Player::PlayerState;

// Builds a player and its stamina in a bare world with no game session, so time passes for the
// stamina through the Tick calls made here. Tick takes just the frame time; the movement state
// reaches the stamina through the player handed to Init, which is why the helpers set the state on
// the player before ticking.
class StaminaTest : public ::testing::Test {
protected:
    StaminaTest() : player(world.CreateRoot("Player").AddComponent<game::Player>()) {
        stamina = &player.GetNode().AddComponent<game::Stamina>();
        stamina->Init(player);
    }
    // Frames of 0.02 s in the state, for `seconds`.
    void Run(State state, float seconds) {
        player.SetPlayerState(state);
        // Rounded rather than truncated, so that a quotient a hair under a whole number does not
        // lose a frame: 10.1 s is 505 frames.
        for (long i = 0; i < std::lround(seconds / 0.02F); ++i) {
            stamina->Tick(0.02F);
        }
    }
    // Seconds of frames in the state until the level is full again, at most a minute.
    float SecondsToRefill(State state) {
        player.SetPlayerState(state);
        float seconds = 0.0F;
        // If the lockout failed to end, the cap stops the loop and the caller's time comparison
        // fails instead of the test hanging.
        while (stamina->IsInRegeneration() && seconds < 60.0F) {
            stamina->Tick(0.02F);
            seconds += 0.02F;
        }
        return seconds;
    }

    // The world must stay declared before the player: members are initialised in declaration
    // order, and the player reference is bound to a component created in this world.
    engine::World world;
    game::Player& player;
    game::Stamina* stamina = nullptr;
};

struct RefillCase {
    State state;
    float seconds;
};

void PrintTo(const RefillCase& c, std::ostream* out) {
    *out << "state " << static_cast<int>(c.state) << ", " << c.seconds << " s";
}

// StaminaTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class StaminaLockout : public StaminaTest, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(StaminaLockout, TenSecondsOfSprintEmptyItAndTheLockoutHoldsUntilFull) {
    player.SetPlayerState(State::Sprint);
    float sprinted = 0.0F;
    while (!stamina->IsInRegeneration() && sprinted < 60.0F) {
        stamina->Tick(0.02F);
        sprinted += 0.02F;
    }
    // A full 100 drained in 10 s is 0.2 a frame, or 500 frames. The tolerance leaves room for one
    // frame more or less from accumulated float error.
    EXPECT_NEAR(sprinted, 10.0F, 0.03F);
    EXPECT_LE(stamina->GetCurrent(), 0.0F);

    // Half refilled is not enough: the lockout ends only past full.
    Run(GetParam().state, GetParam().seconds / 2.0F);
    EXPECT_TRUE(stamina->IsInRegeneration());
    EXPECT_NEAR(SecondsToRefill(GetParam().state), GetParam().seconds / 2.0F, 0.05F);
    EXPECT_FALSE(stamina->IsInRegeneration());
    EXPECT_FLOAT_EQ(stamina->GetCurrent(), 100.0F);
}

// The times stand for refill rates of 10 a second walking, 20 idle and 15 crouching.
INSTANTIATE_TEST_SUITE_P(ByState, StaminaLockout,
                         ::testing::Values(RefillCase{State::Walk, 10.0F}, RefillCase{State::Idle, 5.0F},
                                           RefillCase{State::Crouch, 100.0F / 15.0F}));

TEST_F(StaminaTest, AJumpNeedsItsWholeCostAndNeverLocksOut) {
    stamina->SetMaximum(9.9F);
    EXPECT_FALSE(stamina->TryJump());
    EXPECT_FLOAT_EQ(stamina->GetCurrent(), 9.9F);

    // Raising the maximum also fills the level: it stood at 9.9, yet a jump costing 10 now
    // succeeds. That jump reaches zero without the lockout that sprinting to zero brings.
    stamina->SetMaximum(10.0F);
    EXPECT_TRUE(stamina->TryJump());
    EXPECT_FLOAT_EQ(stamina->GetCurrent(), 0.0F);
    EXPECT_FALSE(stamina->IsInRegeneration());
    EXPECT_FALSE(stamina->TryJump());
}

TEST_F(StaminaTest, RestoreEndsTheLockoutAtOnce) {
    Run(State::Sprint, 10.1F);
    ASSERT_TRUE(stamina->IsInRegeneration());
    stamina->Restore();
    EXPECT_FALSE(stamina->IsInRegeneration());
    EXPECT_FLOAT_EQ(stamina->StaminaFillAmount(), 1.0F);
}

struct BarCase {
    float fill;
    float shownFill;
    float alpha;
};

void PrintTo(const BarCase& c, std::ostream* out) {
    *out << "fill " << c.fill;
}

class StaminaBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(StaminaBar, FadesOutBetweenThreeQuartersAndFull) {
    engine::World world;
    game::StaminaUI& bar = world.CreateRoot("Bar").AddComponent<game::StaminaUI>();
    // An earlier fill of 0.3 is shown first so that the full row can prove the bar kept it.
    bar.Show(0.3F);
    bar.Show(GetParam().fill);
    EXPECT_FLOAT_EQ(bar.GetFillAmount(), GetParam().shownFill);
    // Alpha falls linearly over the last quarter: (1 − 0.9) / 0.25 = 0.4 and (1 − 0.8) / 0.25 =
    // 0.8, held at 1 from 0.75 down.
    EXPECT_NEAR(bar.GetAlpha(), GetParam().alpha, 1e-5F);
}

// A full stamina hides the bar and leaves its fill where it was.
INSTANTIATE_TEST_SUITE_P(Levels, StaminaBar,
                         ::testing::Values(BarCase{0.9F, 0.9F, 0.4F}, BarCase{0.8F, 0.8F, 0.8F},
                                           BarCase{0.75F, 0.75F, 1.0F}, BarCase{0.5F, 0.5F, 1.0F},
                                           BarCase{1.0F, 0.3F, 0.0F}));

}  // namespace
