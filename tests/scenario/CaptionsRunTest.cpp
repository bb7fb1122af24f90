// The Captions page and the caption line for sounds in whole runs of the real game: the TV man's steps
// beside the player are captioned with their side, the chase starting is captioned when it starts, the
// story's subtitles keep their timing with the line busy beside them, the page's choices apply at once
// and come back in the next run, a damaged stored value falls back alone, and every control of the page
// is reached by the pad, the mouse and a finger.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "app/lib/Session.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/core/Sounds.h"
#include "game/monster/Monster.h"
#include "game/monster/PatrolPath.h"
#include "game/ui/SoundCaptions.h"
#include "game/ui/Subtitles.h"
#include "game/ui/UI.h"
#include "tests/scenario/StoryWalker.h"
#include "tests/support/SessionFixture.h"

namespace {

using game::Data;
using testing_support::SessionFixture;
using testing_support::StoryWalker;
using Captions = Data::Constants::Captions;

constexpr double kDt = 0.05;

game::Game& TheGame() {
    return *game::Game::GetInstance();
}
game::SoundCaptions& TheLine() {
    return *game::UI::GetInstance()->soundCaptions;
}

std::string TextAt(engine::World& world, std::string_view path) {
    const engine::Node* node = world.FindPath(path);
    const engine::Text* text = node != nullptr ? node->GetComponent<engine::Text>() : nullptr;
    return text != nullptr ? text->GetText() : std::string("<none at ") + std::string(path) + ">";
}
float FontSizeAt(engine::World& world, std::string_view path) {
    const engine::Node* node = world.FindPath(path);
    const engine::Text* text = node != nullptr ? node->GetComponent<engine::Text>() : nullptr;
    return text != nullptr ? text->GetFontSize() : -1.0F;
}
bool PlateShownAt(engine::World& world, std::string_view path) {
    const engine::Node* node = world.FindPath(path);
    const engine::UiImage* image = node != nullptr ? node->GetComponent<engine::UiImage>() : nullptr;
    return image != nullptr && image->IsEnabled();
}
bool Shown(engine::World& world, std::string_view path) {
    const engine::Node* node = world.FindPath(path);
    return node != nullptr && node->IsActiveInHierarchy();
}

engine::InputScript Script(const std::string& text) {
    auto parsed = engine::InputScript::Parse(text, "captions.txt");
    if (const auto* error = std::get_if<engine::ParseError>(&parsed)) {
        ADD_FAILURE() << error->message;
        return {};
    }
    return std::get<engine::InputScript>(std::move(parsed));
}

// A session of the real game on the real content whose preferences live in `prefs`.
std::unique_ptr<app::Session> MakeSession(const std::filesystem::path& prefs) {
    app::SessionConfig config;
    config.contentDir = std::filesystem::path(NS_SOURCE_DIR) / "content";
    config.prefsDir = prefs;
    config.texturesDir = std::filesystem::path(NS_BINARY_DIR) / "assets" / "textures";
    config.localeSource = [] { return std::vector<std::string>{"en_US.UTF-8"}; };
    return std::make_unique<app::Session>(config);
}

void RunUntil(app::Session& session, double runTime) {
    while (session.RunTime() < runTime - 1e-9) {
        session.Frame(kDt);
    }
}

// A run continued at a save point with the caption line switched on in the stored preferences.
class CaptionsRun : public ::testing::Test {
protected:
    // `stored`: the line is switched on in the stored preferences, else it is left off for the test.
    void ContinueAt(int taskId, bool stored = true) {
        game.World().GetPreferences().SetInt(Captions::SOUNDS, stored ? 1 : 0);
        game.Load();
        Data::GetInstance()->UpdateSave(">>><<" + std::to_string(taskId) + "<<");
        game.Session().StartAtFirstFrame(true);
        ASSERT_TRUE(game.FramesUntil([] { return TheGame().GetState() == game::Game::kPlaying; }, 1000, kDt));
        walker.Wait(1.7);  // the view fades in
        ASSERT_EQ(TheLine().IsOn(), stored);
    }
    game::Monster& Monster() { return *TheGame().GetMonster(); }
    game::PatrolPath& Round(std::string_view name) {
        return *game.World().FindPath("PatrolPaths/" + std::string(name))->GetComponent<game::PatrolPath>();
    }
    std::vector<nlohmann::json> CaptionsOf(std::string_view kind) const {
        std::vector<nlohmann::json> found;
        for (const nlohmann::json& line : game.TraceEvents("caption")) {
            if (line["kind"] == kind) {
                found.push_back(line);
            }
        }
        return found;
    }
    std::size_t SoundsHeard(std::string_view clip) const {
        std::size_t count = 0;
        for (const nlohmann::json& line : game.TraceEvents("sound")) {
            count += line["clip"] == clip ? 1U : 0U;
        }
        return count;
    }

    SessionFixture game;
    StoryWalker walker{game, kDt};
};

TEST_F(CaptionsRun, HisStepsPastTheWallOnThePlayersLeftAreCaptionedLeftOnceEveryFewSeconds) {
    ContinueAt(17, false);
    // In the server room facing east, the east corridor behind its west wall runs north to south on the
    // player's left; he walks down it toward the player. The line is switched on (as the page does)
    // once they are in place, so that his walk from his hiding place is not captioned first.
    walker.Player().SetPosition({13.4F, 0.0F, -4.5F});
    walker.Turn(90.0F, 0.0F);
    Monster().SetPosition({11.0F, 0.0F, 11.6F});
    Monster().SetPatrolPath(Round("EastCorridor"));
    Data::GetInstance()->UpdateSoundCaptions(true);
    TheLine().SetOn(true);
    const bool captioned = game.FramesUntil([this] { return !CaptionsOf("captions_steps").empty(); },
                                            static_cast<int>(8.0 / kDt), kDt);
    ASSERT_TRUE(captioned) << "closest " << glm::distance(Monster().GetPosition(), walker.Where());
    const nlohmann::json first = CaptionsOf("captions_steps").front();
    EXPECT_EQ(first["direction"], "left");
    EXPECT_EQ(first["text"], "[Heavy footsteps, left]");
    EXPECT_NE(TextAt(game.World(), "UI/SoundCaptions/Background/Label").find("[Heavy footsteps, left]"),
              std::string::npos);
    EXPECT_TRUE(game::Subtitles::GetInstance()->GetCurrentText().find("footsteps") == std::string::npos);

    const std::size_t stepsBefore = SoundsHeard("tvman_step");
    walker.Wait(TheLine().repeatSeconds - 0.1);
    EXPECT_GE(SoundsHeard("tvman_step") - stepsBefore, 3U) << "he kept walking";
    EXPECT_EQ(CaptionsOf("captions_steps").size(), 1U) << "one caption, not one a step";
    for (const char* state : {"Chasing", "Jumpscare"}) {
        for (const nlohmann::json& line : game.TraceEvents("monster_state")) {
            EXPECT_NE(line["to"], state) << "the wall hides the player";
        }
    }
}

TEST_F(CaptionsRun, TheChaseStartingIsCaptionedAsItStarts) {
    ContinueAt(13);
    // The west corridor: he stands in it a few steps north of the player, who looks up it.
    walker.Player().SetPosition({-7.0F, 0.0F, -8.0F});
    walker.Turn(0.0F, 0.0F);
    Monster().SetPosition({-7.0F, 0.0F, -2.0F});
    Monster().SetPatrolPath(Round("WestCorridor"));
    ASSERT_TRUE(game.FramesUntil([this] { return Monster().IsChasing(); }, static_cast<int>(3.0 / kDt), kDt));
    game.Frames(1, kDt);
    const std::vector<nlohmann::json> chase = CaptionsOf("captions_chase");
    ASSERT_EQ(chase.size(), 1U);
    EXPECT_EQ(chase[0]["text"], "[The TV man is chasing you, ahead]");
    double chasedAt = -1.0;
    for (const nlohmann::json& line : game.TraceEvents("monster_state")) {
        if (line["to"] == "Chasing") {
            chasedAt = line["t"].get<double>();
        }
    }
    EXPECT_DOUBLE_EQ(chase[0]["t"].get<double>(), chasedAt) << "captioned in the frame the chase began";
    EXPECT_NE(TextAt(game.World(), "UI/SoundCaptions/Background/Label").find("chasing you, ahead"),
              std::string::npos);
}

// What a run continued at the sweeping saw: each subtitle's text and run time, the captions shown, and
// whether the caption line and a subtitle were on screen together.
struct StoryRun {
    std::vector<std::pair<std::string, double>> subtitles;
    std::size_t captions = 0;
    bool bothAtOnce = false;
};

// The sweeping's three thoughts (3 s, 2 s and 3 s) while his steps sound beside the player, with the
// caption line on (large, no plate) or off.
StoryRun SweepingWithStepsBeside(bool captionsOn) {
    SessionFixture game;
    engine::Preferences& prefs = game.World().GetPreferences();
    prefs.SetInt(Captions::SOUNDS, captionsOn ? 1 : 0);
    prefs.SetInt(Captions::SIZE, Data::kLargeCaptions);
    prefs.SetInt(Captions::PLATE, 0);
    game.Load();
    Data::GetInstance()->UpdateSave(">>><<1<<");
    game.Session().StartAtFirstFrame(true);
    StoryRun run;
    if (!game.FramesUntil([] { return game::Subtitles::GetInstance()->IsShow(); }, 1000, kDt)) {
        ADD_FAILURE() << "the sweeping said nothing";
        return run;
    }
    engine::Node& steps = TheGame().GetMonster()->GetNode();
    for (int frame = 0; frame < static_cast<int>(10.0 / kDt) && game::Subtitles::GetInstance()->IsShow();
         ++frame) {
        steps.SetWorldPosition(TheGame().GetPlayer()->GetPosition() -
                               3.0F * TheGame().GetPlayer()->GetTransform().Right());
        if (frame % 10 == 0) {
            game::Sounds::PlayAt(steps, "tvman_step");
        }
        game.Frames(1, kDt);
        run.bothAtOnce = run.bothAtOnce || (TheLine().GetLine() == "[Heavy footsteps, left]" &&
                                            !game::Subtitles::GetInstance()->GetCurrentText().empty());
    }
    for (const nlohmann::json& line : game.TraceEvents("subtitle")) {
        run.subtitles.emplace_back(line["text"].get<std::string>(), line["t"].get<double>());
    }
    run.captions = game.TraceEvents("caption").size();
    return run;
}

TEST(CaptionsStory, TheStorysSubtitlesKeepTheirTimingWithTheLineBusyBesideThem) {
    const StoryRun off = SweepingWithStepsBeside(false);
    const StoryRun on = SweepingWithStepsBeside(true);
    EXPECT_EQ(off.captions, 0U);
    EXPECT_GE(on.captions, 2U);
    EXPECT_TRUE(on.bothAtOnce) << "the line and the subtitles on screen together";
    ASSERT_EQ(off.subtitles.size(), 3U);
    EXPECT_EQ(off.subtitles[0].first, "So much work to do... And it's just a beginning...");
    EXPECT_EQ(on.subtitles, off.subtitles) << "the same thoughts at the same moments";
}

TEST(CaptionsPage, ItsChoicesApplyAtOnceAndComeBackInTheNextRun) {
    testing_support::TempDir prefs("nightshift-prefs");
    {
        auto first = MakeSession(prefs.Path());
        first->SetInputScript(
            Script("0.9 ui menu.settings\n1.0 ui settings.options\n1.05 ui options.captions\n"
                   "1.1 ui captions.size 2\n1.15 ui captions.plate\n1.2 ui captions.sounds\n"));
        first->LoadFirstScene();
        engine::World& world = first->GetWorld();
        const float medium = FontSizeAt(world, "UI/Subtitles/Background/Label");
        RunUntil(*first, 1.3);
        ASSERT_FALSE(first->GetScriptError().has_value()) << first->GetScriptError().value_or("");
        // At once, on the subtitles, the line and the page's sample.
        EXPECT_FLOAT_EQ(FontSizeAt(world, "UI/Subtitles/Background/Label"),
                        medium * game::CaptionStyle::kLargeScale);
        EXPECT_FALSE(PlateShownAt(world, "UI/Subtitles/Background"));
        EXPECT_FALSE(PlateShownAt(world, "UI/SoundCaptions/Background"));
        EXPECT_FALSE(PlateShownAt(world, "UI/CaptionsOptions/Preview/Subtitle"));
        EXPECT_TRUE(TheLine().IsOn());
        EXPECT_EQ(TextAt(world, "UI/CaptionsOptions/SizeValue"), "Large");
        EXPECT_EQ(TextAt(world, "UI/CaptionsOptions/Plate/Value"), "Off");
        EXPECT_EQ(TextAt(world, "UI/CaptionsOptions/Sounds/Value"), "On");
    }
    const nlohmann::json saved = nlohmann::json::parse(std::ifstream(prefs.Path() / "prefs.json"));
    EXPECT_EQ(saved["ints"][Captions::SIZE], 2);
    EXPECT_EQ(saved["ints"][Captions::PLATE], 0);
    EXPECT_EQ(saved["ints"][Captions::SOUNDS], 1);

    auto second = MakeSession(prefs.Path());
    second->SetInputScript(
        Script("0.9 ui menu.settings\n1.0 ui settings.options\n1.05 ui options.captions\n"));
    second->LoadFirstScene();
    engine::World& world = second->GetWorld();
    EXPECT_EQ(game::Subtitles::GetInstance()->GetStyle(), (game::CaptionStyle{Data::kLargeCaptions, false}));
    EXPECT_FALSE(PlateShownAt(world, "UI/Subtitles/Background"));
    EXPECT_TRUE(TheLine().IsOn());
    RunUntil(*second, 1.1);
    EXPECT_FLOAT_EQ(
        dynamic_cast<engine::Slider*>(engine::UiSystem::FindControl(world, "captions.size"))->GetValue(),
        2.0F);
    EXPECT_EQ(TextAt(world, "UI/CaptionsOptions/SizeValue"), "Large");
    EXPECT_EQ(TextAt(world, "UI/CaptionsOptions/Plate/Value"), "Off");
    EXPECT_EQ(TextAt(world, "UI/CaptionsOptions/Sounds/Value"), "On");
}

// prefs.json with the page's three values chosen and one of them damaged: that one alone takes its
// default (medium, a plate, no sound captions), the others and an Options value keep theirs.
struct DamagedCase {
    const char* name;
    const char* key;
    nlohmann::json stored;
    int size;
    bool plate;
    bool sounds;
};

void PrintTo(const DamagedCase& c, std::ostream* out) {
    *out << c.name;
}

class DamagedCaptionValue : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedCaptionValue, FallsBackToItsDefaultAlone) {
    const DamagedCase c = GetParam();
    testing_support::TempDir prefs("nightshift-prefs");
    nlohmann::json file = {{"ints", {{Captions::SIZE, 0}, {Captions::PLATE, 0}, {Captions::SOUNDS, 1}}},
                           {"floats", {{Data::Constants::Options::FIELD_OF_VIEW, 90.0}}}};
    file["ints"][c.key] = c.stored;
    std::ofstream(prefs.Path() / "prefs.json") << file.dump();
    auto session = MakeSession(prefs.Path());
    session->LoadFirstScene();
    const Data& data = *Data::GetInstance();
    EXPECT_EQ(data.GetCaptionSize(), c.size);
    EXPECT_EQ(data.HasCaptionPlate(), c.plate);
    EXPECT_EQ(data.AreSoundCaptionsOn(), c.sounds);
    EXPECT_FLOAT_EQ(data.GetFieldOfView(), 90.0F);
    EXPECT_EQ(game::Subtitles::GetInstance()->GetStyle(), (game::CaptionStyle{c.size, c.plate}));
    EXPECT_EQ(TheLine().IsOn(), c.sounds);
}

INSTANTIATE_TEST_SUITE_P(
    Captions, DamagedCaptionValue,
    ::testing::Values(DamagedCase{"SizeAboveLarge", Captions::SIZE, 3, 1, false, true},
                      DamagedCase{"SizeBelowSmall", Captions::SIZE, -1, 1, false, true},
                      DamagedCase{"SizeAWord", Captions::SIZE, "huge", 1, false, true},
                      DamagedCase{"PlateNeitherOnNorOff", Captions::PLATE, 2, 0, true, true},
                      DamagedCase{"SoundsAWord", Captions::SOUNDS, "yes", 0, false, false}),
    [](const ::testing::TestParamInfo<DamagedCase>& row) { return std::string(row.param.name); });

TEST(CaptionsPage, EveryControlIsReachedByThePadInOrderAndByAPressAndBackLeadsToTheOptions) {
    SessionFixture game;
    game.Session().SetInputScript(Script("0.9 ui menu.settings\n1.0 ui settings.options\n"));
    game.Load();
    while (game.Session().RunTime() < 1.1) {
        game.Session().Frame(kDt);
    }
    engine::UiSystem& ui = game.Session().GetUi();
    // On the Options panel the page's button lies right of Back.
    ASSERT_TRUE(ui.IsReachable(*engine::UiSystem::FindControl(game.World(), "options.captions")));
    ui.Navigate(engine::NavigateDirection::Down);
    for (int step = 0; step < 8 && ui.GetSelected() != nullptr && ui.GetSelected()->control != "options.back";
         ++step) {
        ui.Navigate(engine::NavigateDirection::Down);
    }
    ui.Navigate(engine::NavigateDirection::Right);
    ASSERT_NE(ui.GetSelected(), nullptr);
    EXPECT_EQ(ui.GetSelected()->control, "options.captions");
    ui.Submit();
    EXPECT_TRUE(Shown(game.World(), "UI/CaptionsOptions"));

    std::vector<std::string> visited;
    ui.Navigate(engine::NavigateDirection::Down);  // selects the page's first
    for (int step = 0; step < 4; ++step) {
        ASSERT_NE(ui.GetSelected(), nullptr);
        visited.push_back(ui.GetSelected()->control);
        ui.Navigate(engine::NavigateDirection::Down);
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"captions.size", "captions.plate", "captions.sounds",
                                                 "captions.back"}));
    for (const std::string& name : visited) {
        const engine::Selectable* control = engine::UiSystem::FindControl(game.World(), name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_TRUE(ui.IsReachable(*control)) << name;
    }
    // The size steps by the pad's left and right, applied as it goes.
    ui.Navigate(engine::NavigateDirection::Up);
    ui.Navigate(engine::NavigateDirection::Up);
    ui.Navigate(engine::NavigateDirection::Up);
    ASSERT_EQ(ui.GetSelected()->control, "captions.size");
    ui.Navigate(engine::NavigateDirection::Left);
    EXPECT_EQ(Data::GetInstance()->GetCaptionSize(), Data::kSmallCaptions);
    EXPECT_EQ(TextAt(game.World(), "UI/CaptionsOptions/SizeValue"), "Small");

    EXPECT_EQ(ui.PressControl(game.World(), "captions.back").kind,
              engine::UiSystem::ControlResult::Kind::Done);
    EXPECT_FALSE(Shown(game.World(), "UI/CaptionsOptions"));
    EXPECT_TRUE(Shown(game.World(), "UI/Options"));
}

}  // namespace
