// Hint pointers: where a projected target puts the pointer, the view test with its threshold, and
// the pointer in a real run following a target placed around the player's view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiSystem.h"
#include "game/player/Player.h"
#include "game/tasks/HintPointer.h"
#include "game/tasks/Hints.h"
#include "tests/game/core/TestContent.h"

namespace {

using game::HintPointer;
using testing_support::SessionFixture;

// A projected point and the placement expected for it. x and y are screen pixels with y growing
// upwards, and z is the depth, which passes through unchanged.
struct PlaceCase {
    const char* name;
    glm::vec3 projected;
    glm::vec3 position;
    float factor;
    bool onEdge;
};

class HintPointerPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(HintPointerPlace, ATargetBeyondTheBorderIsPinnedHalfSizeFiftyPixelsInside) {
    const PlaceCase& c = GetParam();
    const HintPointer::Placement placement = HintPointer::Place(c.projected, {1280.0F, 720.0F});
    EXPECT_EQ(placement.position, c.position);
    EXPECT_FLOAT_EQ(placement.factor, c.factor);
    EXPECT_EQ(placement.isOnEdge, c.onEdge);
}

// On a 1280 × 720 screen the 50-pixel border leaves x from 50 to 1230 and y from 50 to 670, limits
// included. A target at y 10 is still on the screen but inside the border, so it is pinned as
// well. Past a corner both axes are clamped, yet the size is halved once, not twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, HintPointerPlace,
    ::testing::Values(PlaceCase{"OnScreen", {640, 360, 4}, {640, 360, 4}, 1.0F, false},
                      PlaceCase{"JustInsideTheBorders", {50, 670, 2}, {50, 670, 2}, 1.0F, false},
                      PlaceCase{"LeftOfTheScreen", {-300, 360, 3}, {50, 360, 3}, 0.5F, true},
                      PlaceCase{"RightOfTheScreen", {2000, 360, 3}, {1230, 360, 3}, 0.5F, true},
                      PlaceCase{"BelowTheScreen", {640, 10, 3}, {640, 50, 3}, 0.5F, true},
                      PlaceCase{"AboveTheScreen", {640, 900, 3}, {640, 670, 3}, 0.5F, true},
                      PlaceCase{"PastACorner", {-5, -5, 1}, {50, 50, 1}, 0.5F, true}),
    [](const auto& param) { return std::string(param.param.name); });

// The measure is the negated cosine of the angle between the view direction and the direction to
// the target.
struct LookCase {
    const char* name;
    glm::vec3 target;
    float measure;
};

class HintPointerLook : public ::testing::TestWithParam<LookCase> {};

TEST_P(HintPointerLook, TheMeasureIsMinusOneLookingAtTheTargetAndOneLookingAway) {
    // The camera at the origin looks along +z.
    EXPECT_NEAR(HintPointer::LookMeasure({0, 0, 0}, {0, 0, 1}, GetParam().target), GetParam().measure, 1e-5F);
}

// For sixty degrees the target (√3, 0, 1) has length 2, so the cosine is 1 / 2 and the measure
// −0.5. A target almost at the camera has no usable direction and gets 0, the same as one beside
// it.
INSTANTIATE_TEST_SUITE_P(Cases, HintPointerLook,
                         ::testing::Values(LookCase{"StraightAhead", {0, 0, 5}, -1.0F},
                                           LookCase{"Behind", {0, 0, -5}, 1.0F},
                                           LookCase{"Beside", {3, 0, 0}, 0.0F},
                                           LookCase{"SixtyDegreesOff", {std::sqrt(3.0F), 0, 1}, -0.5F},
                                           LookCase{"CloserThanATenThousandth", {0, 0, 0.000001F}, 0.0F}),
                         [](const auto& param) { return std::string(param.param.name); });

// A pointer of the real hint pool aimed at a marker that is moved around the player's view.
class HintPointerInARun : public ::testing::Test {
protected:
    void SetUp() override {
        session.Load();
        ASSERT_TRUE(game_tests::StartRun(session, false));
        camera = game_tests::TheGame().GetPlayer()->GetCameraTransform();
        // Created at the root, so the local position that PlaceMarker sets is also its world
        // position.
        marker = &session.World().CreateRoot("HintMarker");
        pointer = game::Hints::GetInstance()->GetHintPointer();
        ASSERT_NE(pointer, nullptr);
    }

    // Puts the marker `distance` ahead of the camera, turned `degrees` to the right about the vertical.
    void PlaceMarker(float degrees, float distance = 5.0F) {
        // Camera direction and position are read afresh on each call, so the marker is placed
        // relative to the view as it stands now.
        const glm::vec3 forward = camera->Forward();
        const glm::vec3 turned = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) * forward;
        marker->SetLocalPosition(camera->GetWorldPosition() + turned * distance);
    }

    // The session comes first because the pointers below refer to objects living in its game; this
    // fixture does not own them.
    SessionFixture session;
    engine::Node* camera = nullptr;
    engine::Node* marker = nullptr;
    HintPointer* pointer = nullptr;
};

TEST_F(HintPointerInARun, ATargetAheadGetsAFullSizePointerAtItsProjectionAndOneBehindNone) {
    PlaceMarker(0.0F);
    pointer->SetTarget(marker);
    session.Frames(1);
    const glm::vec2 screen = session.Session().GetUi().GetScreenSize();
    EXPECT_TRUE(pointer->IsVisible());
    EXPECT_FLOAT_EQ(pointer->GetAlpha(), 1.0F);
    // The body settles on the floor in the frame, so the view has moved by a hair since the marker
    // was placed.
    EXPECT_NEAR(pointer->GetScreenPosition().x, screen.x / 2.0F, 4.0F);
    EXPECT_NEAR(pointer->GetScreenPosition().y, screen.y / 2.0F, 4.0F);
    EXPECT_NEAR(pointer->GetScreenPosition().z, 5.0F, 0.05F) << "the depth";
    EXPECT_EQ(pointer->GetScale(), glm::vec3(1, 1, 1));

    // The pointer keeps its target; just the marker moves, and the next frame has to notice that
    // it is now behind.
    PlaceMarker(180.0F);
    session.Frames(1);
    EXPECT_FALSE(pointer->IsVisible());
    EXPECT_FLOAT_EQ(pointer->GetAlpha(), 0.0F);
}

TEST_F(HintPointerInARun, ATargetAheadButBeyondTheRightEdgeIsPinnedAtTheEdgeHalfSize) {
    // The measure here is −cos 60° = −0.5, which still counts as ahead, though the projection
    // falls off the right side.
    PlaceMarker(60.0F);  // inside the view test, outside the 16:9 view's 46 degrees
    pointer->SetTarget(marker);
    session.Frames(1);
    const glm::vec2 screen = session.Session().GetUi().GetScreenSize();
    EXPECT_TRUE(pointer->IsVisible());
    EXPECT_TRUE(pointer->IsOnEdge());
    EXPECT_FLOAT_EQ(pointer->GetScreenPosition().x, screen.x - HintPointer::BORDER_SIZE);
    EXPECT_EQ(pointer->GetScale(), glm::vec3(0.5F, 0.5F, 1.0F));
}

TEST_F(HintPointerInARun, TurningAwaySlowlyHidesThePointerPastAbout66DegreesAndTurningBackShowsIt) {
    PlaceMarker(0.0F);
    pointer->SetTarget(marker);
    // Minus one means not hidden yet. It keeps the loop running, and if the pointer stays visible
    // up to 90 degrees it fails the lower bound below.
    float hiddenAt = -1.0F;
    for (float degrees = 0.0F; degrees <= 90.0F && hiddenAt < 0.0F; degrees += 0.5F) {
        PlaceMarker(degrees);
        session.Frames(1);
        if (!pointer->IsVisible()) {
            hiddenAt = degrees;
        }
    }
    // With half-degree steps these bounds admit just 66.5.
    EXPECT_GT(hiddenAt, 66.0F);
    EXPECT_LT(hiddenAt, 67.0F);
    float shownAt = -1.0F;
    for (float degrees = 90.0F; degrees >= 0.0F && shownAt < 0.0F; degrees -= 0.5F) {
        PlaceMarker(degrees);
        session.Frames(1);
        if (pointer->IsVisible()) {
            shownAt = degrees;
        }
    }
    // Just 66.0 fits here. The pointer hides at 66.5 and returns at 66.0, so one threshold between
    // them serves both directions, with no wider gap for turning back.
    EXPECT_GT(shownAt, 65.5F);
    EXPECT_LT(shownAt, 66.5F);
}

TEST_F(HintPointerInARun, ThePointersShowOnlyWhileTheRunIsPlayed) {
    PlaceMarker(0.0F);
    pointer->SetTarget(marker);
    session.Frames(1);
    ASSERT_NE(game::Hints::GetInstance()->canvasGroup.get(), nullptr);
    EXPECT_FLOAT_EQ(game::Hints::GetInstance()->canvasGroup->GetAlpha(), 1.0F);
    // The target stays set and the marker in place, so what is checked is the fading of the whole
    // group, not of the single pointer.
    game_tests::TheGame().ToMainMenu(false);
    session.Frames(1);
    EXPECT_FLOAT_EQ(game::Hints::GetInstance()->canvasGroup->GetAlpha(), 0.0F);
}

}  // namespace
