// The one reader of "#RRGGBB(AA)" colours that content, materials, rich text and the icon recipes share.
#include "engine/core/HexColour.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct ColourCase {
    const char* name;
    const char* text;
    // Empty when the text must be refused.
    std::optional<glm::vec4> expected;
};

class HexColourCases : public testing::TestWithParam<ColourCase> {};

TEST_P(HexColourCases, ReadsTheChannelsOrRefusesTheText) {
    const ColourCase& c = GetParam();
    const auto colour = engine::ParseHexColour(c.text);
    // An ASSERT, so that the loop below never reads an expected colour that is not there.
    ASSERT_EQ(colour.has_value(), c.expected.has_value()) << c.text;
    if (colour) {
        for (int i = 0; i < 4; ++i) {
            // The tolerance is far below one channel step, 1/255 or about 0.0039, so a channel
            // that is off by one still fails.
            EXPECT_NEAR((*colour)[i], (*c.expected)[i], 1e-6F) << c.text << " channel " << i;
        }
    }
}

// Six digits give an alpha of 1, eight set it: 0x40 is 64, so 64/255. SignInside is there because
// common number parsers accept a leading plus, and would read "+F" as 15.
INSTANTIATE_TEST_SUITE_P(
    Texts, HexColourCases,
    testing::Values(
        ColourCase{"Opaque", "#FF8000", glm::vec4(1.0F, 128 / 255.0F, 0.0F, 1.0F)},
        ColourCase{"WithAlpha", "#00000040", glm::vec4(0.0F, 0.0F, 0.0F, 64 / 255.0F)},
        ColourCase{"EitherCase", "#aBcDeF", glm::vec4(0xAB / 255.0F, 0xCD / 255.0F, 0xEF / 255.0F, 1.0F)},
        ColourCase{"NoHash", "FF8000", std::nullopt}, ColourCase{"ShortForm", "#F80", std::nullopt},
        ColourCase{"SevenDigits", "#FF80001", std::nullopt}, ColourCase{"NotHex", "#GG0000", std::nullopt},
        ColourCase{"SignInside", "#+F0000", std::nullopt}, ColourCase{"Empty", "", std::nullopt}),
    [](const testing::TestParamInfo<ColourCase>& param) { return std::string(param.param.name); });

}  // namespace
