// The touch layout's size rule: the least touch target is 0.96 cm at the display's density (a phone's
// when none is reported), and the buttons' cluster grows until its largest button reaches it.
#include "game/player/TouchLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace {

using game::TouchLayout;

// One row of the size rule. The name becomes part of the test's name, so it must be unique among
// the rows and made of letters and digits.
struct DensityCase {
    const char* name;
    std::optional<float> reported;
    float density;  // what the rule goes by
};

void PrintTo(const DensityCase& c, std::ostream* out) {
    *out << c.name;
}

class TouchTargetSize : public ::testing::TestWithParam<DensityCase> {};

TEST_P(TouchTargetSize, IsAtLeastTheLeastTargetAtTheDensity) {
    const DensityCase c = GetParam();
    const float pixels = TouchLayout::MinTargetPixels(c.reported);
    // Turns the pixels back into centimetres to check the lower bound. The next check also bounds
    // the size from above, so an oversized target fails too: at 96 dots per inch it is 0.96 / 2.54
    // × 96, about 36.3 pixels.
    EXPECT_GE(pixels / c.density * 2.54F, 0.96F - 1e-5F);
    EXPECT_NEAR(pixels, 0.96F / 2.54F * c.density, 1e-3F);
}

// A reported zero, negative, NaN or infinite density counts as none reported and gives the phone's
// size.
INSTANTIATE_TEST_SUITE_P(
    Densities, TouchTargetSize,
    ::testing::Values(
        DensityCase{"Desktop96", 96.0F, 96.0F}, DensityCase{"Phone160", 160.0F, 160.0F},
        DensityCase{"Phone480", 480.0F, 480.0F}, DensityCase{"Tablet264", 264.0F, 264.0F},
        DensityCase{"NoneReported", std::nullopt, TouchLayout::kPhoneDotsPerInch},
        DensityCase{"Zero", 0.0F, TouchLayout::kPhoneDotsPerInch},
        DensityCase{"Negative", -72.0F, TouchLayout::kPhoneDotsPerInch},
        DensityCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), TouchLayout::kPhoneDotsPerInch},
        DensityCase{"Infinite", std::numeric_limits<float>::infinity(), TouchLayout::kPhoneDotsPerInch}),
    [](const ::testing::TestParamInfo<DensityCase>& row) { return std::string(row.param.name); });

// The step is the scale asked for, largest the biggest button's size before scaling, and least the
// size it must reach.
struct ScaleCase {
    const char* name;
    float step;
    float largest;
    float least;
    float scale;
};

void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << c.name;
}

class TouchLayoutScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(TouchLayoutScale, KeepsTheStepUnlessTheLargestButtonWouldBeTooSmall) {
    const ScaleCase c = GetParam();
    const float scale = TouchLayout::LayoutScale(c.step, c.largest, c.least);
    EXPECT_FLOAT_EQ(scale, c.scale);
    // With no buttons the largest size is 0, which no scale can bring up to the least, so that row
    // checks just that the step is kept.
    if (c.largest > 0.0F) {
        EXPECT_GE(c.largest * scale, c.least - 1e-3F);
    }
}

// The result is the larger of step and least / largest. 380 / 190 = 2 overrides a step of 1.25,
// while 100 / 190, about 0.53, leaves the step of 0.8 alone.
INSTANTIATE_TEST_SUITE_P(
    Scales, TouchLayoutScale,
    ::testing::Values(ScaleCase{"SmallStepLargeEnough", 0.8F, 190.0F, 100.0F, 0.8F},
                      ScaleCase{"SmallStepRaised", 0.8F, 190.0F, 190.0F, 1.0F},
                      ScaleCase{"LargeStepKept", 1.25F, 190.0F, 60.0F, 1.25F},
                      ScaleCase{"DenseSmallScreenRaisesLargeStep", 1.25F, 190.0F, 380.0F, 2.0F},
                      ScaleCase{"NoButtons", 1.0F, 0.0F, 300.0F, 1.0F}),
    [](const ::testing::TestParamInfo<ScaleCase>& row) { return std::string(row.param.name); });

}  // namespace
