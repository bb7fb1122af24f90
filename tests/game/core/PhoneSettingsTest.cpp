// The touch and battery settings as stored: the defaults, what comes back, and a damaged value that
// falls back to its own default while the others keep theirs.
#include "game/core/PhoneSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "engine/platform/Preferences.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::test::TempDir;
using game::PhoneSettings;

// Every value off its default.
nlohmann::json ChangedSettings() {
    // The damaged-value test repeats these numbers as its expected results, so the two must be
    // changed together. The nested lists become JSON objects because every inner pair starts with
    // a string.
    return {{"ints",
             {{PhoneSettings::TOUCH_SIZE, 2},
              {PhoneSettings::TOUCH_LEFT_HANDED, 1},
              {PhoneSettings::BATTERY_FRAME_CAP, 30}}},
            {"floats", {{PhoneSettings::TOUCH_OPACITY, 0.5}, {PhoneSettings::TOUCH_SAFE_AREA, 0.4}}}};
}

PhoneSettings LoadFrom(const nlohmann::json& file) {
    TempDir dir("nightshift-phone");
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // written and closed before Load reads it.
    std::ofstream(dir.Path() / "prefs.json") << file.dump();
    engine::Preferences prefs;
    prefs.Load(dir.Path());
    return PhoneSettings::Load(prefs);
}

TEST(PhoneSettings, NothingStoredGivesTheDefaults) {
    const PhoneSettings settings = LoadFrom(nlohmann::json::object());
    EXPECT_EQ(settings.size, 1);
    EXPECT_FLOAT_EQ(settings.opacity, 1.0F);
    EXPECT_FALSE(settings.leftHanded);
    EXPECT_FLOAT_EQ(settings.safeAreaCm, 0.0F);
    EXPECT_EQ(settings.frameCap, 0);
    EXPECT_EQ(settings.TargetFrameRate(), 1000);  // no cap: the rate the game has always aimed for
}

TEST(PhoneSettings, StoredValuesComeBackAfterARestart) {
    TempDir dir("nightshift-phone");
    {
        // The inner block ends the life of the first Preferences object. The second one can then
        // know the values only from the file in the shared directory.
        engine::Preferences prefs;
        prefs.Load(dir.Path());
        PhoneSettings settings;
        // Each value differs from its default, so a setting that was not written or not read back
        // would show up as the default.
        settings.size = 0;
        settings.opacity = 0.35F;
        settings.leftHanded = true;
        settings.safeAreaCm = 1.2F;
        settings.frameCap = 60;
        settings.Store(prefs);
        ASSERT_TRUE(prefs.Save());
    }
    engine::Preferences prefs;
    prefs.Load(dir.Path());
    const PhoneSettings settings = PhoneSettings::Load(prefs);
    EXPECT_EQ(settings.size, 0);
    EXPECT_FLOAT_EQ(settings.opacity, 0.35F);
    EXPECT_TRUE(settings.leftHanded);
    EXPECT_FLOAT_EQ(settings.safeAreaCm, 1.2F);
    EXPECT_EQ(settings.frameCap, 60);
    // A cap is used directly as the target rate, while a cap of 0 gives 1000, as the test of the
    // defaults shows.
    EXPECT_EQ(settings.TargetFrameRate(), 60);
}

TEST(PhoneSettings, TheFrameCapButtonCyclesNoneThirtySixty) {
    // Three presses lead back to the start: 0, 30, 60 and 0 again, where 0 stands for no cap.
    EXPECT_EQ(PhoneSettings::NextFrameCap(0), 30);
    EXPECT_EQ(PhoneSettings::NextFrameCap(30), 60);
    EXPECT_EQ(PhoneSettings::NextFrameCap(60), 0);
}

struct DamagedCase {
    const char* name;
    const char* section;
    const char* key;
    // Held as JSON so that a row can store a number out of range as well as a value of the wrong
    // type, such as a word.
    nlohmann::json stored;
};

void PrintTo(const DamagedCase& c, std::ostream* out) {
    *out << c.name;
}

class DamagedPhoneSetting : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedPhoneSetting, FallsBackToItsDefaultAlone) {
    const DamagedCase c = GetParam();
    nlohmann::json file = ChangedSettings();
    // Replaces one value and leaves the other four as ChangedSettings wrote them.
    file[c.section][c.key] = c.stored;
    const PhoneSettings settings = LoadFrom(file);
    // Made a std::string so that the comparisons below compare the text of the keys and not the
    // addresses of two character arrays.
    const std::string key = c.key;
    // Each check expects the default if its own key was damaged and the changed value if not. For
    // a stored size of 3, size must be 1 while the opacity stays 0.5, the left-handed flag true,
    // the safe area 0.4 and the cap 30.
    EXPECT_EQ(settings.size, key == PhoneSettings::TOUCH_SIZE ? 1 : 2);
    EXPECT_FLOAT_EQ(settings.opacity, key == PhoneSettings::TOUCH_OPACITY ? 1.0F : 0.5F);
    EXPECT_EQ(settings.leftHanded, key != PhoneSettings::TOUCH_LEFT_HANDED);
    EXPECT_FLOAT_EQ(settings.safeAreaCm, key == PhoneSettings::TOUCH_SAFE_AREA ? 0.0F : 0.4F);
    EXPECT_EQ(settings.frameCap, key == PhoneSettings::BATTERY_FRAME_CAP ? 0 : 30);
}

// A refused value gives the default and is not moved to the nearest allowed one: size 3 becomes 1,
// not 2, and a cap of 45 becomes 0, not 30 or 60. The left-handed flag accepts no other number as
// true, so 2 reads as off.
INSTANTIATE_TEST_SUITE_P(
    Damaged, DamagedPhoneSetting,
    ::testing::Values(DamagedCase{"SizeOutOfSteps", "ints", PhoneSettings::TOUCH_SIZE, 3},
                      DamagedCase{"SizeNegative", "ints", PhoneSettings::TOUCH_SIZE, -1},
                      DamagedCase{"SizeAWord", "ints", PhoneSettings::TOUCH_SIZE, "big"},
                      DamagedCase{"OpacityInvisible", "floats", PhoneSettings::TOUCH_OPACITY, 0.0},
                      DamagedCase{"OpacityAboveOne", "floats", PhoneSettings::TOUCH_OPACITY, 1.5},
                      DamagedCase{"LeftHandedNeitherOnNorOff", "ints", PhoneSettings::TOUCH_LEFT_HANDED, 2},
                      DamagedCase{"SafeAreaNegative", "floats", PhoneSettings::TOUCH_SAFE_AREA, -0.1},
                      DamagedCase{"SafeAreaHuge", "floats", PhoneSettings::TOUCH_SAFE_AREA, 40.0},
                      DamagedCase{"SafeAreaAWord", "floats", PhoneSettings::TOUCH_SAFE_AREA, "notch"},
                      DamagedCase{"FrameCapNotAChoice", "ints", PhoneSettings::BATTERY_FRAME_CAP, 45},
                      DamagedCase{"FrameCapAWord", "ints", PhoneSettings::BATTERY_FRAME_CAP, "max"}),
    [](const ::testing::TestParamInfo<DamagedCase>& row) { return std::string(row.param.name); });

}  // namespace
