// The interface's labels in both languages, and the named controls the README promises.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/Data.h"
#include "game/core/ShouldBeTranslated.h"
#include "game/ui/UI.h"
#include "tests/game/core/TestContent.h"

namespace {

using game_tests::Path;
using testing_support::SessionFixture;
using Kind = engine::UiSystem::ControlResult::Kind;

// Runs the real content in a session and checks its interface from two sides: the text the labels
// hold, and the answers named controls give when looked up or pressed. The label test runs once
// per locale, collects the translated labels under the world's roots and compares each active one
// with its key and with the Text beside it. The menu tests go through the interface system by
// control name, as a press in play would, and read the outcome from its result kind or from the
// application's services.
std::string LabelText(SessionFixture& session, std::string_view path) {
    return Path(session, path).GetComponent<engine::Text>()->GetText();
}

// Gathers into one vector over all root nodes, so labels outside the UI tree are found too. The
// result can include labels on inactive panels, and the caller has to filter those out.
std::vector<game::ShouldBeTranslated*> Translated(SessionFixture& session) {
    std::vector<game::ShouldBeTranslated*> found;
    for (const auto& root : session.World().GetRoots()) {
        root->GetComponentsInChildren<game::ShouldBeTranslated>(found, true);
    }
    return found;
}

// One locale to start the session in, with the exact texts three labels must then show.
struct LanguageCase {
    const char* locale;
    const char* newGame;
    const char* settingsTitle;
    const char* resume;
};

// GoogleTest finds this by argument lookup and uses it to print the case in its messages; without
// it the struct would appear as raw bytes.
void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << c.locale;
}

class MenuLabels : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(MenuLabels, EveryLabelShowsItsTranslationAlsoOnPanelsShownLater) {
    const LanguageCase c = GetParam();
    // Built in the test body and not in a fixture, because the locale comes from the parameter and
    // has to be known when the session is made.
    SessionFixture session(std::filesystem::path(NS_SOURCE_DIR) / "content", c.locale);
    session.Load();
    ASSERT_TRUE(game_tests::StartRun(session, false));  // the HUD and the touch panel come with the player
    EXPECT_EQ(LabelText(session, "UI/MainMenu/NewGame/Label"), c.newGame);
    game::UI& ui = *game::UI::GetInstance();
    ui.ShowSettings();
    ui.ShowPause();
    // The panels were only just switched on; a frame lets their components start before the texts
    // are read.
    session.Frames(1);
    EXPECT_EQ(LabelText(session, "UI/Settings/Title"), c.settingsTitle);
    EXPECT_EQ(LabelText(session, "UI/Pause/Resume/Label"), c.resume);
    // Panels never shown (credits, hint, revive) are translated too once they come up.
    ui.ShowCredits();
    ui.ShowHint();
    // These two panels are switched on directly by node name, so the names here must follow the
    // content.
    game::UI::GetInstance()->GetNode().Find("Revive")->SetActive(true);
    game::UI::GetInstance()->GetNode().Find("ControlsOptions")->SetActive(true);
    session.Frames(1);
    const std::vector<game::ShouldBeTranslated*> labels = Translated(session);
    // Guards the loop below, which would pass without checking anything if the search came back
    // empty.
    ASSERT_GT(labels.size(), 30U);
    for (const game::ShouldBeTranslated* label : labels) {
        if (!label->GetNode().IsActiveInHierarchy()) {
            continue;  // the panel of another device
        }
        // A label without a translation falls back to its key, so text equal to the key means the
        // entry is missing. A translation spelled exactly like its key would fail here as well.
        EXPECT_NE(label->GetText(), label->GetKey()) << label->GetNode().GetPath() << " has no translation";
        const engine::Text* text = label->GetNode().GetComponent<engine::Text>();
        ASSERT_NE(text, nullptr) << label->GetNode().GetPath();
        // The label's own answer is not enough: the Text component is what holds the string to be
        // drawn, so it must have received the translation.
        EXPECT_EQ(text->GetText(), label->GetText());
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuLabels,
                         ::testing::Values(LanguageCase{"en_US.UTF-8", "New game", "Settings", "Resume"},
                                           LanguageCase{"ru_RU.UTF-8", "Новая игра", "Настройки",
                                                        "Продолжить"}),
                         [](const ::testing::TestParamInfo<LanguageCase>& param) {
                             // Test names may hold only letters, digits and underscores, so the
                             // case is named by its first two characters: "en_US.UTF-8" gives
                             // "en". A second locale of the same language would produce a
                             // duplicate name, which GoogleTest rejects.
                             return std::string(param.param.locale).substr(0, 2);
                         });

TEST(MenuLabelsKey, ALabelWithoutATranslationShowsItsKey) {
    SessionFixture session;
    session.Load();
    session.Frames(1);
    engine::Node& node = session.World().CreateChild(*session.World().FindPath("UI"), "Stray");
    // The string is set before ShouldBeTranslated is added, so the component finds its key already
    // in the Text.
    node.AddComponent<engine::Text>().SetText("menu_not_translated");
    node.AddComponent<game::ShouldBeTranslated>();
    EXPECT_EQ(node.GetComponent<engine::Text>()->GetText(), "menu_not_translated");
}

TEST(MainMenu, ContinueNeedsASave) {
    SessionFixture session;
    session.Load();
    // One second at 50 frames a second, enough for the opening fade to finish before a control is
    // pressed.
    session.Frames(50);
    engine::UiSystem& ui = session.Session().GetUi();
    EXPECT_EQ(ui.PressControl(session.World(), "menu.continue").kind, Kind::Refused);
    game::Data::GetInstance()->UpdateSave(">>><<0<<");
    // The menu is shown again after the save is stored, and the same press that was refused above
    // is then accepted.
    game::UI::GetInstance()->ShowMenu();
    EXPECT_EQ(ui.PressControl(session.World(), "menu.continue").kind, Kind::Done);
}

TEST(MainMenu, EveryNamedControlOfTheReadmeIsInTheContent) {
    SessionFixture session;
    session.Load();
    // The hud and touch controls come with the player, so a run has to be started before they can
    // be looked up.
    ASSERT_TRUE(game_tests::StartRun(session, false));
    // The names are the contract with the README and with whatever presses controls by name;
    // renaming one in the content means changing it here too.
    for (const char* name : {"menu.new",
                             "menu.continue",
                             "menu.settings",
                             "menu.credits",
                             "menu.exit",
                             "settings.difficulty0",
                             "settings.difficulty1",
                             "settings.difficulty2",
                             "settings.sound",
                             "settings.music",
                             "settings.sensitivity",
                             "settings.back",
                             "pause.resume",
                             "pause.settings",
                             "pause.menu",
                             "credits.back",
                             "hint.accept",
                             "hint.close",
                             "revive.accept",
                             "revive.decline",
                             "hud.hint",
                             "touch.jump",
                             "touch.crouch",
                             "touch.interact",
                             "touch.use",
                             "touch.drop",
                             "touch.pause",
                             "settings.options",
                             "pause.options",
                             "options.fov",
                             "options.headbob",
                             "options.shake",
                             "options.invert",
                             "options.vibration",
                             "options.language.en",
                             "options.language.ru",
                             "options.back",
                             "options.controls",
                             "controls.sprintToggle",
                             "controls.crouchToggle",
                             "controls.bind.forward",
                             "controls.bind.back",
                             "controls.bind.left",
                             "controls.bind.right",
                             "controls.bind.sprint",
                             "controls.bind.crouch",
                             "controls.bind.jump",
                             "controls.bind.interact",
                             "controls.bind.use",
                             "controls.bind.drop",
                             "controls.bind.slot1",
                             "controls.bind.slot2",
                             "controls.bind.slot3",
                             "controls.bind.slot4",
                             "controls.bind.hint",
                             "controls.reset",
                             "controls.back"}) {
        // Only looks the control up and presses nothing, so panels that were not opened are
        // covered too. A failed expectation does not end the loop, and one run reports each
        // missing name.
        EXPECT_NE(engine::UiSystem::FindControl(session.World(), name), nullptr) << name;
    }
}

TEST(MainMenu, ExitAsksTheProgramToEnd) {
    SessionFixture session;
    session.Load();
    session.Frames(50);
    // Checked first to show that the press raises the request. The press only sets a flag that can
    // be read afterwards; the session itself goes on.
    EXPECT_FALSE(session.Session().GetAppServices().QuitRequested());
    EXPECT_EQ(session.Session().GetUi().PressControl(session.World(), "menu.exit").kind, Kind::Done);
    EXPECT_TRUE(session.Session().GetAppServices().QuitRequested());
}

}  // namespace
