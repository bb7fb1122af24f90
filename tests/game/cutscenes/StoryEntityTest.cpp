// The dialogue resource format: frames, their parts, the faults the playback refuses, and writing back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/cutscenes/StoryEntity.h"
#include "game/cutscenes/StoryText.h"
#include "tests/support/SessionFixture.h"

namespace {

using game::StoryEntity;
using game::StoryFrame;
using testing_support::SessionFixture;

// Frames are counted from 1 in faultFrame, which leaves 0 free to mean that the text has no fault.
struct ParseCase {
    const char* label;
    std::string text;
    std::vector<StoryFrame> frames;
    std::size_t faultFrame;  // 0: none
};

}  // namespace

namespace game {
// Stands in namespace game because gtest finds PrintTo by argument-dependent lookup in the
// namespace of StoryFrame. A failed comparison then shows each frame as [sprites|name|text].
void PrintTo(const StoryFrame& frame, std::ostream* out) {
    *out << "[" << frame.spriteNames << "|" << frame.name << "|" << frame.text << "]";
}
}  // namespace game

namespace {

void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << c.label;
}

class StoryParse : public ::testing::TestWithParam<ParseCase> {};

// The frames are compared for faulty texts too: a fault does not discard what was split, and a
// missing part comes back as an empty string.
TEST_P(StoryParse, SplitsFramesAndPartsAndNamesTheFirstFaultyFrame) {
    const ParseCase& c = GetParam();
    const StoryEntity::Parsed parsed = StoryEntity::ParseText(c.text);
    EXPECT_EQ(parsed.frames, c.frames);
    if (c.faultFrame == 0) {
        // The streamed message is evaluated only when the expectation fails, so the fault is
        // dereferenced only when there is one.
        EXPECT_FALSE(parsed.fault.has_value()) << parsed.fault->message;
    } else {
        // ASSERT leaves the test here, before the next line would dereference an empty optional.
        ASSERT_TRUE(parsed.fault.has_value());
        EXPECT_EQ(parsed.fault->frame, c.faultFrame);
    }
}

// White space is dropped at the two ends of a frame, not around each part: " Mia " between two
// separators keeps its spaces, while "Hello.\r\n \t" before the frame's end becomes "Hello.".
INSTANTIATE_TEST_SUITE_P(
    Resources, StoryParse,
    ::testing::Values(
        ParseCase{"white space and line breaks around the separators stay out of the captions",
                  "  mia_scared player_neutral<>Mia<>Hello.\r\n \t>>\n\nplayer_neutral<>Me<>Hi!  \n",
                  {{"mia_scared player_neutral", "Mia", "Hello."}, {"player_neutral", "Me", "Hi!"}},
                  0},
        ParseCase{"an empty sprite field and an empty speaker",
                  "<><>The screen flickers.>><>Mia<>Who's there?",
                  {{"", "", "The screen flickers."}, {"", "Mia", "Who's there?"}},
                  0},
        ParseCase{"parts after the caption are ignored", "a<>b<>c<>d<>e", {{"a", "b", "c"}}, 0},
        ParseCase{
            "white space inside a part is kept", "a  b<> Mia <>one  two", {{"a  b", " Mia ", "one  two"}}, 0},
        ParseCase{"a byte-order mark is not part of the first sprite",
                  "\xEF\xBB\xBFmia<>Mia<>Hi",
                  {{"mia", "Mia", "Hi"}},
                  0},
        ParseCase{"Cyrillic text passes as it is", "mia_sad<>Мия<>Где я?", {{"mia_sad", "Мия", "Где я?"}}, 0},
        ParseCase{"a separator after the last frame makes an empty frame",
                  "a<>b<>c>>",
                  {{"a", "b", "c"}, {"", "", ""}},
                  2},
        ParseCase{"a frame with two parts keeps them",
                  "a<>b<>c>>d<>e>>f<>g<>h",
                  {{"a", "b", "c"}, {"d", "e", ""}, {"f", "g", "h"}},
                  2},
        ParseCase{"an empty caption", "a<>b<>c>>d<>e<>", {{"a", "b", "c"}, {"d", "e", ""}}, 2},
        ParseCase{"a caption of white space only is empty", "a<>b<> \t ", {{"a", "b", ""}}, 1},
        ParseCase{"an empty resource is one empty frame", "", {{"", "", ""}}, 1},
        ParseCase{"the first of two faults is named", "a<>b>>c<>d<>", {{"a", "b", ""}, {"c", "d", ""}}, 1}));

TEST(StoryWrite, JoinsPartsAndFramesWithoutASeparatorAfterTheLast) {
    // A frame writes both of its part separators even when the parts are empty, so the second one
    // begins with <><> right after the >> that ends the first.
    EXPECT_EQ(StoryEntity::WriteText({{"a b", "Mia", "Hi."}, {"", "", "<i>Quiet.</i>"}}),
              "a b<>Mia<>Hi.>><><><i>Quiet.</i>");
    // No frames give an empty text, but an empty text parses to one empty frame, so this case does
    // not survive a round trip.
    EXPECT_EQ(StoryEntity::WriteText({}), "");
}

TEST(StoryEntitySave, WritesTheFramesUnderTheAppDataAndTheyReadBackTheSame) {
    SessionFixture session;
    session.Load();
    auto& entity = session.World().CreateRoot("Authoring").AddComponent<StoryEntity>();
    // The name has to be set before Load and Save, which are given only the language.
    entity._name = "MiaTalk";
    entity.Load("ru");
    const std::vector<StoryFrame> shipped = entity.GetFrames();
    ASSERT_GE(shipped.size(), 8U);

    // Replaces the frames just loaded. The line breaks around >> go, but the two spaces before the
    // colour tag stay, since they are inside the caption and not at an end of the frame.
    entity.Parse("mia_smile<>Мия<>Привет.\n>>\n<><>  <color=#FF5A4A>NO SIGNAL.</color>\n");
    ASSERT_TRUE(entity.Save("ru"));
    const auto file = session.PrefsDir() / "Resources" / "Language" / "Story" / "MiaTalk" / "ru.txt";
    // Binary mode keeps the platform from translating line endings, so the comparison sees the
    // bytes as saved.
    std::ifstream in(file, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), "mia_smile<>Мия<>Привет.>><><>  <color=#FF5A4A>NO SIGNAL.</color>");
    EXPECT_EQ(StoryEntity::ParseText(written.str()).frames, entity.GetFrames());

    // The shipped resource is not touched by the save; a missing one leaves the frames as they are.
    EXPECT_EQ(StoryEntity::Load("MiaTalk", "ru"), shipped);
    entity._name = "NoSuchDialogue";
    entity.Load("en");
    // Two is the count Parse left above. The shipped dialogue has at least eight frames, so
    // neither a cleared list nor a reload of it would pass.
    EXPECT_EQ(entity.GetFrames().size(), 2U);
}

TEST(StoryEntitySave, RefusesANameThatLeavesItsFolder) {
    SessionFixture session;
    session.Load();
    auto& entity = session.World().CreateRoot("Authoring").AddComponent<StoryEntity>();
    entity.Parse("a<>b<>c");
    // A step up to the parent, an absolute path, which would replace the base folder when joined
    // to it, and an empty name.
    for (const char* name : {"../Escape", "/tmp/Escape", ""}) {
        entity._name = name;
        EXPECT_FALSE(entity.Save("en")) << name;
    }
    entity._name = "Fine";
    // The name is acceptable now, so the refusal comes from the language, which is checked as
    // well.
    EXPECT_FALSE(entity.Save("../en"));
    // "../Escape" taken from the Story folder would end up here, one level higher.
    EXPECT_FALSE(std::filesystem::exists(session.PrefsDir() / "Resources" / "Language" / "Escape"));
}

TEST(StoryText, TypesCyrillicAndOtherPlanesByUnitsAndNeverShowsHalfAPair) {
    const std::u16string units = game::StoryText::ToUtf16("Мия \xF0\x9F\x93\xBA!");
    ASSERT_EQ(units.size(), 7U);  // three letters, a space, a surrogate pair and '!'
    EXPECT_EQ(game::StoryText::ToUtf8(units), "Мия \xF0\x9F\x93\xBA!");
    // Five units cut the pair after its first half, which is left out until the second half
    // arrives.
    EXPECT_EQ(game::StoryText::ToUtf8(units.substr(0, 5)), "Мия ");
    // A second half without its first becomes the UTF-8 replacement character.
    EXPECT_EQ(game::StoryText::ToUtf8(std::u16string(1, u'\xDC00')), "\xEF\xBF\xBD");
}

}  // namespace
