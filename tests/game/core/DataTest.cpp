// The settings and save store on the real game: the stored settings and their defaults, the order of
// the change events, the save string as written and read, and what a continued game restores from it.
#include "game/core/Data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <locale>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Smoothing.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Preferences.h"
#include "game/base/TextFormat.h"
#include "game/core/Game.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"
#include "game/tasks/Task.h"
#include "game/tasks/Tasks.h"
#include "game/world/DroppedItem.h"
#include "tests/game/core/TestContent.h"

namespace {

using game::Data;
using game_tests::StartRun;
using game_tests::TheGame;
using testing_support::LogCapture;
using testing_support::SessionFixture;

// Dereferences the instance without a check, so a test has to load its session first. It is looked
// up on every call, not kept, because a test may run several sessions one after another.
Data& TheData() {
    return *Data::GetInstance();
}

std::filesystem::path RealContent() {
    return std::filesystem::path(NS_SOURCE_DIR) / "content";
}

struct LocaleCase {
    const char* locale;
    const char* language;
};

// GoogleTest finds PrintTo by the type's own namespace and uses it in test listings and failures;
// a struct without one is shown as raw bytes.
void PrintTo(const LocaleCase& c, std::ostream* out) {
    *out << c.locale;
}

class DataDefaults : public ::testing::TestWithParam<LocaleCase> {};

// Ukrainian, Russian and Belarusian system locales start the game in "ru", the other tested ones,
// including plain "C", in "en". The encoding suffix must not matter: "uk_UA.UTF-8" and "ru_RU"
// lead to the same language.
TEST_P(DataDefaults, EmptyPreferencesGiveTheDefaultsAndTheSystemLanguage) {
    SessionFixture session(RealContent(), GetParam().locale);
    session.Load();

    EXPECT_EQ(TheData().GetLanguage(), GetParam().language);
    EXPECT_EQ(TheData().GetDifficulty(), 1);
    EXPECT_TRUE(TheData().IsSoundsEnabled());
    EXPECT_TRUE(TheData().IsVibrationEnabled());
    EXPECT_FLOAT_EQ(TheData().GetSoundVolume(), 1.0F);
    EXPECT_FLOAT_EQ(TheData().GetMusicVolume(), 1.0F);
    EXPECT_FLOAT_EQ(TheData().GetCameraSensetivity(), 1.0F);
    EXPECT_EQ(TheData().GetSave(), "");
}

INSTANTIATE_TEST_SUITE_P(Locales, DataDefaults,
                         ::testing::Values(LocaleCase{"uk_UA.UTF-8", "ru"}, LocaleCase{"ru_RU", "ru"},
                                           LocaleCase{"be_BY", "ru"}, LocaleCase{"de_DE.UTF-8", "en"},
                                           LocaleCase{"en_US", "en"}, LocaleCase{"C", "en"}));

TEST(DataSettings, StoredValuesAreReadUnderTheirKeys) {
    SessionFixture session;
    engine::Preferences& prefs = session.Session().GetPreferences();
    // The keys are spelled out here instead of shared with Data, so renaming one there fails this
    // test before it orphans what players have stored. They follow the same order as the
    // expectations below. The numbers all differ from the defaults, so a key that is not read
    // shows up.
    prefs.SetString("a68873ff7816", "ru");
    prefs.SetInt("xzeRFtHtaV2N", 2);
    prefs.SetInt("yNq9GpAS05hp", 0);
    prefs.SetInt("oSeFHKH6oiwj", 0);
    prefs.SetFloat("w80ODWVzuF48", 0.1F);
    prefs.SetFloat("h4drrnoNMD3M", 0.5F);
    prefs.SetFloat("tMxM8RPWtkZ6", 1.75F);
    prefs.SetString("gnxmk8u6dj4h", ">>><<9<<");
    session.Load();
    session.Frames(1);

    EXPECT_EQ(TheData().GetLanguage(), "ru");
    EXPECT_EQ(TheData().GetDifficulty(), 2);
    EXPECT_FALSE(TheData().IsSoundsEnabled());
    EXPECT_FALSE(TheData().IsVibrationEnabled());
    EXPECT_FLOAT_EQ(TheData().GetSoundVolume(), 0.1F);
    EXPECT_FLOAT_EQ(TheData().GetMusicVolume(), 0.5F);
    EXPECT_FLOAT_EQ(TheData().GetCameraSensetivity(), 1.75F);
    EXPECT_EQ(TheData().GetSave(), ">>><<9<<");
    // The loaded volumes reach the mixer before the first frame.
    const engine::AudioMixer& mixer = session.Session().GetAudio().Mixer();
    // Both expected levels fit 7.5 * ln(volume): ln 0.1 = -2.3026 gives -17.269 and ln 0.5 =
    // -0.6931 gives -5.199. An absent mixer parameter falls back to 0, which is far enough from
    // either to fail.
    EXPECT_NEAR(mixer.GetFloat("soundsVolume").value_or(0.0F), -17.269F, 1e-3F);
    EXPECT_NEAR(mixer.GetFloat("musicVolume").value_or(0.0F), -5.199F, 1e-3F);
}

TEST(DataSettings, OnlyAStoredOneSwitchesOn) {
    struct Case {
        int stored;
        bool on;
    };
    // 2 and -1 would both be true in a plain conversion to bool; the stored number has to equal 1
    // to switch the setting on.
    for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.stored);
        SessionFixture session;
        session.Session().GetPreferences().SetInt("yNq9GpAS05hp", c.stored);
        session.Session().GetPreferences().SetInt("oSeFHKH6oiwj", c.stored);
        session.Load();
        EXPECT_EQ(TheData().IsSoundsEnabled(), c.on);
        EXPECT_EQ(TheData().IsVibrationEnabled(), c.on);
    }
}

TEST(DataSettings, TheStoredVibrationSwitchHoldsFromTheStart) {
    struct Case {
        const char* name;
        std::optional<int> stored;
        bool on;
    };
    for (const Case& c : {Case{"on", 1, true}, Case{"off", 0, false}, Case{"absent", std::nullopt, true}}) {
        SCOPED_TRACE(c.name);
        // Starts from the opposite of the expected state, so a load that leaves the switch
        // untouched fails. In the "absent" case the switch begins off and has to come out on,
        // which is the default.
        game::Game::Vibration::Init(!c.on);  // what an earlier run of this process left
        SessionFixture session;
        if (c.stored) {
            session.Session().GetPreferences().SetInt("oSeFHKH6oiwj", *c.stored);
        }
        session.Load();
        EXPECT_EQ(game::Game::Vibration::IsEnabled(), c.on);
    }
}

TEST(DataSettings, TheVibratorFollowsTheSwitch) {
    SessionFixture session;
    session.Session().GetPreferences().SetInt("oSeFHKH6oiwj", 1);
    session.Load();
    session.Frames(1);
    EXPECT_TRUE(game::Game::Vibration::IsEnabled());

    // The result is the value now in force, not whether anything changed: setting true over true
    // still returns true. UpdateLanguage differs, it reports a change.
    EXPECT_TRUE(TheData().UpdateVibrationEnabled(true));
    EXPECT_TRUE(game::Game::Vibration::IsEnabled());
    EXPECT_FALSE(TheData().UpdateVibrationEnabled(false));
    EXPECT_FALSE(game::Game::Vibration::IsEnabled());
    // The fallback 7 is neither switch value, so an absent key cannot pass for a stored 0.
    EXPECT_EQ(session.Session().GetPreferences().GetInt("oSeFHKH6oiwj", 7), 0);
}

TEST(DataSettings, UpdatingTheCurrentLanguageStoresNothing) {
    SessionFixture session(RealContent(), "en_GB");
    session.Load();
    const engine::Preferences& prefs = session.Session().GetPreferences();

    // en_GB already resolved to "en", so this call changes nothing: it returns false and leaves
    // the key absent, and the language keeps following the system. A key appears only once a
    // different language is chosen.
    EXPECT_FALSE(TheData().UpdateLanguage("en"));
    EXPECT_FALSE(prefs.HasKey("a68873ff7816"));
    EXPECT_TRUE(TheData().UpdateLanguage("ru"));
    EXPECT_EQ(prefs.GetString("a68873ff7816"), "ru");
    EXPECT_EQ(TheData().GetLanguage(), "ru");
    EXPECT_FALSE(TheData().UpdateLanguage("ru"));
}

// Listeners get the new value as their argument while the getters still return the old one, so a
// handler can compare the two. A handler that reads the getter for the new value would work with a
// stale one.
TEST(DataSettings, ChangeEventsRunBeforeTheFieldChanges) {
    SessionFixture session;
    session.Load();
    Data& data = TheData();
    std::vector<std::string> seen;
    // The address of the local list serves as the identity of the three subscriptions.
    const engine::CallbackId id = engine::CallbackId::Key(&seen);
    data.OnSoundsVolumeChange.AddWithId(id, [&](float value) {
        seen.push_back("sounds " + std::to_string(value) + " was " + std::to_string(data.GetSoundVolume()));
    });
    data.OnMusicVolumeChange.AddWithId(id, [&](float value) {
        seen.push_back("music " + std::to_string(value) + " was " + std::to_string(data.GetMusicVolume()));
    });
    data.OnSoundSwitch.AddWithId(id, [&](bool value) {
        seen.push_back(std::string("switch ") + (value ? "on" : "off") + " was " +
                       (data.IsSoundsEnabled() ? "on" : "off"));
    });

    EXPECT_FLOAT_EQ(data.UpdateSoundVolume(0.5F), 0.5F);
    EXPECT_FLOAT_EQ(data.UpdateMusicVolume(0.25F), 0.25F);
    EXPECT_FALSE(data.UpdateSoundsEnabled(false));

    // std::to_string prints a float with six decimals, hence "0.500000". The order of the list
    // also shows that each update calls its listener before it returns.
    EXPECT_EQ(seen, (std::vector<std::string>{"sounds 0.500000 was 1.000000", "music 0.250000 was 1.000000",
                                              "switch off was on"}));
    EXPECT_FLOAT_EQ(data.GetSoundVolume(), 0.5F);
    EXPECT_FLOAT_EQ(data.GetMusicVolume(), 0.25F);
    EXPECT_FALSE(data.IsSoundsEnabled());
}

TEST(DataSettings, ChangesReachStorageOnlyWithSave) {
    SessionFixture session;
    session.Load();
    const std::filesystem::path file = session.PrefsDir() / "prefs.json";
    TheData().UpdateDifficulty(3);
    TheData().UpdateSensetivity(0.5F);
    TheData().UpdateSave(">1>><<5<<");
    // The three updates so far live in memory only; the file appears when Save runs. Code that
    // changes a setting and never saves loses it with the process.
    EXPECT_FALSE(std::filesystem::exists(file));

    TheData().Save();
    std::ifstream in(file);
    const nlohmann::json stored = nlohmann::json::parse(in);
    // The file groups values by type, then by key, so a setting that changes type moves to another
    // group and its old value is no longer found.
    EXPECT_EQ(stored["ints"]["xzeRFtHtaV2N"], 3);
    EXPECT_FLOAT_EQ(stored["floats"]["tMxM8RPWtkZ6"].get<float>(), 0.5F);
    EXPECT_EQ(stored["strings"]["gnxmk8u6dj4h"], ">1>><<5<<");
}

TEST(DataFiles, WritesUnderTheDataFolderAndReadsTextResources) {
    SessionFixture session;
    session.Load();
    EXPECT_TRUE(TheData().WriteFile("note", "Mia was here", "Story/", "Greetings"));
    // The folder argument brings its own trailing slash and the subfolder does not; WriteFile
    // creates the folders on the way and adds ".txt" to the name.
    std::ifstream in(session.PrefsDir() / "Resources" / "Story" / "Greetings" / "note.txt");
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), "Mia was here");

    // A name must be a single plain file name: one that climbs up, one that contains a folder and
    // an empty one are each refused with false. The folder argument is held to the same idea
    // below, where a parent path and an absolute path are refused.
    for (const char* name : {"../note", "a/note", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(TheData().WriteFile(name, "x", "Story/", "Greetings"));
    }
    EXPECT_FALSE(TheData().WriteFile("note", "x", "../", "Greetings"));
    EXPECT_FALSE(TheData().WriteFile("note", "x", "/tmp/", "Greetings"));
    EXPECT_FALSE(std::filesystem::exists(session.PrefsDir() / "note.txt"));

    const std::optional<std::string> list = TheData().ReadFile("List", "Language");
    ASSERT_TRUE(list.has_value());
    EXPECT_FALSE(list->empty());
    // An unknown resource gives an empty optional, which callers can tell apart from a resource
    // that exists but has no text.
    EXPECT_FALSE(TheData().ReadFile("Klingon", "Language").has_value());
}

struct ParseCase {
    const char* save;
    bool parses;
};

// The quotes keep the empty save visible in the test output.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << '"' << c.save << '"';
}

class DataParseSave : public ::testing::TestWithParam<ParseCase> {};

// A save is inventory, task id and world joined by "<<". The inventory is four slots joined by
// ">", so it has exactly three of them, and each world entry is seven "_" separated values closed
// by ">": item id, position, rotation in degrees. ">>><<9<<" is four empty slots, task 9 and an
// empty world. One bad part makes the whole save fail.
TEST_P(DataParseSave, AcceptsOnlyWellFormedSaves) {
    EXPECT_EQ(Data::ParseSave(GetParam().save).has_value(), GetParam().parses);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, DataParseSave,
    ::testing::Values(
        ParseCase{">>><<9<<", true}, ParseCase{">2>><<14<<4_1.5_0_-2_0_0_0>", true},
        ParseCase{"3>>1><<5<<4_1,5_0_-2,25_0_90_0>2_0_0_0_0_0_0>", true},
        ParseCase{"0>1>2>3<<22<<>>4_3e-05_0_0_359.5_0_0>", true},
        // Field counts.
        ParseCase{"", false}, ParseCase{"nonsense", false}, ParseCase{">>><<9", false},
        ParseCase{">>><<9<<<<", false}, ParseCase{">>><<9<<4_1_0_0_0_0>", false},
        ParseCase{">>><<9<<4_1_0_0_0_0_0_0>", false}, ParseCase{">>><<9<<4__0_0_0_0_0>", false},
        // Slot counts.
        ParseCase{">><<9<<", false}, ParseCase{">>>><<9<<", false},
        // Letters and other text where numbers belong.
        ParseCase{"a>>><<9<<", false}, ParseCase{"1.5>>><<9<<", false}, ParseCase{">>><<nine<<", false},
        ParseCase{">>><<<<", false}, ParseCase{">>><< 9<<", false},
        ParseCase{">>><<9<<x_1_0_0_0_0_0>", false}, ParseCase{">>><<9<<4_1_0_y_0_0_0>", false},
        ParseCase{">>><<9<<4_1.5.2_0_0_0_0_0>", false}, ParseCase{">>><<9<<4_nan_0_0_0_0_0>", false},
        ParseCase{">>><<9<<4_inf_0_0_0_0_0>", false}, ParseCase{">>><<9<<4_1,5,2_0_0_0_0_0>", false}));

TEST(DataParseSave, SplitsIntoTheThreeFields) {
    // Only the task id is converted to a number. The inventory and world come back as the text
    // they were, decimal comma included, and are turned into items when a run continues.
    const std::optional<Data::SaveFields> fields = Data::ParseSave(">2>><<14<<4_1,5_0_-2_0_0_0>");
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->inventory, ">2>>");
    EXPECT_EQ(fields->taskId, 14);
    EXPECT_EQ(fields->world, "4_1,5_0_-2_0_0_0>");
}

// A run on the task-chain content at task 0 with the building's items put away, ready to be saved.
class DataSaveString : public ::testing::Test {
protected:
    void SetUp() override {
        session.Load();
        ASSERT_TRUE(StartRun(session, false));
        // The scene's own items would otherwise be listed in every save string, and no test could
        // expect an empty world. This needs the run to have started; if that fails, the assertion
        // ends SetUp and GoogleTest skips the test body.
        game_tests::HideSceneItems(session);
    }
    static game::Inventory& inventory() { return TheGame().GetPlayer()->GetInventory(); }
    // The pointer is not checked, so the id has to exist in the task-chain content.
    static const game::Task& task(int id) { return *game::Tasks::GetInstance()->GetTask(id); }
    // Drops a copy of the item's world object the way the player's drop does.
    engine::Node& Drop(int itemId, const glm::vec3& position, const glm::vec3& degrees) {
        engine::Node& node =
            game_tests::Item(itemId).droppedItemTemplate.get()->Instantiate(session.World(), nullptr);
        // The pose is set before the node is handed to the game. SpawnItem then makes it one of
        // the dropped items, which is where Build looks for it.
        node.SetWorldPose(position, engine::FromEulerDegrees(degrees));
        TheGame().SpawnItem(node);
        return node;
    }
    std::string Build(int taskId) const {
        return Data::BuildSaveString(*TheGame().GetPlayer(), task(taskId), *TheGame().GetDroppedItemsNode());
    }

    // The content has to be declared before the session: members are built in this order and
    // destroyed in reverse, so the path exists when the session opens it and the content outlasts
    // the session.
    game_tests::TestContent content{game_tests::kTaskChain};
    SessionFixture session{content.Path()};
};

TEST_F(DataSaveString, EmptyInventoryAndWorld) {
    // Four empty slots still write their three separators, and the empty world still leaves its
    // "<<" behind, so the string parses back.
    EXPECT_EQ(Build(9), ">>><<9<<");
}

TEST_F(DataSaveString, InventoryAndActiveWorldItemsInOrder) {
    inventory().PickupItem(game_tests::NewItem(3));
    inventory().PickupItem(game_tests::NewItem(2));
    Drop(4, {1.5F, 0.0F, -2.0F}, {0.0F, 0.0F, 0.0F});
    Drop(1, {7.0F, 0.0F, 7.0F}, {0.0F, 0.0F, 0.0F}).SetActive(false);

    // Items 3 and 2 fill slots 0 and 1, and the two empty slots leave the bare ">>". Item 4 is
    // written with the shortest numbers, 1.5 and 0 without padding. Item 1 was switched off after
    // its drop, so it counts as gone and is left out.
    EXPECT_EQ(Build(14), "3>2>><<14<<4_1.5_0_-2_0_0_0>");
}

TEST_F(DataSaveString, RotationsAreDegreesBetweenZeroAndThreeSixty) {
    // Negative angles are written one turn up: -90 becomes 270 and -10 becomes 350, while 30
    // stays.
    Drop(3, {0.25F, 1.0F, 3.0F}, {30.0F, -90.0F, -10.0F});
    const std::optional<Data::SaveFields> fields = Data::ParseSave(Build(10));
    ASSERT_TRUE(fields.has_value());
    const std::vector<std::string_view> entries = game::TextFormat::Split(fields->world, ">");
    ASSERT_EQ(entries.size(), 2U);  // one entry and the empty rest after its ">"
    const std::vector<std::string_view> values = game::TextFormat::Split(entries[0], "_");
    ASSERT_EQ(values.size(), 7U);
    EXPECT_EQ(values[0], "3");
    const float expected[] = {0.25F, 1.0F, 3.0F, 30.0F, 270.0F, 350.0F};
    for (std::size_t i = 0; i < 6; ++i) {
        // None of the expected values is negative, so -1 for a number that does not parse always
        // fails. The tolerance allows for the angles passing through a rotation and back.
        EXPECT_NEAR(game::TextFormat::ParseFloat(values[i + 1]).value_or(-1.0F), expected[i], 1e-3F) << i;
    }
}

// What a continued game restores from a save on the real content, whose table ends at task 27.
struct RestoreCase {
    const char* save;
    // Warnings logged while the run starts, not while the session loads.
    int warnings;
    int slot0;      // item id in slot 0, -1 for none
    int worldItem;  // item id of the one recreated world item, -1 for none
    glm::vec3 position;
    glm::vec3 degrees;
};

void PrintTo(const RestoreCase& c, std::ostream* out) {
    *out << '"' << c.save << '"';
}

class DataContinue : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(DataContinue, RestoresTheInventoryAndTheWorldOrStartsANewGame) {
    const RestoreCase c = GetParam();
    SessionFixture session;
    session.Load();
    engine::Node& dropped = *TheGame().GetDroppedItemsNode();
    // The node already holds the scene's own items, and hiding them does not remove them, so
    // restored items are counted as the difference from here.
    const std::size_t before = dropped.GetChildCount();
    TheData().UpdateSave(c.save);
    LogCapture log;
    ASSERT_TRUE(StartRun(session, true));

    EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.warnings);
    ASSERT_EQ(game::Tasks::GetInstance()->GetCurrentTasks().size(), 1U);
    // Holds in every case: the usable saves all carry task 0, and a refused save falls back to a
    // new game, which begins at task 0 too.
    EXPECT_EQ(game::Tasks::GetInstance()->GetCurrentTasks().front()->GetTaskID(), 0);
    const auto& slots = TheGame().GetPlayer()->GetInventory().GetSlots();
    EXPECT_EQ(slots[0] ? slots[0]->item->id : -1, c.slot0);
    // No case saves more than one known item and gaps close on load, so the rest of the slots are
    // empty. In "42>2>>" the unknown 42 is dropped and item 2 moves up into slot 0.
    for (std::size_t i = 1; i < slots.size(); ++i) {
        EXPECT_EQ(slots[i], nullptr) << "slot " << i;
    }
    ASSERT_EQ(dropped.GetChildCount(), before + (c.worldItem >= 0 ? 1 : 0));
    if (c.worldItem < 0) {
        return;
    }
    // Restored items are appended after the scene's, so the last child is the one the save made.
    const engine::Node& made = dropped.GetChild(dropped.GetChildCount() - 1);
    const game::DroppedItem* item = made.GetComponentInChildren<game::DroppedItem>(true);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->GetItemDTO(), nullptr);
    EXPECT_EQ(item->GetItemDTO()->item->id, c.worldItem);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(made.GetWorldPosition()[axis], c.position[axis], 1e-5F) << axis;
        EXPECT_NEAR(engine::EulerDegrees(made.GetWorldRotation())[axis], c.degrees[axis], 1e-3F) << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Saves, DataContinue,
    ::testing::Values(
        // Gaps close on load: the item of slot 1 comes back in slot 0.
        RestoreCase{">2>><<0<<4_1.5_0_-2_0_0_0>", 0, 2, 4, {1.5F, 0.0F, -2.0F}, {0.0F, 0.0F, 0.0F}},
        RestoreCase{">>><<0<<3_1,5_0_-2,25_0_90_0>", 0, -1, 3, {1.5F, 0.0F, -2.25F}, {0.0F, 90.0F, 0.0F}},
        // An item outside the table is skipped, the rest loads.
        RestoreCase{">2>><<0<<42_1_0_1_0_0_0>4_1.5_0_-2_0_0_0>", 1, 2, 4, {1.5F, 0.0F, -2.0F}, {0, 0, 0}},
        RestoreCase{"42>2>><<0<<", 1, 2, -1, {}, {}},
        // No save is a new game without a word; never half a save: a new game with one warning.
        RestoreCase{"", 0, -1, -1, {}, {}}, RestoreCase{"garbage", 1, -1, -1, {}, {}},
        RestoreCase{">2>><<28<<4_1.5_0_-2_0_0_0>", 1, -1, -1, {}, {}},
        RestoreCase{">2>><<-1<<", 1, -1, -1, {}, {}}, RestoreCase{">2>><<x<<", 1, -1, -1, {}, {}},
        RestoreCase{">2>>><<0<<", 1, -1, -1, {}, {}},
        RestoreCase{">2>><<0<<4_1.5_0_-2_0_0>", 1, -1, -1, {}, {}}));

// The items of the world's dropped-items node whose own flag is on, by item id.
std::vector<int> WorldItems() {
    std::vector<int> ids;
    const engine::Node& dropped = *TheGame().GetDroppedItemsNode();
    for (std::size_t i = 0; i < dropped.GetChildCount(); ++i) {
        const engine::Node& child = dropped.GetChild(i);
        const game::DroppedItem* item = child.GetComponentInChildren<game::DroppedItem>(true);
        // Items put away stay in the node as inactive children, so the child count alone would not
        // tell what the player sees. The ids come back in child order, and comparing two results
        // compares the order as well.
        if (child.IsActiveSelf() && item != nullptr) {
            ids.push_back(item->GetItemId());
        }
    }
    return ids;
}

// The save lists every item that lay in the world, so a continued run shows exactly those (the
// scene's own items are hidden), and a new game shows the scene's items as they started.
TEST(DataContinue, EachRunStartsWithTheWorldItemsOfItsOwnSave) {
    SessionFixture session;
    session.Load();
    // Taken before any run starts, as the reference a later new game has to return to.
    const std::vector<int> scene = WorldItems();
    TheData().UpdateSave(">3>><<0<<4_1.5_0_-2_0_0_0>");
    ASSERT_TRUE(StartRun(session, true));
    const std::vector<int> continued = WorldItems();
    ASSERT_EQ(continued, std::vector<int>{4});
    // Something dropped during the run lies in the world until the run ends.
    engine::Node& folder =
        game_tests::Item(6).droppedItemTemplate.get()->Instantiate(session.World(), nullptr);
    TheGame().SpawnItem(folder);

    TheGame().ToMainMenu(true);
    // The same save is continued a second time without being set again. Item 6 from the previous
    // run must be gone and item 4 must be there once, not twice.
    ASSERT_TRUE(StartRun(session, true));
    EXPECT_EQ(WorldItems(), continued);
    TheGame().ToMainMenu(true);
    ASSERT_TRUE(StartRun(session, false));
    // Item 4 came from the save, so the new game has to remove it and show the scene's items
    // again.
    EXPECT_EQ(WorldItems(), scene);
}

TEST(DataContinue, ANewGameIgnoresTheSaveAndKeepsIt) {
    SessionFixture session;
    session.Load();
    const std::size_t before = TheGame().GetDroppedItemsNode()->GetChildCount();
    TheData().UpdateSave(">2>><<0<<4_1.5_0_-2_0_0_0>");
    ASSERT_TRUE(StartRun(session, false));

    for (const auto& slot : TheGame().GetPlayer()->GetInventory().GetSlots()) {
        EXPECT_EQ(slot, nullptr);
    }
    EXPECT_EQ(TheGame().GetDroppedItemsNode()->GetChildCount(), before);
    // Starting a new game does not wipe the stored save; it stays as it was until something writes
    // another.
    EXPECT_EQ(TheData().GetSave(), ">2>><<0<<4_1.5_0_-2_0_0_0>");
}

// A save listing `count` world items of every kind in a square over the building's floor, each turned
// about its upright axis (which leaves rounding noise in the node's scale), with item 2 in slot 1.
std::string SaveWithWorldItems(std::size_t count) {
    std::string save = ">2>><<0<<";
    for (std::size_t i = 0; i < count; ++i) {
        const int x = static_cast<int>(i % 100) - 50;
        // The items form a 100 by 100 grid 0.28 apart, from -14 to 13.72 on both axes. Item 137
        // has id 7, x = (37 - 50) * 0.28 = -3.64, z = (1 - 50) * 0.28 = -13.72 and a turn of 137 *
        // 37 % 360 = 29 degrees. From item 10000 on the grid starts over and items share places.
        const int z = static_cast<int>(i / 100 % 100) - 50;
        save += std::to_string(i % 10) + "_" + std::to_string(x * 0.28F) + "_0.8_" +
                std::to_string(z * 0.28F) + "_0_" + std::to_string(i * 37 % 360) + "_0>";
    }
    return save;
}

// How many children of the dropped-items node are items with a body in the physics world.
std::size_t ItemsInPhysics() {
    std::size_t count = 0;
    const engine::Node& dropped = *TheGame().GetDroppedItemsNode();
    for (std::size_t i = 0; i < dropped.GetChildCount(); ++i) {
        const auto* body = dropped.GetChild(i).GetComponent<engine::RigidBody>();
        count += body != nullptr && body->IsInPhysics() ? 1 : 0;
    }
    return count;
}

// Ten thousand items used to hang the first frames (every item's body was built again on every
// step, and each rebuild went over all of Bullet's pairs); they load and fall like a few.
TEST(DataContinue, TenThousandWorldItemsLoadAndFall) {
    SessionFixture session;
    session.Load();
    engine::Node& dropped = *TheGame().GetDroppedItemsNode();
    const std::size_t before = dropped.GetChildCount();
    TheData().UpdateSave(SaveWithWorldItems(10000));
    LogCapture log;
    ASSERT_TRUE(StartRun(session, true));
    session.Frames(5);

    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    EXPECT_EQ(dropped.GetChildCount(), before + 10000);
    // The exact number also shows that the scene's hidden items have no body left in the physics
    // world.
    EXPECT_EQ(ItemsInPhysics(), 10000U);
    // The old child count is the index of the first restored item, which the save put at x = -14
    // and height 0.8. It should drop straight down, so only y may change.
    const engine::Node& first = dropped.GetChild(before);
    EXPECT_LT(first.GetWorldPosition().y, 0.8F);  // falling
    EXPECT_NEAR(first.GetWorldPosition().x, -50 * 0.28F, 1e-3F);
}

// A list longer than any run leaves is refused as a whole, with one warning, before anything is
// built; the inventory and the task of the save still load.
TEST(DataContinue, AWorldListPastTheLimitIsRefusedAndTheRestLoads) {
    SessionFixture session;
    session.Load();
    const std::size_t before = TheGame().GetDroppedItemsNode()->GetChildCount();
    TheData().UpdateSave(SaveWithWorldItems(Data::kMostWorldItems + 1));
    LogCapture log;
    ASSERT_TRUE(StartRun(session, true));

    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    // Unlike an unknown item, which is skipped by itself, a list that is too long restores none of
    // its entries.
    EXPECT_EQ(TheGame().GetDroppedItemsNode()->GetChildCount(), before);
    const auto& slots = TheGame().GetPlayer()->GetInventory().GetSlots();
    // Stops the test on an empty slot, because the next line dereferences it.
    ASSERT_NE(slots[0], nullptr);
    EXPECT_EQ(slots[0]->item->id, 2);
    EXPECT_EQ(game::Tasks::GetInstance()->GetCurrentTasks().front()->GetTaskID(), 0);
}

// The limit is inclusive: exactly kMostWorldItems entries are kept, one more empties the world
// field. ParseSave still returns a value then, so callers cannot take an empty world to mean that
// nothing was saved there.
TEST(DataParseSave, KeepsAWorldListUpToTheLimit) {
    LogCapture log;
    const std::optional<Data::SaveFields> atLimit =
        Data::ParseSave(SaveWithWorldItems(Data::kMostWorldItems));
    ASSERT_TRUE(atLimit.has_value());
    EXPECT_FALSE(atLimit->world.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);

    const std::optional<Data::SaveFields> past =
        Data::ParseSave(SaveWithWorldItems(Data::kMostWorldItems + 1));
    ASSERT_TRUE(past.has_value());
    EXPECT_EQ(past->inventory, ">2>>");
    EXPECT_TRUE(past->world.empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

// Sets the program's locale for the test's duration.
class GlobalLocale {
public:
    // std::locale::global returns the locale it replaces, which is kept here for the destructor to
    // put back. Copying is deleted because each copy would restore it again at its own end.
    explicit GlobalLocale(const std::locale& locale) : previous_(std::locale::global(locale)) {}
    ~GlobalLocale() { std::locale::global(previous_); }
    GlobalLocale(const GlobalLocale&) = delete;
    GlobalLocale& operator=(const GlobalLocale&) = delete;

private:
    std::locale previous_;
};

std::optional<std::locale> LocaleWithDecimalComma() {
    for (const char* name :
         {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "uk_UA.UTF-8", "de_DE"}) {
        // The constructor throws std::runtime_error for a locale the system does not have; the
        // loop then tries the next name. The decimal point is checked as well, since a name alone
        // does not prove the comma.
        try {
            std::locale locale(name);
            if (std::use_facet<std::numpunct<char>>(locale).decimal_point() == ',') {
                return locale;
            }
        } catch (const std::runtime_error&) {
        }
    }
    return std::nullopt;
}

class DataRoundTrip : public ::testing::TestWithParam<bool> {};

TEST_P(DataRoundTrip, TheSaveOfASavePointContinuesWhereItWasWritten) {
    // Lives to the end of the test when set, so the save is both written and read under the comma
    // locale.
    std::optional<GlobalLocale> locale;
    if (GetParam()) {
        const std::optional<std::locale> comma = LocaleWithDecimalComma();
        if (!comma) {
            GTEST_SKIP() << "no locale with a decimal comma is installed";
        }
        locale.emplace(*comma);
    }
    game_tests::TestContent content(game_tests::kTaskChain);
    std::string save;
    {
        // The first session ends with this block, before the second one starts; the save string is
        // what passes from one to the other.
        SessionFixture first(content.Path());
        first.Load();
        ASSERT_TRUE(StartRun(first, false));
        game_tests::HideSceneItems(first);
        TheGame().GetPlayer()->GetInventory().PickupItem(game_tests::NewItem(1));
        TheGame().GetPlayer()->GetInventory().PickupItem(game_tests::NewItem(3));
        engine::Node& soda =
            game_tests::Item(3).droppedItemTemplate.get()->Instantiate(first.World(), nullptr);
        soda.SetWorldPose({1.25F, 0.5F, -3.75F}, engine::FromEulerDegrees({0.0F, 90.0F, 0.0F}));
        TheGame().SpawnItem(soda);
        // Registering task 14 makes the game write a save, which is picked up from the session's
        // trace. Exactly one is expected, so a second write at the same point would fail too.
        game::Tasks::GetInstance()->RegisterTask(14, true);
        const std::vector<std::string> saves = game_tests::TraceValues(first, "save", "value");
        ASSERT_EQ(saves.size(), 1U);
        save = saves[0];
    }
    // The decimal sign stays a point even under the comma locale, otherwise a save would depend on
    // the machine that wrote it.
    EXPECT_NE(save.find("_1.25_0.5_-3.75_"), std::string::npos) << save;
    ASSERT_TRUE(Data::ParseSave(save).has_value()) << save;

    SessionFixture second(content.Path());
    second.Load();
    TheData().UpdateSave(save);
    ASSERT_TRUE(StartRun(second, true));
    EXPECT_EQ(game::Tasks::GetInstance()->GetCurrentTasks().front()->GetTaskID(), 14);
    const auto& slots = TheGame().GetPlayer()->GetInventory().GetSlots();
    ASSERT_TRUE(slots[0] && slots[1]);
    EXPECT_EQ(slots[0]->item->id, 1);
    EXPECT_EQ(slots[1]->item->id, 3);
    const engine::Node& dropped = *TheGame().GetDroppedItemsNode();
    const engine::Node& soda = dropped.GetChild(dropped.GetChildCount() - 1);
    EXPECT_EQ(soda.GetComponentInChildren<game::DroppedItem>(true)->GetItemId(), 3);
    const glm::vec3 at = soda.GetWorldPosition();
    // 1.25, 0.5 and -3.75 are exact in binary, so the position can be compared without a wider
    // tolerance. The angle goes through a rotation and needs one.
    EXPECT_FLOAT_EQ(at.x, 1.25F);
    EXPECT_FLOAT_EQ(at.y, 0.5F);
    EXPECT_FLOAT_EQ(at.z, -3.75F);
    EXPECT_NEAR(engine::EulerDegrees(soda.GetWorldRotation()).y, 90.0F, 1e-3F);
}

INSTANTIATE_TEST_SUITE_P(Locales, DataRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and they must differ between the parameters.
                             return param.param ? "DecimalComma" : "ProgramLocale";
                         });

}  // namespace
