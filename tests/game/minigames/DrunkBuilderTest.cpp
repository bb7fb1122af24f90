// The drunk builder's difficulty table and crane, and its releases, view heights, wide storeys, misses
// and lives on the real content, played past the countdown on a store monitor; and its content errors.
#include "game/minigames/DrunkBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/content/ContentError.h"
#include "engine/scene/Node.h"
#include "game/core/Data.h"
#include "game/minigames/Floor.h"
#include "game/player/PlayerInput.h"
#include "game/world/ScreenWithMinigame.h"
#include "tests/game/core/TestContent.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace {

using game::DrunkBuilder;
using game::Floor;
using game_tests::Path;

// The braces in expected follow the order lifes, placeToWin, craneDegreesAmplitude,
// foundationWidth, craneTimeAmplitude. wideFloors stands apart because WideFloors is a function of
// its own and no field of the table row.
struct DifficultyCase {
    int difficulty;
    DrunkBuilder::Difficulty expected;
    int wideFloors;
};
// gtest prints a failing parameter through this operator; without it the message would show the
// struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const DifficultyCase& c) {
    return out << "difficulty " << c.difficulty;
}

class BuilderDifficulty : public ::testing::TestWithParam<DifficultyCase> {};

// Both functions are static, so the rows are checked without loading a session, and a wrong number
// shows up here apart from the play tests below.
TEST_P(BuilderDifficulty, SetsLivesReleasesSwingAndFoundation) {
    const DifficultyCase c = GetParam();
    const DrunkBuilder::Difficulty got = DrunkBuilder::DifficultyFor(c.difficulty);
    EXPECT_EQ(got.lifes, c.expected.lifes);
    EXPECT_EQ(got.placeToWin, c.expected.placeToWin);
    EXPECT_EQ(got.craneDegreesAmplitude, c.expected.craneDegreesAmplitude);
    EXPECT_FLOAT_EQ(got.foundationWidth, c.expected.foundationWidth);
    EXPECT_EQ(got.craneTimeAmplitude, c.expected.craneTimeAmplitude);
    EXPECT_EQ(DrunkBuilder::WideFloors(c.difficulty), c.wideFloors);
}

// Difficulty 1 is the mildest here; 0 and anything unknown the hardest, with no wide storeys above 2.
INSTANTIATE_TEST_SUITE_P(Table, BuilderDifficulty,
                         ::testing::Values(DifficultyCase{1, {3, 10, 30, 6.0F, 1}, 5},
                                           DifficultyCase{2, {3, 20, 35, 4.0F, 2}, 2},
                                           DifficultyCase{0, {2, 30, 40, 2.0F, 3}, 2},
                                           DifficultyCase{3, {2, 30, 40, 2.0F, 3}, 0},
                                           DifficultyCase{-1, {2, 30, 40, 2.0F, 3}, 2}),
                         [](const auto& param) {
                             // A gtest case name may hold only letters, digits and underscores, so
                             // -1 becomes "Minus1".
                             const int d = param.param.difficulty;
                             return d < 0 ? std::string("Minus") + std::to_string(-d) : std::to_string(d);
                         });

// The crane at moments of play: the arm's swing and its bob.
struct CraneCase {
    // Serves as the printed text and as the test's name, so it must be unique and free of spaces.
    const char* name;
    float lifetime;
    // Speeds up the swing and the bob alike: the swing follows sin(lifetime * timeAmplitude), and
    // the bob runs five times slower on the same product.
    int timeAmplitude;
    int degreesAmplitude;
    float degrees;
    float height;
};
std::ostream& operator<<(std::ostream& out, const CraneCase& c) {
    return out << c.name;
}

class CraneMotion : public ::testing::TestWithParam<CraneCase> {};

// Degrees reach 40 while the height stays near 3.25, so rounding in the float pi weighs more on
// the swing, and its tolerance is ten times wider.
TEST_P(CraneMotion, SwingsAndBobsWithTheLifetime) {
    const CraneCase c = GetParam();
    EXPECT_NEAR(DrunkBuilder::SwingDegrees(c.lifetime, c.timeAmplitude, c.degreesAmplitude), c.degrees, 1e-3F);
    EXPECT_NEAR(DrunkBuilder::BobHeight(c.lifetime, c.timeAmplitude), c.height, 1e-4F);
}

constexpr float kPi = std::numbers::pi_v<float>;

// Worked example, FasterAtThree: pi/6 times 3 is pi/2, so the swing is at its full 40 degrees and
// the bob, at a fifth of that angle, adds 0.25 * sin(pi/10). The top of the bob needs the product
// to reach 5 * pi/2, where 3.25 + 0.25 gives 3.5 and the swing, one whole turn later, is at its
// full 30 again.
INSTANTIATE_TEST_SUITE_P(
    Moments, CraneMotion,
    ::testing::Values(CraneCase{"StartsInTheMiddle", 0.0F, 1, 30, 0.0F, 3.25F},
                      CraneCase{"FullSwingAfterAQuarter", kPi / 2.0F, 1, 30, 30.0F, 3.25F + 0.25F * std::sin(kPi / 10.0F)},
                      CraneCase{"BackTheOtherWay", 3.0F * kPi / 2.0F, 1, 30, -30.0F,
                                3.25F + 0.25F * std::sin(3.0F * kPi / 10.0F)},
                      CraneCase{"FasterAtThree", kPi / 6.0F, 3, 40, 40.0F, 3.25F + 0.25F * std::sin(kPi / 10.0F)},
                      CraneCase{"TopOfTheBob", 5.0F * kPi / 2.0F, 1, 30, 30.0F, 3.5F}),
    [](const auto& param) { return std::string(param.param.name); });

// The drunk builder on the real content, linked to a store monitor and past its countdown.
class BuilderPlay : public player_tests::PlayingTest {
protected:
    DrunkBuilder& builder() { return *Path(session, "Minigames/DrunkBuilder").GetComponent<DrunkBuilder>(); }
    game::ScreenWithMinigame& monitor() {
        return *Path(session, "World/TaskObjects/Monitors/Monitor1").GetComponent<game::ScreenWithMinigame>();
    }
    // Sets the difficulty first, so that the level set up by the link that follows is the one
    // asked for. Revoke and Enable come before each visit, which lets one test call this several
    // times. The wait is 2 + 3 seconds and a tenth to spare.
    void Begin(int difficulty) {
        game::Data::GetInstance()->UpdateDifficulty(difficulty);
        builder().Revoke();
        builder().Enable();
        builder().BeginTransitionIn(player(), monitor());
        // The title and the start delay (2 s), then the countdown (3 s).
        Seconds(5.1F);
        // A fatal assertion here leaves only this helper, not the test that called it, so failures
        // reported after this one may merely follow from it.
        ASSERT_FALSE(builder().IsCountingDown());
        ASSERT_EQ(builder().GetTitleText(), "");
    }
    // A press of the jump button, held for a frame as a key is.
    void Press() {
        // The frame runs between down and up, so the game's step sees the button held. Once this
        // returns, a storey that was let go is the last entry of GetDroppedFloors.
        player().GetInput()->OnJump(true);
        session.Frames(1);
        player().GetInput()->OnJump(false);
    }
    // Lets go of the hanging storey and lets the view rise to where the next one hangs.
    Floor& Release() {
        // An EXPECT and not an ASSERT, because ASSERT returns without a value and would not
        // compile in a function that returns a reference.
        EXPECT_NE(builder().GetCurrentFloor(), nullptr) << "no storey hangs";
        Press();
        // Must be read after the press: until then the storey is the current one and not yet in
        // the dropped list. The list holds pointers, so the reference names the storey itself and
        // stays good while the list grows.
        Floor& released = *builder().GetDroppedFloors().back();
        Seconds(0.5F);
        return released;
    }
    // Sends a falling storey off the tower's side, down to open ground (each miss its own spot, so that
    // it does not land on one that fell before).
    static void PushOff(Floor& floor, float x) {
        // Only x is replaced and z zeroed; the height is kept, so the storey goes on falling from
        // where it was. Callers pass 9 or -9, more than the whole width of the widest foundation,
        // which is 6.
        engine::Node& node = floor.GetTransform();
        node.SetLocalPosition({x, node.GetLocalPosition().y, 0.0F});
    }
    // Local and not world height, because the tests compare it with GetHeight and the camera's
    // local position.
    float LocalY(const Floor& floor) { return floor.GetTransform().GetLocalPosition().y; }
};

TEST_F(BuilderPlay, EachDifficultyStartsItsLevelWithItsLivesReleasesAndFoundation) {
    for (const auto& [difficulty, task, lifes, width] :
         std::vector<std::tuple<int, std::string, std::string, float>>{
             {1, "Dropped: 0/10", "Lifes: 3", 6.0F}, {2, "Dropped: 0/20", "Lifes: 3", 4.0F},
             {0, "Dropped: 0/30", "Lifes: 2", 2.0F}}) {
        // All three levels run on one builder in one session, so a foundation still scaled for the
        // level before would fail the width check.
        Begin(difficulty);
        EXPECT_EQ(builder().GetTaskText(), task) << difficulty;
        EXPECT_EQ(builder().GetLifesText(), lifes) << difficulty;
        const glm::vec3 scale = builder().foundation->GetLocalScale();
        EXPECT_FLOAT_EQ(scale.x, width) << difficulty;
        EXPECT_FLOAT_EQ(scale.y, 3.5F) << "the foundation keeps its height";
        EXPECT_EQ(builder().GetDroppedFloors().size(), 0U);
        ASSERT_NE(builder().GetCurrentFloor(), nullptr) << "a storey hangs from the start";
        // Ends this visit before the next round of the loop links the same builder again.
        builder().ForceExit(true);
    }
}

TEST_F(BuilderPlay, TheCraneSwingsFromTheMiddleAndTheLoadHangsLevel) {
    Begin(1);
    // Two degrees is the room for play time since the countdown ended: 30 * sin(t) stays below 2
    // up to about t = 0.066 s, so a longer wait in Begin could break this check.
    EXPECT_NEAR(builder().GetRootRotation(), 0.0F, 2.0F) << "the swing starts in the middle";
    Seconds(1.0F);
    // Read back from the builder and not taken as 1.0, since some play time may already have
    // passed when Begin returned.
    const float lifetime = builder().GetLifetime();
    EXPECT_NEAR(builder().GetRootRotation(), DrunkBuilder::SwingDegrees(lifetime, 1, 30), 1e-3F);
    // About one second in, 30 * sin(1) is roughly 25 degrees, comfortably over the bound.
    EXPECT_GT(builder().GetRootRotation(), 20.0F);
    EXPECT_FLOAT_EQ(builder().GetHeadRotation(), -builder().GetRootRotation());
    EXPECT_NEAR(builder().craneRoot->GetLocalPosition().y, DrunkBuilder::BobHeight(lifetime, 1), 1e-4F);
    // Arm and head turn against each other: the storey hangs level, swung off to the side.
    const engine::Node& storey = builder().GetCurrentFloor()->GetTransform();
    // The storey's rotation seen from the builder's own frame, so that the way the whole play area
    // is turned in the world drops out. A level storey's x axis then has no y part.
    const glm::quat turn = glm::inverse(builder().GetNode().GetWorldRotation()) * storey.GetWorldRotation();
    const glm::vec3 along = turn * glm::vec3(1.0F, 0.0F, 0.0F);
    EXPECT_NEAR(along.y, 0.0F, 1e-4F);
    EXPECT_GT(std::abs(builder().GetNode().InverseTransformPoint(storey.GetWorldPosition()).x), 0.5F);
}

TEST_F(BuilderPlay, TheViewRisesToHalfAUnitThenToTheHighestStoreyPlusOneAndAHalf) {
    Begin(1);
    Floor& first = Release();
    // With no storey landed yet there is nothing to measure, so the first rise goes to the fixed
    // 0.5 and not to a storey's height plus 1.5.
    EXPECT_FLOAT_EQ(builder().GetHeight(), 0.5F);
    EXPECT_FLOAT_EQ(builder().GetViewHeight(), 0.5F);
    EXPECT_FLOAT_EQ(builder().cameraTransform->GetLocalPosition().y, 0.5F);
    Seconds(1.5F);
    ASSERT_TRUE(first.IsLanded());
    // Saved before the second release, so the expected height does not move with the tower. With a
    // landing near 0.5 the next view height is near 2.0.
    const float landed = LocalY(first);
    EXPECT_NEAR(landed, 0.5F, 0.05F) << "on the foundation";
    Release();
    EXPECT_FLOAT_EQ(builder().GetHeight(), landed + 1.5F) << "measured before the new storey lands";
    EXPECT_FLOAT_EQ(builder().GetViewHeight(), landed + 1.5F);
    EXPECT_EQ(builder().GetTaskText(), "Dropped: 2/10");
}

TEST_F(BuilderPlay, APressDuringTheRiseDropsNothing) {
    Begin(1);
    // Press and not Release, since Release would wait out the very rise this test needs to press
    // in.
    Press();
    ASSERT_TRUE(builder().IsRising());
    EXPECT_EQ(builder().GetCurrentFloor(), nullptr);
    Press();
    EXPECT_EQ(builder().GetPlaced(), 1);
    Seconds(0.5F);
    EXPECT_NE(builder().GetCurrentFloor(), nullptr) << "the next storey hangs once the view is up";
    // Checked again after the rise: the early press was dropped, not kept for when the next storey
    // hung.
    EXPECT_EQ(builder().GetPlaced(), 1);
}

struct WideCase {
    int difficulty;
    int wide;
};
std::ostream& operator<<(std::ostream& out, const WideCase& c) {
    return out << "difficulty " << c.difficulty;
}

// The fixture already derives from gtest's Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class BuilderWideFloors : public BuilderPlay, public ::testing::WithParamInterface<WideCase> {};

TEST_P(BuilderWideFloors, TheFirstStoreysAreDoubleWidth) {
    const WideCase c = GetParam();
    Begin(c.difficulty);
    // Runs one storey past the wide ones to see the width change: at difficulty 1, storeys 1 to 5
    // have scale 2 and storey 6 has scale 1.
    for (int i = 0; i <= c.wide; ++i) {
        // Read before the release, because afterwards the current floor is already the next
        // storey.
        const float hanging = builder().GetCurrentFloor()->GetTransform().GetLocalScale().x;
        EXPECT_FLOAT_EQ(hanging, i < c.wide ? 2.0F : 1.0F) << "storey " << i + 1;
        Floor& released = Release();
        EXPECT_FLOAT_EQ(released.GetTransform().GetLocalScale().x, hanging) << "it keeps its width";
    }
}

INSTANTIATE_TEST_SUITE_P(Difficulties, BuilderWideFloors,
                         ::testing::Values(WideCase{1, 5}, WideCase{0, 2}, WideCase{2, 2}),
                         [](const auto& param) { return std::to_string(param.param.difficulty); });

TEST_F(BuilderPlay, TheWinningReleaseCompletesAtOnceBeforeTheStoreyLands) {
    Begin(1);
    // Lowered after Begin, whose level set-up brings in the table's goal of 10.
    builder().placeToWin = 2;
    Release();
    ASSERT_FALSE(builder().IsCompleted());
    // Press alone, so the checks run one frame after the release, while the storey is still in the
    // air.
    Press();
    EXPECT_TRUE(builder().IsCompleted());
    EXPECT_EQ(builder().GetTitleText(), "YOU WIN!");
    EXPECT_EQ(builder().GetTaskText(), "Dropped: 2/2");
    EXPECT_FALSE(builder().GetDroppedFloors().back()->IsLanded()) << "still falling";
}

TEST_F(BuilderPlay, AMissWithTheFirstStoreyIsFreeAndLaterOnesCostOneLifeEach) {
    Begin(1);
    Press();
    Floor& first = *builder().GetDroppedFloors().back();
    PushOff(first, 9.0F);
    // Long enough for the fall and also for the view to rise, so the next Press finds a storey
    // hanging.
    Seconds(3.0F);
    EXPECT_TRUE(first.IsDamaged());
    EXPECT_EQ(builder().GetLifesText(), "Lifes: 3") << "a miss with the only storey is free";

    Press();
    Floor& second = *builder().GetDroppedFloors().back();
    PushOff(second, -9.0F);
    // Leaves time for bounces after the first touch; a life charged for each touch would take the
    // count below 2.
    Seconds(4.0F);
    EXPECT_TRUE(second.IsDamaged());
    EXPECT_TRUE(second.IsLanded()) << "on the ground it is something to land on";
    EXPECT_EQ(builder().GetLifesText(), "Lifes: 2") << "one life, however it bounced";
}

TEST_F(BuilderPlay, AStoreyThatLandsAndLaterFallsToTheGroundCostsOne) {
    Begin(1);
    Release();
    Seconds(1.0F);
    Floor& second = Release();
    Seconds(1.5F);
    ASSERT_TRUE(second.IsLanded());
    ASSERT_FALSE(second.IsDamaged());
    EXPECT_EQ(builder().GetLifesText(), "Lifes: 3");
    // Knocked off the tower, it falls past the foundation's side.
    engine::Node& node = second.GetTransform();
    // Unlike a plain miss, this storey had already landed undamaged. Lifting it by one as well as
    // moving it aside makes it fall afresh, and the ground must still cost a life.
    node.SetLocalPosition({9.0F, node.GetLocalPosition().y + 1.0F, 0.0F});
    Seconds(3.0F);
    EXPECT_TRUE(second.IsDamaged());
    EXPECT_EQ(builder().GetLifesText(), "Lifes: 2");
}

TEST_F(BuilderPlay, TheLastLifeLostIsGameOverAndARetryClearsTheTower) {
    Begin(0);
    // Puts one storey on the tower first, since a miss with the only storey is free. The two
    // misses below then both count and take 2 lives to 0.
    Release();
    for (int i = 0; i < 2; ++i) {
        Press();
        PushOff(*builder().GetDroppedFloors().back(), i == 0 ? 9.0F : -9.0F);
        Seconds(3.0F);
    }
    EXPECT_EQ(builder().GetLifesText(), "Lifes: 0");
    EXPECT_EQ(builder().GetTitleText(), "GAME OVER!");
    EXPECT_TRUE(builder().IsGameOver());
    EXPECT_FALSE(builder().IsCompleted());
    Seconds(1.0F);  // the view flies out

    // No Revoke and Enable here, unlike Begin: this is the same link entered again, which is what
    // makes it a retry.
    builder().BeginTransitionIn(player(), monitor());
    EXPECT_EQ(builder().GetTitleText(), "Ready...") << "a retry has no title screen";
    EXPECT_EQ(builder().GetTaskText(), "Dropped: 0/30");
    EXPECT_EQ(builder().GetLifesText(), "Lifes: 2");
    EXPECT_TRUE(builder().GetDroppedFloors().empty());
    EXPECT_FLOAT_EQ(builder().GetViewHeight(), 0.0F);
    // The dropped list is empty at once, but the nodes get a frame to leave floorRoot before they
    // are counted.
    session.Frames(1);
    EXPECT_EQ(builder().floorRoot->GetChildCount(), 0U) << "the old tower is gone";
    ASSERT_NE(builder().GetCurrentFloor(), nullptr);
}

// A DrunkBuilder without its foundation is refused at load; a storey template without a Floor is
// refused when a level is set up, naming the template's file.
TEST(DrunkBuilderContent, AMissingFoundationIsAContentErrorNamingThePlace) {
    // Declared before the session that reads from its path, so it is destroyed after it.
    game_tests::TestContent content("bad_minigames/BuilderNoFoundation.json");
    testing_support::SessionFixture session(content.Path());
    try {
        // Must throw, so the next line is reached only when the error went unreported. Only
        // ContentError is caught; any other exception fails the test through gtest.
        session.Load();
        ADD_FAILURE() << "the missing foundation was not reported";
    } catch (const engine::ContentError& error) {
        EXPECT_NE(error.File().find("Interactive"), std::string::npos) << error.what();
        EXPECT_NE(error.Place().find("Broken"), std::string::npos) << error.what();
        EXPECT_NE(error.Place().find("foundation"), std::string::npos) << error.what();
    }
}

TEST(DrunkBuilderContent, AStoreyTemplateWithoutAFloorIsAContentErrorNamingItsFile) {
    game_tests::TestContent content("bad_minigames/BuilderCarStorey.json");
    testing_support::SessionFixture session(content.Path());
    // Loading has to succeed here: the template is looked into only when a level is set up, so the
    // error is expected from BeginTransitionIn.
    session.Load();
    ASSERT_TRUE(game_tests::StartRun(session, false));
    auto& builder = *Path(session, "Minigames/Broken").GetComponent<DrunkBuilder>();
    auto& screen =
        *Path(session, "World/TaskObjects/Monitors/Monitor1").GetComponent<game::ScreenWithMinigame>();
    builder.Revoke();
    builder.Enable();
    try {
        builder.BeginTransitionIn(*game_tests::TheGame().GetPlayer(), screen);
        ADD_FAILURE() << "the storey without a Floor was not reported";
    } catch (const engine::ContentError& error) {
        // Compared whole, because the error has to name the template's own file and not the scene
        // that refers to it.
        EXPECT_EQ(error.File(), "templates/Car.json") << error.what();
        EXPECT_NE(std::string(error.what()).find("Floor"), std::string::npos) << error.what();
    }
}

}  // namespace
