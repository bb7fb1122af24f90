// The dialogue panel: letter-by-letter typing and its tags, the jump that completes and turns pages, the
// portraits and the speaker's label, the language of the resource, and the dialogues it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/content/ContentError.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/core/Language.h"
#include "game/cutscenes/Storyboard.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using game::Game;
using game::Storyboard;
using game::StoryFrame;
using testing_support::SessionFixture;

// Seconds per tick. One tick is a hundredth of a second, so 30 ticks make 0.3 s, enough to outlast
// the panel's 0.2 s fade.
constexpr float kDt = 0.01F;

// Asks for the instance on every call and dereferences it unchecked, so a session has to be loaded
// first.
Storyboard& Board() {
    return *Storyboard::GetInstance();
}

// Ticks until the caption is complete and returns every text the caption label showed, in order.
std::vector<std::string> TypeAll(Storyboard& board) {
    std::vector<std::string> shown;
    // The bound ends the loop after 1000 s of game time if a caption never completes, so a broken
    // board fails the test and does not hang it.
    for (int i = 0; i < 100000 && !board.IsTextShown(); ++i) {
        board.Tick(kDt);
        // Several ticks pass between two letters, so a text is recorded only when it differs from
        // the last one. The empty text during the fade is left out.
        if (!board.GetShownText().empty() && (shown.empty() || shown.back() != board.GetShownText())) {
            shown.push_back(board.GetShownText());
        }
    }
    return shown;
}

class StoryboardTest : public ::testing::Test {
protected:
    StoryboardTest() { session.Load(); }
    // The destructor's body runs before the session member is destroyed, so the board still exists
    // for this press.
    ~StoryboardTest() override { Board().OnSkipClick(); }
    const engine::Node& Path(std::string_view path) { return *session.World().FindPath(path); }

    SessionFixture session;
};

// The shown list holds each distinct text the label passes through, tags included, and ends with
// the whole caption.
struct TypingCase {
    const char* label;
    std::string caption;
    std::vector<std::string> shown;
};

void PrintTo(const TypingCase& c, std::ostream* out) {
    *out << c.label;
}

// StoryboardTest already brings in the gtest base class, so only the parameter interface is added.
// TestWithParam would bring in a second copy of that base.
class StoryboardTyping : public StoryboardTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(StoryboardTyping, ShowsTheTagsTheGameUsesWholeAndTypesTheRestLetterByLetter) {
    const TypingCase& c = GetParam();
    Board().Show(std::vector<StoryFrame>{{"", "", c.caption}});
    EXPECT_EQ(TypeAll(Board()), c.shown);
    EXPECT_EQ(Board().GetShownText(), c.caption);
}

// A tag counts as one step whatever its length: the ten characters of "a<b>c</b>d" appear in five
// steps. "<br>" is as long as "</b>" but has no slash, so it is typed as four letters. In "a</i"
// the closing tag lacks its last character, and the step stops at the end of the caption.
INSTANTIATE_TEST_SUITE_P(
    Captions, StoryboardTyping,
    ::testing::Values(
        TypingCase{"plain letters", "Hi!", {"H", "Hi", "Hi!"}},
        TypingCase{"one-letter tags open and close in one step",
                   "a<b>c</b>d",
                   {"a", "a<b>", "a<b>c", "a<b>c</b>", "a<b>c</b>d"}},
        TypingCase{"a colour tag and its closing tag",
                   "<color=#FF5A4A>No</color>!",
                   {"<color=#FF5A4A>", "<color=#FF5A4A>N", "<color=#FF5A4A>No", "<color=#FF5A4A>No</color>",
                    "<color=#FF5A4A>No</color>!"}},
        TypingCase{
            "a tag of another length is typed as letters", "<br>x", {"<", "<b", "<br", "<br>", "<br>x"}},
        TypingCase{"a tag at the very end completes the caption", "ok<i>", {"o", "ok", "ok<i>"}},
        TypingCase{"a cut closing tag at the end does not read past the caption", "a</i", {"a", "a</i"}},
        TypingCase{"Cyrillic letters one at a time", "Мия.", {"М", "Ми", "Мия", "Мия."}}));

TEST_F(StoryboardTest, TypedLettersStandWhereTheWholeCaptionPutsThem) {
    // Long enough to wrap: a word typed at the end of the first line must not start there and jump.
    const std::string caption =
        "Mia wakes inside the old computer, frightened of the dark, and she asks you quietly not to "
        "leave her alone in the building tonight, not until the morning comes.";
    Board().Show(std::vector<StoryFrame>{{"", "", caption}});
    const engine::Text& label = *Path("Storyboard/Panel/Box/TextBlock/Caption").GetComponent<engine::Text>();
    engine::UiSystem& ui = session.Session().GetUi();
    // The corners of the caption's glyphs as drawn now.
    auto drawn = [&] {
        std::vector<glm::vec2> corners;
        const engine::UiDrawList& list = ui.GetDrawList();
        for (const engine::DrawCommand& command : list.commands) {
            const auto* text = std::get_if<engine::DrawText>(&command);
            // Compares the addresses of the characters, not their contents: this picks the
            // commands that draw from the caption label's own string and skips the other texts on
            // the screen.
            if (text != nullptr && text->text.data() == label.GetText().data()) {
                // A command refers to a range of the glyph array shared by the whole draw list.
                // The corners are collected over all matching commands, so a caption drawn by
                // several still gives one sequence.
                for (std::size_t i = text->firstGlyph; i < text->firstGlyph + text->glyphCount; ++i) {
                    corners.push_back(list.glyphs[i].min);
                }
            }
        }
        return corners;
    };
    std::vector<std::vector<glm::vec2>> steps;
    for (int i = 0; i < 100000 && !Board().IsTextShown(); ++i) {
        Board().Tick(kDt);
        std::vector<glm::vec2> now = drawn();
        // A step is kept only when the number of glyphs drawn has changed, since most ticks add no
        // letter.
        if (!now.empty() && (steps.empty() || steps.back().size() != now.size())) {
            steps.push_back(std::move(now));
        }
    }
    // Taken after the loop, when the caption is complete, as the reference for every earlier step.
    const std::vector<glm::vec2> whole = drawn();
    std::set<float> lines;
    for (const glm::vec2& corner : whole) {
        lines.insert(std::round(corner.y));
    }
    ASSERT_GT(lines.size(), 2U) << "the caption should wrap";
    // Without enough partial steps the comparison below would pass while checking next to nothing.
    ASSERT_GT(steps.size(), 50U);
    for (const std::vector<glm::vec2>& step : steps) {
        // Has to hold before the inner loop, which indexes the whole caption by the step's glyphs.
        ASSERT_LE(step.size(), whole.size());
        for (std::size_t i = 0; i < step.size(); ++i) {
            // Exact equality is intended: glyph i must already stand at its final place when it
            // first appears, so a word that moved to the next line while being typed fails here.
            ASSERT_EQ(step[i], whole[i]) << "glyph " << i << " of " << step.size() << " typed";
        }
    }
    EXPECT_EQ(Board().GetShownText(), caption);
}

TEST_F(StoryboardTest, WaitsForTheFadeThenTypesWithPausesAfterPunctuation) {
    Board().Show(std::vector<StoryFrame>{{"", "", "a,bc"}});
    // The panel fades in for 0.2 s with no typing, then the first letter comes 0.2 s later.
    std::vector<int> letterAt;  // in hundredths of a second
    int previous = 0;
    // Counting starts at 1 because the tick has already passed when the step is recorded: step 40
    // means 0.40 s. The last letter is due near step 75, well within the 200.
    for (int step = 1; step <= 200 && !Board().IsTextShown(); ++step) {
        Board().Tick(kDt);
        // Watches the letter counter and not the text, so each change gives the time of one
        // letter.
        if (Board().GetCurrentLetterNumber() != previous) {
            previous = Board().GetCurrentLetterNumber();
            letterAt.push_back(step);
        }
    }
    // a at about 0.4 s; ',' 0.05 s later; 'b' 0.25 s after the comma; 'c' 0.05 s later.
    ASSERT_EQ(letterAt.size(), 4U) << ::testing::PrintToString(letterAt);
    // The four letters are expected near steps 40, 45, 70 and 75. The later checks use
    // differences, so a late end of the fade does not add up across them.
    EXPECT_NEAR(letterAt[0], 40, 3);  // each half of the fade may end a step late
    EXPECT_NEAR(letterAt[1] - letterAt[0], 5, 1);
    EXPECT_NEAR(letterAt[2] - letterAt[1], 25, 1);
    EXPECT_NEAR(letterAt[3] - letterAt[2], 5, 1);
}

TEST_F(StoryboardTest, JumpCompletesTheCaptionThenTurnsThePageAndTheEndComesOnceBeforeTheFade) {
    std::vector<std::string> calls;
    // The callback holds a reference to the local list, so it is removed by the same id before the
    // test returns.
    Game::GetInstance()->OnDialogueComplete.AddWithId(engine::CallbackId::Key(this),
                                                      [&calls] { calls.emplace_back("notified"); });
    Board().Show("MiaAwakens", [&calls] { calls.emplace_back("ended"); });
    EXPECT_EQ(Game::GetInstance()->GetStoryboard(), &Board());
    EXPECT_TRUE(Path("Storyboard/Panel").IsActiveSelf());
    // PendingFrames leaves out the frame already on the panel, hence the one added.
    const std::size_t frames = Board().PendingFrames() + 1;
    // At 0.3 s the fade in is over and the first letter, due at about 0.4 s, has not come, so the
    // first pass of the loop finds the caption incomplete.
    for (int i = 0; i < 30; ++i) {
        Board().Tick(kDt);
    }
    // Each frame takes two presses: the first completes the caption, the second turns the page.
    // The calls are checked between them, so on the last frame this shows that completing the
    // caption alone does not end the dialogue.
    for (std::size_t frame = 0; frame < frames; ++frame) {
        EXPECT_FALSE(Board().IsTextShown());
        Board().OnSkipClick();
        EXPECT_TRUE(Board().IsTextShown());
        EXPECT_EQ(Board().GetCurrentLetterNumber(), Board().GetMaxLetterNumber());
        EXPECT_TRUE(calls.empty());
        Board().OnSkipClick();
    }
    // No tick has run since the last press, so both calls were made inside it, the end action
    // before the event.
    EXPECT_EQ(calls, (std::vector<std::string>{"ended", "notified"}));
    EXPECT_FALSE(Board().IsShow());
    EXPECT_TRUE(Board().IsHide());
    // Still linked while it fades out; a press now does nothing.
    EXPECT_EQ(Game::GetInstance()->GetStoryboard(), &Board());
    Board().OnSkipClick();
    // Runs the fade out to its end. Only then is the board unlinked from the game and the panel
    // switched off.
    for (int i = 0; i < 30; ++i) {
        Board().Tick(kDt);
    }
    EXPECT_EQ(calls.size(), 2U);
    EXPECT_EQ(Game::GetInstance()->GetStoryboard(), nullptr);
    EXPECT_FALSE(Path("Storyboard/Panel").IsActiveSelf());
    // The callback must not outlive the list it refers to.
    Game::GetInstance()->OnDialogueComplete.RemoveId(engine::CallbackId::Key(this));
}

TEST_F(StoryboardTest, AnEndActionMayShowTheNextDialogue) {
    int ended = 0;
    Board().Show(std::vector<StoryFrame>{{"", "", "x"}});
    Board().Show("Greetings", [&ended] {
        ++ended;
        // Adds 10 where the other action adds 1, so the total tells which end actions ran: 1 means
        // that Greetings ended once and MiaPlan has not ended.
        Board().Show("MiaPlan", [&ended] { ended += 10; });
    });
    // The number of presses depends on how many frames the content has, so the loop stops on the
    // result. When the last press returns, its end action has already shown MiaPlan.
    for (int i = 0; i < 100 && ended == 0; ++i) {
        Board().OnSkipClick();
    }
    EXPECT_EQ(ended, 1);
    for (int i = 0; i < 30; ++i) {
        Board().Tick(kDt);  // the first dialogue's fade out must not close the second
    }
    EXPECT_TRUE(Board().IsShow());
    EXPECT_TRUE(Path("Storyboard/Panel").IsActiveSelf());
    EXPECT_EQ(Board().GetDialogueName(), "MiaPlan");
}

// The three flags are the expected visibility of the first portrait, the second portrait and the
// speaker's label.
struct LayoutCase {
    const char* label;
    StoryFrame frame;
    bool mainShown;
    bool secondShown;
    bool nameShown;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.label;
}

class StoryboardLayout : public StoryboardTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(StoryboardLayout, ShowsThePortraitsNamedAndTheSpeakerAboveTheCaption) {
    const LayoutCase& c = GetParam();
    // No tick follows before the checks: Show itself has to lay out the first frame.
    Board().Show(std::vector<StoryFrame>{c.frame});
    EXPECT_EQ(Path("Storyboard/Panel/Pictures/Sprite").IsActiveSelf(), c.mainShown);
    EXPECT_EQ(Path("Storyboard/Panel/Pictures/SecondSprite").IsActiveSelf(), c.secondShown);
    const engine::Node& name = Path("Storyboard/Panel/Box/Name");
    // The label is hidden by disabling its text component, so the check asks the component and not
    // whether the node is active.
    EXPECT_EQ(name.GetComponent<engine::Text>()->IsEnabled(), c.nameShown);
    // The caption block sits 55 units lower when a speaker is named and returns to 0 when there is
    // none.
    EXPECT_FLOAT_EQ(
        Path("Storyboard/Panel/Box/TextBlock").GetComponent<engine::RectTransform>()->GetAnchoredPosition().y,
        c.nameShown ? -55.0F : 0.0F);
    if (c.mainShown) {
        const auto* image = Path("Storyboard/Panel/Pictures/Sprite").GetComponent<engine::UiImage>();
        // The first name is what stands before the first space: "mia_sad player_worried" gives
        // "portraits/mia_sad". With a single name find returns npos, and substr then takes the
        // whole string.
        EXPECT_EQ(image->GetSprite(),
                  "portraits/" + c.frame.spriteNames.substr(0, c.frame.spriteNames.find(' ')));
        // The slot keeps its height; square portraits keep it square.
        EXPECT_FLOAT_EQ(Board().GetSpriteDims().x, Board().GetSpriteDims().y);
    }
}

// The portraits depend on each other in one direction only: an unknown second name leaves the
// first shown, but an unknown first name hides the second even if that one is known. The speaker's
// label depends on neither.
INSTANTIATE_TEST_SUITE_P(
    Frames, StoryboardLayout,
    ::testing::Values(
        LayoutCase{"no portraits, no speaker", {"", "", "x"}, false, false, false},
        LayoutCase{"one portrait", {"mia_sad", "Mia", "x"}, true, false, true},
        LayoutCase{"two portraits", {"mia_sad player_worried", "Mia", "x"}, true, true, true},
        LayoutCase{"a third name is ignored",
                   {"tvman_calm mia_scared player_neutral", "TV man", "x"},
                   true,
                   true,
                   true},
        LayoutCase{
            "an unknown second portrait hides its slot", {"mia_sad nobody", "", "x"}, true, false, false},
        LayoutCase{
            "an unknown main portrait hides both", {"nobody mia_sad", "Mia", "x"}, false, false, true}));

TEST_F(StoryboardTest, ThePanelSlidesThePortraitInAndThePulseStaysWithinItsRange) {
    Board().Show(std::vector<StoryFrame>{{"mia_smile", "Mia", "Hi"}});
    auto* rect =
        session.World().FindPath("Storyboard/Panel/Pictures/Sprite")->GetComponent<engine::RectTransform>();
    Board().Tick(kDt);
    // After a single tick the portrait is still near the start of its slide, more than 90 units
    // left of its resting place at 0.
    EXPECT_LT(rect->GetAnchoredPosition().x, -90.0F);
    for (int i = 0; i < 60; ++i) {
        Board().Tick(kDt);
    }
    EXPECT_FLOAT_EQ(rect->GetAnchoredPosition().x, 0.0F);
    // Called only to bring the caption to its end before the indicator is sampled. The returned
    // texts are not needed.
    TypeAll(Board());
    float highest = 0.0F;
    for (int i = 0; i < 400; ++i) {
        Board().Tick(kDt);
        EXPECT_GE(Board().GetIndicatorAlpha(), 0.0F);
        // The small addend allows for float rounding at the top of the pulse.
        EXPECT_LE(Board().GetIndicatorAlpha(), 0.032F + 1e-6F);
        highest = std::max(highest, Board().GetIndicatorAlpha());
    }
    // The range checks alone would pass for an indicator stuck at 0, so the pulse must also come
    // close to its top of 0.032 within the 4 s sampled.
    EXPECT_GT(highest, 0.03F);
}

// Story resources of a content copy, for the dialogues that exist only there.
class StoryContent {
public:
    // Copies the whole real content first, because a session loads from this folder alone, then
    // adds the given resources. A name carries its language: "TwoParts/en" is written to
    // TwoParts/en.txt. An empty list gives a plain copy, which a test may then edit.
    explicit StoryContent(const std::vector<std::pair<std::string, std::string>>& files) {
        std::filesystem::copy(std::filesystem::path(NS_SOURCE_DIR) / "content", dir_.Path(),
                              std::filesystem::copy_options::recursive);
        for (const auto& [name, text] : files) {
            engine::test::WriteText(dir_.Path() / "Resources" / "Language" / "Story" / (name + ".txt"), text);
        }
    }
    const std::filesystem::path& Path() const { return dir_.Path(); }

private:
    // Holds the folder for the life of the object. Tests declare the content before the session
    // that reads it, so the session is destroyed first.
    engine::test::TempDir dir_{"nightshift-story"};
};

// The place is an entry's index from 0 and the field at fault, so "1/name" is the name of the
// second entry.
struct PortraitTableCase {
    const char* label;
    std::string entries;  // the StorySprites entries, as JSON
    std::string place;    // the end of the error's place
};

void PrintTo(const PortraitTableCase& c, std::ostream* out) {
    *out << c.label;
}

// Takes no shared fixture, because the session must be built on a content copy edited beforehand
// and its loading is itself under test.
class StoryPortraitTable : public ::testing::TestWithParam<PortraitTableCase> {};

TEST_P(StoryPortraitTable, ABadEntryIsAContentErrorNamingItsPlace) {
    const PortraitTableCase& c = GetParam();
    const StoryContent content({});
    const std::filesystem::path main = content.Path() / "scenes" / "Main.json";
    std::string scene;
    {
        // The inner block closes the file before the same path is written again below.
        std::ifstream in(main);
        scene.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string key = "\"spriteEntries\": [";
    const std::size_t from = scene.find(key);
    ASSERT_NE(from, std::string::npos);
    // The size arrays inside the entries have closing brackets of their own, so the search first
    // finds "}]", where the last entry meets the end of the table, and takes the bracket from
    // there. The 1 moves past it.
    const std::size_t to = scene.find(']', scene.find("}]", from)) + 1;
    // The replaced range starts at the key, so the key is written again along with the new
    // entries.
    scene.replace(from, to - from, "\"spriteEntries\": " + c.entries);
    engine::test::WriteText(main, scene);
    SessionFixture session(content.Path());
    try {
        session.Load();
        // Reached only if loading raised nothing, which would otherwise let the test pass without
        // a check.
        ADD_FAILURE() << "loaded";
    } catch (const engine::ContentError& error) {
        const std::string what = error.what();
        // The message must name the scene as well as the entry, so that an author can find the
        // place in the content.
        EXPECT_NE(what.find("Main"), std::string::npos) << what;
        EXPECT_NE(what.find("spriteEntries/" + c.place), std::string::npos) << what;
    }
}

// A repeated name is blamed on the later entry, hence index 1. In the other cases the only entry
// is at fault, at index 0.
INSTANTIATE_TEST_SUITE_P(
    Entries, StoryPortraitTable,
    ::testing::Values(
        PortraitTableCase{"a name given twice",
                          R"([{"name": "mia", "sprite": "portraits/mia_sad", "size": [256, 256]},
                                            {"name": "mia", "sprite": "portraits/mia_smile", "size": [256, 256]}])",
                          "1/name"},
        PortraitTableCase{"no name", R"([{"sprite": "portraits/mia_sad", "size": [256, 256]}])", "0/name"},
        PortraitTableCase{"a flat size",
                          R"([{"name": "mia", "sprite": "portraits/mia_sad", "size": [256, 0]}])", "0/size"},
        PortraitTableCase{"a picture that is not there",
                          R"([{"name": "mia", "sprite": "portraits/nobody", "size": [256, 256]}])",
                          "0/sprite"}));

struct RefusedCase {
    const char* label;
    std::string dialogue;
    std::string message;  // a part of the one logged error
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.label;
}

class StoryboardRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(StoryboardRefuses, LogsOnceCallsTheEndAtOnceAndNotifiesSoTheStoryGoesOn) {
    const RefusedCase& c = GetParam();
    // In both dialogues the first frame is sound and the fault comes later. The refusal therefore
    // has to come from checking the whole resource before anything is shown.
    const StoryContent content({{"TwoParts/en", "a<>b<>First.>>mia_sad<>Mia"},
                                {"NoCaption/en", "a<>b<>First.>>c<>d<>Second.>>mia_sad<>Mia<>  \n"}});
    SessionFixture session(content.Path());
    session.Load();
    std::vector<std::string> calls;
    Game::GetInstance()->OnDialogueComplete.AddWithId(engine::CallbackId::Key(&calls),
                                                      [&calls] { calls.emplace_back("notified"); });
    // Created after loading, so that only what Show logs is counted.
    engine::test::LogCapture log;
    Board().Show(c.dialogue, [&calls] { calls.emplace_back("ended"); });
    // There was no tick and no press, so both calls were made before Show returned, in the same
    // order as for a dialogue that was played to its end.
    EXPECT_EQ(calls, (std::vector<std::string>{"ended", "notified"}));
    const auto lines = log.AtLeast(engine::LogLevel::Warning);
    // Exactly one line at warning level or above. ASSERT also protects the access to the first
    // line below.
    ASSERT_EQ(lines.size(), 1U);
    const std::string& line = lines.front().text;
    EXPECT_NE(line.find("'" + c.dialogue + "'"), std::string::npos) << line;
    EXPECT_NE(line.find(c.message), std::string::npos) << line;
    EXPECT_FALSE(Board().IsShow());
    // A refused dialogue leaves no trace: the board is not linked to the game and the panel stays
    // off.
    EXPECT_EQ(Game::GetInstance()->GetStoryboard(), nullptr);
    EXPECT_FALSE(session.World().FindPath("Storyboard/Panel")->IsActiveSelf());
    Game::GetInstance()->OnDialogueComplete.RemoveId(engine::CallbackId::Key(&calls));
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, StoryboardRefuses,
    ::testing::Values(RefusedCase{"a missing resource", "NoSuchDialogue", "Language/Story/NoSuchDialogue/en"},
                      RefusedCase{"a frame with two parts", "TwoParts", "frame 2 has 2 parts"},
                      RefusedCase{"an empty caption", "NoCaption", "frame 3 has an empty caption"}));

TEST(StoryboardLanguage, ShowsTheCurrentLanguageAndFallsBackToEnglish) {
    // OnlyEnglish has no Russian resource at all, while Broken has one whose caption is empty, so
    // the two reach the English text by different ways.
    const StoryContent content({{"OnlyEnglish/en", "<><>In English."},
                                {"Broken/en", "<><>Fine in English."},
                                {"Broken/ru", "<><>"}});
    SessionFixture session(content.Path());
    session.Load();
    game::Data::GetInstance()->UpdateLanguage("ru");
    game::Language::GetInstance()->ApplyLanguage();
    // Returns the first caption of a dialogue without any tick: one press completes it. The text
    // is copied before the remaining presses turn the pages, and these go on until the dialogue
    // has ended, so the next call starts with none in progress.
    auto firstCaption = [](const std::string& name) {
        Board().Show(name, {});
        Board().OnSkipClick();
        std::string caption = Board().GetShownText();
        while (Board().IsShow()) {
            Board().OnSkipClick();
        }
        return caption;
    };
    EXPECT_EQ(firstCaption("MiaAwakens"), "Старый монитор мигает. Из-под помех на тебя смотрит лицо.");
    EXPECT_EQ(firstCaption("OnlyEnglish"), "In English.");
    // Starts here so that the log holds only what showing Broken writes.
    engine::test::LogCapture log;
    EXPECT_EQ(firstCaption("Broken"), "Fine in English.");
    // The fallback is not silent: the faulty Russian resource is still logged with its language
    // and frame, although the player sees the English text.
    EXPECT_TRUE(log.Contains("Broken/ru, frame 1 has an empty caption"))
        << log.AtLeast(engine::LogLevel::Debug).size();
}

}  // namespace
