/*
 * Checks the text format of scripted input from parsing through to playback. Parse gives either an
 * InputScript or a ParseError, and two tables pin down both sides: accepted lines split into name,
 * words and numbers, and refused lines with their exact message. Playback has two forms: TakeDue
 * hands out actions by run time, TakeFrame by the frame lines of a recording. Both use the script
 * up as they go, so the order of the calls within a test matters.
 */
#include "engine/input/InputScript.h"

#include <clocale>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Parses text that the test expects to be valid. A refusal is recorded with its message and an
// empty script comes back; ASSERT cannot be used here, as it needs a function that returns void.
InputScript ParseOk(std::string_view text) {
    auto result = InputScript::Parse(text, "script.txt");
    if (const ParseError* error = std::get_if<ParseError>(&result)) {
        ADD_FAILURE() << error->message;
        return {};
    }
    return std::get<InputScript>(std::move(result));
}

// One row for each form a line may take. The time goes in front, then the action's name; what
// remains is sorted into words and numbers, each in the order written.
TEST(InputScript, ReadsEveryKindOfLine) {
    struct Case {
        std::string line;
        std::string name;
        std::vector<std::string> words;
        std::vector<float> numbers;
    };
    // Spaces, tabs and a trailing carriage return only separate: "\t8   key  Escape\tup  \r" reads
    // as key with the words Escape and up. Words keep their case, as Left and right show. A # ends
    // the line, so "1 crouch #on" carries no word. The finger after a touch is optional, and "pad
    // left" takes a stick's two numbers while "pad dpadleft" takes up or down.
    const std::vector<Case> cases{
        {"0.5 move 0 1", "move", {}, {0.0f, 1.0f}},
        {"2.1 look 30 -12.5", "look", {}, {30.0f, -12.5f}},
        {"1 interact", "interact", {}, {}},
        {"1 use", "use", {}, {}},
        {"1 drop", "drop", {}, {}},
        {"3.2 jump", "jump", {}, {}},
        {"1 crouch", "crouch", {}, {}},
        {"1 crouch off", "crouch", {"off"}, {}},
        {"3.0 sprint on", "sprint", {"on"}, {}},
        {"4.0 slot 2", "slot", {}, {2.0f}},
        {"5.0 escape", "escape", {}, {}},
        {"6.0 ui menu.new", "ui", {"menu.new"}, {}},
        {"6.5 ui settings.music 0.25", "ui", {"settings.music"}, {0.25f}},
        {"7.0 touch down 100 200", "touch", {"down"}, {100.0f, 200.0f}},
        {"7.1 touch move 140 200", "touch", {"move"}, {140.0f, 200.0f}},
        {"7.3 touch up", "touch", {"up"}, {}},
        {"8 key F3 down", "key", {"F3", "down"}, {}},
        {"\t8   key  Escape\tup  \r", "key", {"Escape", "up"}, {}},
        {"1e1 move .5 -1e-2", "move", {}, {0.5f, -0.01f}},
        {"3.0 interact   # broom", "interact", {}, {}},
        {"6.5 ui settings.music 0.25\t#half way", "ui", {"settings.music"}, {0.25f}},
        {"1 crouch #on", "crouch", {}, {}},
        {"2.5 dialogue MiaAwakens", "dialogue", {"MiaAwakens"}, {}},
        {"3 app background", "app", {"background"}, {}},
        {"3 app lowmemory", "app", {"lowmemory"}, {}},
        {"7.0 touch down 100 200 3", "touch", {"down"}, {100.0f, 200.0f, 3.0f}},
        {"7.3 touch up 3", "touch", {"up"}, {3.0f}},
        {"9 mouse move 640 360 -4 2.5", "mouse", {"move"}, {640.0f, 360.0f, -4.0f, 2.5f}},
        {"9 mouse down Left 10 20", "mouse", {"down", "Left"}, {10.0f, 20.0f}},
        {"9 mouse up right 10 20", "mouse", {"up", "right"}, {10.0f, 20.0f}},
        {"9.5 frame 0.016666668", "frame", {}, {0.016666668f}},
        {"9 pad A down", "pad", {"A", "down"}, {}},
        {"9 pad dpadleft up", "pad", {"dpadleft", "up"}, {}},
        {"9 pad left 0 -1", "pad", {"left"}, {0.0f, -1.0f}},
        {"9 pad right 0.5 0.25", "pad", {"right"}, {0.5f, 0.25f}},
    };
    for (const Case& c : cases) {
        const InputScript script = ParseOk(c.line);
        // Fatal, because the next line reads the first action. The script line is printed with
        // each failure to tell which row it was.
        ASSERT_EQ(script.Actions().size(), 1u) << c.line;
        const InputAction& action = script.Actions()[0];
        EXPECT_EQ(action.name, c.name) << c.line;
        EXPECT_EQ(action.words, c.words) << c.line;
        // Compared exactly: the parser must give the same float that the compiler makes of the
        // literal.
        EXPECT_EQ(action.numbers, c.numbers) << c.line;
        EXPECT_EQ(action.line, 1) << c.line;
    }
}

TEST(InputScript, SkipsBlankLinesAndCommentsAndKeepsLineNumbers) {
    const InputScript script = ParseOk("# warm-up\n\n   \n0.5 move 0 1\r\n  # hold\n0.5 jump\n2 move 0 0");
    ASSERT_EQ(script.Actions().size(), 3u);
    EXPECT_EQ(script.Actions()[0].line, 4);
    EXPECT_EQ(script.Actions()[1].line, 6);
    EXPECT_EQ(script.Actions()[2].line, 7);
    EXPECT_DOUBLE_EQ(script.Actions()[2].time, 2.0);
    // Empty text is a valid script with nothing left to play, not an error.
    EXPECT_TRUE(ParseOk("").Finished());
}

// A refused script yields one error that names the file, the line and the word at fault. The whole
// message is compared, so rewording one means changing its row here.
TEST(InputScript, ReportsTheFirstBadLine) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases{
        {"0 move 0 1\n0.5 jmup", "script.txt:2: unknown action 'jmup'"},
        {"1 move 0", "script.txt:1: 'move' takes X Y, got 1 value"},
        {"1 look 1 2 3", "script.txt:1: 'look' takes DX DY, got 3 values"},
        {"1 jump high", "script.txt:1: 'jump' takes no values, got 1 value"},
        {"1 move 0 x", "script.txt:1: bad number 'x'"},
        {"1 move 0,5 1", "script.txt:1: bad number '0,5'"},
        {"1 move nan 1", "script.txt:1: bad number 'nan'"},
        {"1 move 1e99 1", "script.txt:1: bad number '1e99'"},
        {"1 look 3px 0", "script.txt:1: bad number '3px'"},
        {"soon jump", "script.txt:1: bad time 'soon'"},
        {"-1 jump", "script.txt:1: negative time -1"},
        {"2 jump\n\n1.5 jump", "script.txt:3: time 1.5 is before the previous action's 2"},
        {"3", "script.txt:1: missing action after the time"},
        {"1 sprint", "script.txt:1: 'sprint' takes on or off, got 0 values"},
        {"1 sprint maybe", "script.txt:1: 'sprint' takes on or off, got 'maybe'"},
        {"1 crouch on off", "script.txt:1: 'crouch' takes nothing, on or off, got 2 values"},
        {"1 slot 5", "script.txt:1: slot must be 1 to 4, got 5"},
        {"1 slot 0", "script.txt:1: slot must be 1 to 4, got 0"},
        {"1 slot 2.5", "script.txt:1: bad slot number '2.5'"},
        {"1 ui", "script.txt:1: 'ui' takes NAME or NAME VALUE, got 0 values"},
        {"1 ui menu..new", "script.txt:1: bad interface name 'menu..new'"},
        {"1 ui settings.music loud", "script.txt:1: bad number 'loud'"},
        {"1 touch left 1 2", "script.txt:1: unknown touch phase 'left' (down, move or up)"},
        {"1 touch down 1", "script.txt:1: 'touch down' takes X Y [FINGER]"},
        {"1 touch up 1 2", "script.txt:1: 'touch up' takes [FINGER]"},
        {"1 touch down 1 2 10", "script.txt:1: a finger is 0 to 9, got '10'"},
        {"1 touch up 0.5", "script.txt:1: a finger is 0 to 9, got '0.5'"},
        {"1 mouse move 1 2 3", "script.txt:1: 'mouse move' takes X Y DX DY"},
        {"1 mouse down thumb 1 2", "script.txt:1: 'mouse down' takes left|right|middle X Y"},
        {"1 mouse click left 1 2", "script.txt:1: unknown mouse action 'click' (move, down or up)"},
        {"1 frame -0.1", "script.txt:1: a frame lasts 0 seconds or more, got '-0.1'"},
        {"1 frame", "script.txt:1: 'frame' takes the frame's seconds, got 0 values"},
        {"1 key F3", "script.txt:1: 'key' takes NAME down|up, got 1 value"},
        {"1 key F3 pressed", "script.txt:1: 'key' takes down or up, got 'pressed'"},
        {"1 key Hyper down", "script.txt:1: no key is named 'Hyper'"},
        {"1 pad A", "script.txt:1: 'pad' takes BUTTON down|up, or left|right X Y, got 1 value"},
        {"1 pad Z down", "script.txt:1: no gamepad button is named 'Z'"},
        {"1 pad A held", "script.txt:1: 'pad A' takes down or up"},
        {"1 pad left 1", "script.txt:1: 'pad left' takes X Y"},
        {"1 pad right 1 up", "script.txt:1: bad number 'up'"},
        {"1 dialogue", "script.txt:1: 'dialogue' takes a dialogue's name, got 0 values"},
        {"1 dialogue Mia Talk", "script.txt:1: 'dialogue' takes a dialogue's name, got 2 values"},
        {"1 dialogue ../MiaTalk", "script.txt:1: bad name '../MiaTalk'"},
        {"1 app sleep",
         "script.txt:1: 'app' takes background, foreground, lowmemory or terminating, got 'sleep'"},
        {"1 app", "script.txt:1: 'app' takes background, foreground, lowmemory or terminating, got 0 values"},
        {"1 move 0 1 # trailing\n2 jump 3 # too many", "script.txt:2: 'jump' takes no values, got 1 value"},
        {"1 " + std::string(100000, 'q'), "script.txt:1: unknown action '" + std::string(80, 'q') + "...'"},
        {"1 slot " + std::string(200, '7'),
         "script.txt:1: bad slot number '" + std::string(80, '7') + "...'"},
        {"1 jump\n2 jmup\n3 bogus", "script.txt:2: unknown action 'jmup'"},
    };
    for (const Case& c : cases) {
        auto result = InputScript::Parse(c.text, "script.txt");
        const ParseError* error = std::get_if<ParseError>(&result);
        // Fatal, since the message is read through this pointer next.
        ASSERT_NE(error, nullptr) << c.text;
        EXPECT_EQ(error->message, c.message) << c.text;
        // The expected line comes from the message itself: after the first colon of "script.txt:2:
        // unknown..." std::stoi reads 2 and stops at the next colon. This needs a file name
        // without a colon.
        EXPECT_EQ(error->line, std::stoi(c.message.substr(c.message.find(':') + 1))) << c.text;
    }
}

TEST(InputScript, NumbersIgnoreTheLocale) {
    // A locale with a decimal comma must not change how "0.25" reads. Skipped where none is installed.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // The tries stop at the first locale that is installed, and that one stays set for the parse
    // below. The old name was copied into a string because later setlocale calls may overwrite the
    // text it returned.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr &&
        std::setlocale(LC_ALL, "ru_RU.UTF-8") == nullptr) {
        // Nothing to restore here: a setlocale call that fails leaves the locale as it was.
        GTEST_SKIP() << "no locale with a decimal comma";
    }
    const InputScript script = ParseOk("0.5 ui settings.music 0.25");
    // Put back before the checks, so a fatal one cannot leave the rest of the test program running
    // under a decimal comma.
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_EQ(script.Actions().size(), 1u);
    EXPECT_DOUBLE_EQ(script.Actions()[0].time, 0.5);
    EXPECT_EQ(script.Actions()[0].numbers, (std::vector<float>{0.25f}));
}

// Names actions by their line numbers, which tell them apart in the test below, where each sits on
// its own line.
std::vector<int> LinesOf(std::span<const InputAction> actions) {
    std::vector<int> lines;
    lines.reserve(actions.size());
    for (const InputAction& action : actions) {
        lines.push_back(action.line);
    }
    return lines;
}

// Steps the run time forward and notes which lines come out. Each call returns what has become due
// since the last one and uses it up.
TEST(InputScript, TakeDueHandsOutEachActionOnceInOrder) {
    InputScript script = ParseOk("0 move 0 1\n0.5 jump\n0.5 interact\n1.0 sprint on\n3 escape");
    EXPECT_EQ(LinesOf(script.TakeDue(0.0)), (std::vector<int>{1}));
    EXPECT_TRUE(script.TakeDue(0.49).empty());
    // Both actions at 0.5 come together, in file order; asking again for the same time gives
    // nothing.
    EXPECT_EQ(LinesOf(script.TakeDue(0.5)), (std::vector<int>{2, 3}));
    EXPECT_TRUE(script.TakeDue(0.5).empty());
    // A run time summed from frame steps may sit a rounding error short of the action's time.
    EXPECT_EQ(LinesOf(script.TakeDue(0.9999999999)), (std::vector<int>{4}));
    EXPECT_FALSE(script.Finished());
    // A call long after the action's time still hands it out, so a slow frame does not lose it.
    EXPECT_EQ(LinesOf(script.TakeDue(100.0)), (std::vector<int>{5}));
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(script.TakeDue(200.0).empty());
}

TEST(InputScript, LoadsAFileAndNamesItInErrors) {
    const std::filesystem::path folder = std::filesystem::path(NS_BINARY_DIR) / "test-input-script";
    // Does nothing when the folder is already there from an earlier run; opening the files for
    // writing then replaces their content.
    std::filesystem::create_directories(folder);
    const std::filesystem::path good = folder / "good.txt";
    const std::filesystem::path bad = folder / "bad.txt";
    // The stream is a temporary, destroyed at the end of the statement, so the text is written out
    // and the file closed before Load reads it.
    std::ofstream(good) << "0.5 move 0 1\n1 jump\n";
    std::ofstream(bad) << "0.5 move 0 1\n1 jmup\n";

    auto loaded = InputScript::Load(good);
    ASSERT_TRUE(std::holds_alternative<InputScript>(loaded));
    EXPECT_EQ(std::get<InputScript>(loaded).Actions().size(), 2u);

    auto refused = InputScript::Load(bad);
    ASSERT_TRUE(std::holds_alternative<ParseError>(refused));
    // Errors name the file by the path given to Load, in the same "file:line: message" form that
    // Parse uses.
    EXPECT_EQ(std::get<ParseError>(refused).message, bad.string() + ":2: unknown action 'jmup'");

    for (const std::filesystem::path& unreadable : {folder / "missing.txt", folder}) {
        auto missing = InputScript::Load(unreadable);
        ASSERT_TRUE(std::holds_alternative<ParseError>(missing)) << unreadable;
        EXPECT_EQ(std::get<ParseError>(missing).line, 0);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace engine

// A recording plays frame by frame: the actions before a frame line are that frame's, whatever their
// times, and what follows the last frame line never plays (the run it recorded ended there).
TEST(InputScript, ARecordingHandsOutEachFramesActionsWithItsLength) {
    // The text holds three frame lines. The first frame gets "key W" and 0 seconds, the second has
    // no actions and 0.02, and the third gets the mouse move and the key's release with 0.03. The
    // press of E comes after the last frame line.
    auto parsed = engine::InputScript::Parse(
        "0 key W down\n0 frame 0\n0 frame 0.02\n0 mouse move 5 5 1 0\n"
        "0 key W up\n0.02 frame 0.03\n0.05 key E down\n",
        "rec.txt");
    ASSERT_TRUE(std::holds_alternative<engine::InputScript>(parsed));
    auto& script = std::get<engine::InputScript>(parsed);
    EXPECT_TRUE(script.HasFrames());
    struct Seen {
        std::vector<std::string> actions;
        float seconds;
    };
    std::vector<Seen> frames;
    // Ends when TakeFrame returns nothing, which it does although the E line is still unplayed.
    while (auto frame = script.TakeFrame()) {
        Seen seen{{}, frame->seconds};
        for (const auto& action : frame->actions) {
            // Keeps the name and the first word only, so a key's press and its release both read
            // "key W"; the frame they land in tells them apart.
            seen.actions.push_back(action.name + (action.words.empty() ? "" : " " + action.words[0]));
        }
        frames.push_back(seen);
    }
    // Fatal, as the checks below index into all three frames.
    ASSERT_EQ(frames.size(), 3U);
    EXPECT_EQ(frames[0].actions, (std::vector<std::string>{"key W"}));
    EXPECT_EQ(frames[0].seconds, 0.0F);
    EXPECT_TRUE(frames[1].actions.empty());
    EXPECT_EQ(frames[1].seconds, 0.02F);
    EXPECT_EQ(frames[2].actions, (std::vector<std::string>{"mouse move", "key W"}));
    EXPECT_EQ(frames[2].seconds, 0.03F);
    EXPECT_FALSE(script.TakeFrame().has_value()) << "the key after the last frame does not play";

    // A script without a frame line is not a recording, and HasFrames says so.
    auto plain = engine::InputScript::Parse("0.5 move 0 1\n", "plain.txt");
    EXPECT_FALSE(std::get<engine::InputScript>(plain).HasFrames());
}
