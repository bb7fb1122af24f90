// The settings panel of the real interface: every change applied, stored and saved at once.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/core/Sounds.h"
#include "game/ui/SettingsUI.h"
#include "game/ui/UI.h"
#include "tests/game/core/TestContent.h"

namespace {

using game::Data;
using game_tests::Path;
using game_tests::TheGame;
using testing_support::SessionFixture;
using Kind = engine::UiSystem::ControlResult::Kind;

// Drives the settings panel by control name and follows each change to the places it must reach:
// the control's look, the stored settings in Data, the preferences file on disk and, for the two
// volumes, the mixer. Every test starts with the panel already opened from the main menu. Most
// checks follow a press or a slider change directly, with no frame between, so they also show that
// nothing waits for the panel to close.
const glm::vec4 kGreen{0.0F, 1.0F, 0.0F, 1.0F};
const glm::vec4 kWhite{1.0F};

class SettingsScreen : public ::testing::Test {
protected:
    void SetUp() override {
        session.Load();
        session.Frames(50);  // the opening fade is over
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // the panel.
        ASSERT_EQ(Press("menu.settings"), Kind::Done);
        session.Frames(1);  // the panel starts
    }
    Kind Press(std::string_view name) {
        return session.Session().GetUi().PressControl(session.World(), name).kind;
    }
    Kind Set(std::string_view name, float value) {
        return session.Session().GetUi().SetControlValue(session.World(), name, value).kind;
    }
    glm::vec4 ButtonColor(int level) {
        return Path(session, "UI/Settings/Difficulty" + std::to_string(level))
            .GetComponent<engine::UiImage>()
            ->GetColor();
    }
    glm::vec4 TextColor(int level) {
        return Path(session, "UI/Settings/Difficulty" + std::to_string(level) + "/Label")
            .GetComponent<engine::Text>()
            ->GetColor();
    }
    // Reads the file anew on each call, so it shows what is on disk and not what Data holds in
    // memory. With no file it gives an empty object, and looking up a key then yields null, which
    // makes a comparison fail instead of crashing.
    nlohmann::json Saved() const {
        std::ifstream in(session_prefs() / "prefs.json");
        return in ? nlohmann::json::parse(in) : nlohmann::json::object();
    }
    std::filesystem::path session_prefs() const { return session.PrefsDir(); }
    engine::Slider& SliderAt(std::string_view path) {
        return *Path(session, path).GetComponent<engine::Slider>();
    }

    SessionFixture session;
};

TEST_F(SettingsScreen, OpensOnTheStoredDifficultyAndSettings) {
    EXPECT_EQ(ButtonColor(1), kGreen);
    EXPECT_EQ(TextColor(1), kGreen);
    EXPECT_EQ(ButtonColor(0), kWhite);
    EXPECT_EQ(ButtonColor(2), kWhite);
    // Compared with Data and not with fixed numbers, so the default volumes can change without
    // touching this test.
    EXPECT_FLOAT_EQ(SliderAt("UI/Settings/Music").GetValue(), Data::GetInstance()->GetMusicVolume());
    EXPECT_FLOAT_EQ(SliderAt("UI/Settings/Sensitivity").GetValue(),
                    Data::GetInstance()->GetCameraSensetivity());
}

TEST_F(SettingsScreen, ADifficultyIsStoredAnnouncedAndSavedEvenWhenAlreadyChosen) {
    std::vector<int> announced;
    // The vector's address serves as the id of the callback, and each announcement appends its
    // level.
    TheGame().OnDifficultyChanged.AddWithId(engine::CallbackId::Key(&announced),
                                            [&announced](int level) { announced.push_back(level); });
    ASSERT_EQ(Press("settings.difficulty2"), Kind::Done);
    EXPECT_EQ(Data::GetInstance()->GetDifficulty(), 2);
    EXPECT_EQ(Saved()["ints"][Data::Constants::Settings::DIFFICULTY], 2);
    EXPECT_EQ(ButtonColor(2), kGreen);
    EXPECT_EQ(TextColor(2), kGreen);
    EXPECT_EQ(ButtonColor(1), kWhite);
    EXPECT_EQ(TextColor(1), kWhite);

    // With the file gone, the check below can pass only if the second press writes it again,
    // although the difficulty is already 2.
    std::filesystem::remove(session_prefs() / "prefs.json");
    ASSERT_EQ(Press("settings.difficulty2"), Kind::Done);
    EXPECT_EQ(announced, (std::vector<int>{2, 2}));
    EXPECT_EQ(Saved()["ints"][Data::Constants::Settings::DIFFICULTY], 2);
    EXPECT_EQ(ButtonColor(2), kGreen);
}

TEST_F(SettingsScreen, SlidersSetTheMixerAndTheStoredSettings) {
    engine::AudioMixer& mixer = session.Session().GetAudio().Mixer();
    struct Case {
        const char* control;
        float value;
        const char* key;
        const char* parameter;  // nullptr: no mixer group
    };
    const std::vector<Case> cases{
        {"settings.music", 0.25F, Data::Constants::Settings::MUSIC_VOLUME_VALUE,
         game::Sounds::kMusicParameter},
        {"settings.sound", 0.5F, Data::Constants::Settings::SOUND_VOLUME_VALUE,
         game::Sounds::kSoundsParameter},
        {"settings.sensitivity", 2.0F, Data::Constants::Settings::CAMERA_SENSETIVITY_VALUE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        ASSERT_EQ(Set(c.control, c.value), Kind::Done);
        EXPECT_FLOAT_EQ(Saved()["floats"][c.key].get<float>(), c.value);
        if (c.parameter != nullptr) {
            // The mixer gets the natural logarithm of the slider value times 7.5: 0.25 gives about
            // -10.4 and 0.5 about -5.2. Both are negative, so the fallback of 1.0 for an unknown
            // parameter cannot match.
            EXPECT_NEAR(mixer.GetFloat(c.parameter).value_or(1.0F), std::log(c.value) * 7.5F, 1e-4F);
        }
    }
    // Read after all three changes, so a slider that overwrote another's setting would show here.
    EXPECT_FLOAT_EQ(Data::GetInstance()->GetMusicVolume(), 0.25F);
    EXPECT_FLOAT_EQ(Data::GetInstance()->GetSoundVolume(), 0.5F);
    EXPECT_FLOAT_EQ(Data::GetInstance()->GetCameraSensetivity(), 2.0F);
}

TEST_F(SettingsScreen, OpenedAgainItKeepsWhatItsControlsLastHeld) {
    ASSERT_EQ(Set("settings.music", 0.25F), Kind::Done);
    ASSERT_EQ(Press("settings.back"), Kind::Done);
    EXPECT_FALSE(Path(session, "UI/Settings").IsActiveSelf());
    // Changes the stored volume behind the closed panel's back. The slider still reads 0.25 after
    // reopening, so opening the panel again does not refill its controls from Data.
    Data::GetInstance()->UpdateMusicVolume(0.9F);
    ASSERT_EQ(Press("menu.settings"), Kind::Done);
    session.Frames(1);
    EXPECT_FLOAT_EQ(SliderAt("UI/Settings/Music").GetValue(), 0.25F);
    EXPECT_TRUE(Path(session, "UI/Settings").GetComponent<game::SettingsUI>()->IsOpened());
}

TEST_F(SettingsScreen, TheSettingsPanelOfThePauseGoesBackToThePause) {
    // SetUp opened the panel from the main menu; it is closed first so that the pause can open it
    // itself.
    ASSERT_EQ(Press("settings.back"), Kind::Done);
    ASSERT_TRUE(game_tests::StartRun(session, false));
    session.Frames(100);
    game::UI::GetInstance()->ShowPause();
    ASSERT_EQ(Press("pause.settings"), Kind::Done);
    EXPECT_EQ(Press("pause.resume"), Kind::Refused);  // under the settings panel
    ASSERT_EQ(Press("settings.back"), Kind::Done);
    // The press refused above now succeeds, and only the settings panel's closing lies between the
    // two.
    EXPECT_EQ(Press("pause.resume"), Kind::Done);
    EXPECT_FLOAT_EQ(session.World().GetTimeScale(), 1.0F);
}

}  // namespace
