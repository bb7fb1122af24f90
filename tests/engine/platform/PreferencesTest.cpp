/*
 * Exercises a store of string, int and float values that is read from and written to prefs.json in
 * a given folder. Most tests take the same path: Load names the folder and replaces what is in
 * memory, the setters change it, Save writes the file, and a second object loads that file to show
 * what reached the disk. A Save with no Load before it fails, as no folder is known. Damaged files
 * are written by hand before the Load, and a LogCapture started before the calls under test counts
 * what they report.
 */
#include "engine/platform/Preferences.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cerrno>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "tests/support/TestSupport.h"

namespace engine {
namespace {

using test::LogCapture;
using test::ReadText;
using test::TempDir;
using test::WriteText;

// The values are read back through a second object, so they can only have come from the file.
TEST(PreferencesTest, ValuesSurviveSaveAndLoad) {
    TempDir dir;
    Preferences written;
    written.Load(dir.Path());
    written.SetString("a68873ff7816", "uk");
    written.SetString("gnxmk8u6dj4h", "3>>1><<14<<4_1.5_0_-2_0_0_0>");
    written.SetString("unicode", "\xD0\x9C\xD1\x96\xD1\x8F");  // "Мія"
    written.SetInt("xzeRFtHtaV2N", -7);
    // 0.1 has no exact binary form. The exact comparison after the reload holds only if the file
    // carries enough digits to round back to the same float.
    written.SetFloat("w80ODWVzuF48", 0.1f);
    // A fixed number of decimals would turn this value into 0, so it needs an exponent or a great
    // many digits in the file.
    written.SetFloat("tiny", 1.0e-30f);
    // The same key may hold one value of each kind.
    written.SetInt("shared", 4);
    written.SetFloat("shared", 2.5f);
    ASSERT_TRUE(written.Save());

    Preferences read;
    read.Load(dir.Path());
    EXPECT_EQ(read.GetString("a68873ff7816"), "uk");
    EXPECT_EQ(read.GetString("gnxmk8u6dj4h"), "3>>1><<14<<4_1.5_0_-2_0_0_0>");
    EXPECT_EQ(read.GetString("unicode"), "\xD0\x9C\xD1\x96\xD1\x8F");
    EXPECT_EQ(read.GetInt("xzeRFtHtaV2N"), -7);
    EXPECT_EQ(read.GetFloat("w80ODWVzuF48"), 0.1f);
    EXPECT_EQ(read.GetFloat("tiny"), 1.0e-30f);
    EXPECT_EQ(read.GetInt("shared"), 4);
    EXPECT_EQ(read.GetFloat("shared"), 2.5f);
    // Int and float both hold "shared", yet the string getter gives its fallback: a getter looks
    // at its own kind only and converts nothing.
    EXPECT_EQ(read.GetString("shared", "none"), "none");
}

TEST(PreferencesTest, FileIsOneObjectWithThreeSectionsAndPlainNumbers) {
    TempDir dir;
    Preferences preferences;
    preferences.Load(dir.Path());
    preferences.SetFloat("volume", 0.1f);
    preferences.SetInt("difficulty", 2);
    preferences.SetString("language", "en");
    ASSERT_TRUE(preferences.Save());

    // Comparing parsed JSON leaves spacing and key order free. The text search further down is
    // stricter: it wants a line break straight after 0.1, so the file has to be written over
    // several lines.
    const nlohmann::json file = nlohmann::json::parse(ReadText(dir.Path() / "prefs.json"));
    EXPECT_EQ(file, nlohmann::json::parse(R"({"strings":{"language":"en"},"ints":{"difficulty":2},
                                              "floats":{"volume":0.1}})"));
    // Shortest text for the float: "0.1", not the widened 0.10000000149011612.
    EXPECT_NE(ReadText(dir.Path() / "prefs.json").find("0.1\n"), std::string::npos);
}

TEST(PreferencesTest, DeletedKeyIsGoneFromEveryKindAndFromTheFile) {
    TempDir dir;
    Preferences preferences;
    preferences.Load(dir.Path());
    preferences.SetString("key", "text");
    preferences.SetInt("key", 1);
    preferences.SetFloat("key", 1.5f);
    // A second key that must outlive the deletion; without it, a DeleteKey that emptied the whole
    // store would pass.
    preferences.SetInt("other", 3);
    preferences.DeleteKey("key");
    EXPECT_FALSE(preferences.HasKey("key"));
    // The fallback 9 differs from the stored 1, so a leftover int would show.
    EXPECT_EQ(preferences.GetInt("key", 9), 9);
    ASSERT_TRUE(preferences.Save());

    Preferences read;
    read.Load(dir.Path());
    EXPECT_FALSE(read.HasKey("key"));
    EXPECT_TRUE(read.HasKey("other"));
}

TEST(PreferencesTest, LoadForgetsValuesOfThePreviousFile) {
    TempDir first;
    Preferences preferences;
    preferences.Load(first.Path());
    preferences.SetInt("left", 1);
    // This folder does not exist. Finding no file must still clear the memory, or the settings of
    // one folder would leak into the next.
    preferences.Load(first.Path() / "elsewhere");
    EXPECT_FALSE(preferences.HasKey("left"));
}

TEST(PreferencesTest, NonFiniteFloatIsRefusedAndTheOldValueKept) {
    TempDir dir;
    LogCapture log;
    Preferences preferences;
    preferences.Load(dir.Path());
    preferences.SetFloat("volume", 0.5f);
    // JSON has no notation for infinity or NaN, so such a value could not be written as a number.
    // Each of the two refused calls logs one warning, which makes the 2 counted below, and 0.5
    // stays.
    preferences.SetFloat("volume", -std::numeric_limits<float>::infinity());
    preferences.SetFloat("volume", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(preferences.GetFloat("volume"), 0.5f);
    EXPECT_EQ(log.Warnings(), 2u);
}

TEST(PreferencesTest, MissingFileGivesDefaultsSilently) {
    TempDir dir;
    LogCapture log;
    Preferences preferences;
    // Neither the folder nor the file is there. That counts as having no settings yet, not as
    // damage, so nothing is logged.
    preferences.Load(dir.Path() / "never-written");
    EXPECT_FALSE(preferences.HasKey("a68873ff7816"));
    EXPECT_EQ(preferences.GetInt("xzeRFtHtaV2N", 1), 1);
    EXPECT_EQ(log.Warnings(), 0u);
}

// One damaged prefs.json and what has to be left of it after a load. The cases fill the fields by
// position, so a new field belongs at the end, with a default, as setAside has.
struct BadFile {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    std::string content;
    // Keys that survive the load, each holding the value 1 / "1" / 1.0 of its kind.
    std::vector<std::string> keptStrings;
    std::vector<std::string> keptInts;
    std::vector<std::string> keptFloats;
    // Whether nothing of it can be read, so that it is moved to prefs.json.bad-1 before any save.
    bool setAside = false;
};

// googletest finds this through the namespace of BadFile and prints the case by name; otherwise it
// would dump the bytes of the struct.
void PrintTo(const BadFile& c, std::ostream* out) {
    *out << c.name;
}

class PreferencesBadFileTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(PreferencesBadFileTest, WarnsOnceNamingTheFileAndKeepsOnlyWellTypedEntries) {
    const BadFile& bad = GetParam();
    TempDir dir;
    WriteText(dir.Path() / "prefs.json", bad.content);

    LogCapture log;
    Preferences preferences;
    preferences.Load(dir.Path());

    const auto warnings = log.AtLeast(LogLevel::Warning);
    // An assert, not an expect, because warnings[0] is read next. One warning covers the whole
    // file however much is wrong: WrongEntryTypes has nine bad entries and still gives one line.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].text.find((dir.Path() / "prefs.json").string()), std::string::npos)
        << warnings[0].text;
    // HasKey answers for all kinds together, so a dropped entry must not turn up under another
    // kind either. In WrongEntryTypes, "i2" is a string in the ints section and must be gone
    // altogether, not kept as a string.
    for (const std::string key : {"s", "s2", "i", "i2", "f", "f2"}) {
        const bool kept =
            std::find(bad.keptStrings.begin(), bad.keptStrings.end(), key) != bad.keptStrings.end() ||
            std::find(bad.keptInts.begin(), bad.keptInts.end(), key) != bad.keptInts.end() ||
            std::find(bad.keptFloats.begin(), bad.keptFloats.end(), key) != bad.keptFloats.end();
        EXPECT_EQ(preferences.HasKey(key), kept) << key;
    }
    for (const std::string& key : bad.keptStrings) {
        EXPECT_EQ(preferences.GetString(key), "1") << key;
    }
    for (const std::string& key : bad.keptInts) {
        EXPECT_EQ(preferences.GetInt(key), 1) << key;
    }
    // A whole number is a valid float entry: "f":1 in the file reads as 1.0f.
    for (const std::string& key : bad.keptFloats) {
        EXPECT_EQ(preferences.GetFloat(key), 1.0f) << key;
    }

    // The damaged file is not made worse by reading it (an unreadable one is moved out of the way
    // whole, and the warning says where), and a save afterwards writes a clean one.
    const auto aside = dir.Path() / "prefs.json.bad-1";
    // The file is either moved away whole or left byte for byte as it was; a load never rewrites
    // it.
    if (bad.setAside) {
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "prefs.json"));
        EXPECT_EQ(ReadText(aside), bad.content);
        EXPECT_NE(warnings[0].text.find(aside.string()), std::string::npos) << warnings[0].text;
    } else {
        EXPECT_EQ(ReadText(dir.Path() / "prefs.json"), bad.content);
        EXPECT_FALSE(std::filesystem::exists(aside));
    }
    ASSERT_TRUE(preferences.Save());
    // Takes the log over from the capture above and starts empty, so it counts only what the
    // second load says. Being declared later, it is destroyed first and hands the log back to the
    // outer one.
    LogCapture again;
    Preferences reread;
    reread.Load(dir.Path());
    EXPECT_EQ(again.Warnings(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PreferencesBadFileTest,
    ::testing::Values(
        BadFile{"Truncated", R"({"strings":{"s":"1"},"ints":{"i":)", {}, {}, {}, true},
        BadFile{"Empty", "", {}, {}, {}, true}, BadFile{"NotJson", "language=en\n", {}, {}, {}, true},
        BadFile{"InvalidUtf8", "{\"strings\":{\"s\":\"\xFF\"}}", {}, {}, {}, true},
        BadFile{"TopLevelArray", R"([{"ints":{"i":1}}])", {}, {}, {}, true},
        BadFile{"NumbersTooLargeForADouble",
                R"({"strings":{"s":"1","s2":1e400},"ints":{"i":1,"i2":-1e400},"floats":{"f":1,"f2":1e400}})",
                {"s"},
                {"i"},
                {"f"}},
        BadFile{
            "SectionTooLarge", R"({"strings":{"s":"1"},"ints":9e999,"floats":{"f":1}})", {"s"}, {}, {"f"}},
        BadFile{"WrongEntryTypes",
                R"({"strings":{"s":"1","s2":1},
                    "ints":{"i":1,"i2":"1","bad":1.5,"big":4294967296,"neg":-4294967296,"flag":true},
                    "floats":{"f":1,"f2":"1.0","nul":null,"huge":1e300}})",
                {"s"},
                {"i"},
                {"f"}},
        BadFile{
            "SectionNotAnObject", R"({"strings":["1"],"ints":{"i":1},"floats":{"f":1.0}})", {}, {"i"}, {"f"}},
        BadFile{"UnknownSection", R"({"strings":{"s":"1"},"bools":{"x":true}})", {"s"}, {}, {}}),
    [](const ::testing::TestParamInfo<BadFile>& param) { return std::string(param.param.name); });

TEST(PreferencesTest, SaveReplacesTheFileAndLeavesNoTemporaryBehind) {
    TempDir dir;
    // None of these three levels exists, so they have to be created before the first file can be
    // written.
    const auto folder = dir.Path() / "not" / "yet" / "there";
    Preferences preferences;
    preferences.Load(folder);
    preferences.SetInt("i", 1);
    ASSERT_TRUE(preferences.Save());
    // The second save meets an existing prefs.json and must replace it.
    preferences.SetInt("i", 2);
    ASSERT_TRUE(preferences.Save());

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Comparing the whole listing catches a stray file of any name. With a single entry expected,
    // the unspecified order of directory_iterator does not matter.
    EXPECT_EQ(names, std::vector<std::string>{"prefs.json"});
    Preferences read;
    read.Load(folder);
    EXPECT_EQ(read.GetInt("i"), 2);
}

TEST(PreferencesTest, FailedSaveIsLoggedAndReturnsFalse) {
    TempDir dir;
    // A file where the folder should be: the folder cannot be created.
    WriteText(dir.Path() / "blocked", "x");
    LogCapture log;
    Preferences preferences;
    preferences.Load(dir.Path() / "blocked");
    preferences.SetInt("i", 1);
    EXPECT_FALSE(preferences.Save());
    EXPECT_EQ(log.AtLeast(LogLevel::Error).size(), 1u);

    // prefs.json became a folder after the load: the rename fails, the temporary file is cleaned up.
    Preferences taken;
    // The load comes before the folder is made, so it finds no file and the trouble starts only at
    // the save.
    taken.Load(dir.Path() / "taken");
    // The inner folder keeps prefs.json from being empty, and a file cannot be renamed over a
    // folder.
    std::filesystem::create_directories(dir.Path() / "taken" / "prefs.json" / "inside");
    EXPECT_FALSE(taken.Save());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "taken" / "prefs.json.tmp"));

    Preferences neverLoaded;
    EXPECT_FALSE(neverLoaded.Save());
}

TEST(PreferencesTest, NumberTooLargeIsNamedInTheWarning) {
    TempDir dir;
    // The bad number is reported by its JSON path, /floats/volume, while the good int beside it
    // still loads.
    WriteText(dir.Path() / "prefs.json", R"({"ints":{"difficulty":2},"floats":{"volume":1e400}})");
    LogCapture log;
    Preferences preferences;
    preferences.Load(dir.Path());
    EXPECT_TRUE(log.Contains("/floats/volume (number too large)"));
    EXPECT_EQ(preferences.GetInt("difficulty"), 2);
}

TEST(PreferencesTest, SettingAsideNeverOverwritesAnEarlierDamagedFile) {
    TempDir dir;
    WriteText(dir.Path() / "prefs.json.bad-1", "older damage");
    // Cut short, so it has to be set aside. The name ending in 1 is taken, so the next number is
    // used and the older file keeps its text.
    WriteText(dir.Path() / "prefs.json", "{\"ints\": {");
    LogCapture log;
    Preferences preferences;
    preferences.Load(dir.Path());
    EXPECT_EQ(ReadText(dir.Path() / "prefs.json.bad-1"), "older damage");
    EXPECT_EQ(ReadText(dir.Path() / "prefs.json.bad-2"), "{\"ints\": {");
    EXPECT_TRUE(log.Contains((dir.Path() / "prefs.json.bad-2").string()));
}

TEST(PreferencesTest, UnreadableFileThatCannotBeSetAsideIsNeverSavedOver) {
    TempDir dir;
    // Takes every number that is tried when a file is set aside. The loop has to match the store's
    // own limit: with one more number allowed, the file would be moved and the save below would
    // succeed.
    for (int n = 1; n <= 1000; ++n) {
        WriteText(dir.Path() / ("prefs.json.bad-" + std::to_string(n)), "");
    }
    WriteText(dir.Path() / "prefs.json", "not json");
    LogCapture log;
    Preferences preferences;
    preferences.Load(dir.Path());
    preferences.SetInt("i", 1);
    // Writing now would destroy the only copy of the unreadable file, so the save refuses.
    EXPECT_FALSE(preferences.Save());
    EXPECT_EQ(ReadText(dir.Path() / "prefs.json"), "not json");

    // Once there is room, the next save moves it aside first.
    std::filesystem::remove(dir.Path() / "prefs.json.bad-7");
    // The search for a free number starts afresh and finds the gap at 7. The value set before the
    // refused save is still in memory and is what gets written.
    EXPECT_TRUE(preferences.Save());
    EXPECT_EQ(ReadText(dir.Path() / "prefs.json.bad-7"), "not json");
    Preferences read;
    read.Load(dir.Path());
    EXPECT_EQ(read.GetInt("i"), 1);
}

TEST(PreferencesTest, FailingSavesSayWhyOnceUntilOneWorks) {
    TempDir dir;
    Preferences preferences;
    preferences.Load(dir.Path());
    // The temporary file's name is taken by a folder: every write fails the same way, as a read-only
    // folder does for a user (the tests run as root, who may write anywhere).
    std::filesystem::create_directories(dir.Path() / "prefs.json.tmp");
    LogCapture log;
    // Three failures with the same cause give one error line, so a game that saves often does not
    // flood its log. The value differs each time, so every save has something new to write.
    for (int change = 0; change < 3; ++change) {
        preferences.SetInt("volume", change);
        EXPECT_FALSE(preferences.Save());
    }
    const auto errors = log.AtLeast(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    // Opening a folder for writing gives EISDIR. Taking the wording from the system's own message
    // avoids hard-coding a text that differs between platforms.
    EXPECT_NE(errors[0].text.find(std::error_code(EISDIR, std::generic_category()).message()),
              std::string::npos)
        << errors[0].text;

    // A save that works ends the silence: when the same fault returns it is logged again, giving
    // one line from before and one from after, 2 in all.
    std::filesystem::remove(dir.Path() / "prefs.json.tmp");
    EXPECT_TRUE(preferences.Save());
    std::filesystem::create_directories(dir.Path() / "prefs.json.tmp");
    EXPECT_FALSE(preferences.Save());
    EXPECT_EQ(log.AtLeast(LogLevel::Error).size(), 2u);
}

}  // namespace
}  // namespace engine
