// What the recorder writes of the devices: each event once, in the order heard, stamped with the
// frame's run time, and numbers that read back as the same floats.
#include "engine/input/InputRecorder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"

namespace {

// Splits the output into lines. getline yields no extra empty entry after the final newline, so
// the count matches the number of lines written.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Feeds one frame of keyboard, then one of the other devices, and compares the text line by line
// before parsing it back.
TEST(InputRecorder, WritesEachDeviceEventOnceAsAScriptLineOfItsFrame) {
    std::ostringstream out;
    double now = 0.0;
    // The recorder asks this clock for its stamps, so moving now moves the time of the lines that
    // follow.
    engine::InputRecorder recorder(out, [&now] { return now; });
    engine::InputSystem input;
    input.SetRecorder(&recorder);

    input.KeyDown(engine::Key::W);
    recorder.Frame(engine::InputRecorder::FrameLength(0.1));
    // Advances by the recorder's own frame length. 0.1 as a float, widened to double, is
    // 0.10000000149011612, the stamp on the second frame's lines.
    now += engine::InputRecorder::FrameLength(0.1);
    input.MouseMotion({640.5F, 360.25F}, {-3.0F, 1.5F});
    // Writes no line of its own.
    input.SetMouseAsTouch(true);
    input.MouseButtonDown(engine::MouseButton::Left, {10.0F, 20.0F});  // a finger, written as the mouse
    input.MouseButtonUp(engine::MouseButton::Left, {10.0F, 20.0F});
    input.TouchDown(2, {1.0F / 3.0F, 7.0F});
    // The release is written with the finger's number alone; its position is left out.
    input.TouchUp(2, {0.0F, 0.0F});
    input.GamepadAdded(4);
    input.GamepadButtonDown(4, engine::GamepadButton::South);
    // A stick line carries both axes, so the unmoved x is written as 0.
    input.GamepadAxisMotion(4, engine::GamepadAxis::LeftY, 0.5F);
    // Without a release event from a device, the up lines come from here, the key before the pad's
    // button.
    input.ReleaseAll();  // lets go of W and the pad's button
    recorder.Frame(engine::InputRecorder::FrameLength(1.0 / 60.0));
    // Detached, the recorder no longer hears the input system: E leaves no line.
    input.SetRecorder(nullptr);
    input.KeyDown(engine::Key::E);

    const std::vector<std::string> lines = Lines(out.str());
    const std::vector<std::string> expected{"0 key W down",
                                            "0 frame 0.1",
                                            "0.10000000149011612 mouse move 640.5 360.25 -3 1.5",
                                            "0.10000000149011612 mouse down left 10 20",
                                            "0.10000000149011612 mouse up left 10 20",
                                            "0.10000000149011612 touch down 0.33333334 7 2",
                                            "0.10000000149011612 touch up 2",
                                            "0.10000000149011612 pad A down",
                                            "0.10000000149011612 pad left 0 0.5",
                                            "0.10000000149011612 key W up",
                                            "0.10000000149011612 pad A up",
                                            "0.10000000149011612 frame 0.016666668"};
    EXPECT_EQ(lines, expected);

    auto parsed = engine::InputScript::Parse(out.str(), "recorded.txt");
    ASSERT_TRUE(std::holds_alternative<engine::InputScript>(parsed))
        << std::get<engine::ParseError>(parsed).message;
    const auto& actions = std::get<engine::InputScript>(parsed).Actions();
    // Fatal, since the checks below index into actions. Entry 5 is the touch down line, whose x
    // was written as 0.33333334.
    ASSERT_EQ(actions.size(), expected.size());
    EXPECT_EQ(actions[5].numbers[0], 1.0F / 3.0F) << "a position reads back as the same float";
    EXPECT_EQ(actions.back().numbers[0], static_cast<float>(1.0 / 60.0));
}

}  // namespace
