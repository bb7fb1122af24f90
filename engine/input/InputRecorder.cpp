/*
 * Writes device events as text lines in the form that InputScript::Parse reads. Line starts an
 * event with the time from now_ and the action, Number adds values, and the public method ends the
 * line. The times from now_ must not go backwards, since the parser refuses a line earlier than
 * the one before it.
 */
#include "engine/input/InputRecorder.h"

#include <array>
#include <charconv>
#include <utility>

namespace engine {

namespace {

// The shortest text that reads back as the same number, whatever the locale.
template <typename Number>
std::string_view Shortest(Number value, std::array<char, 32>& buffer) {
    // The buffer has room for the shortest form of any float or double. No terminating zero is
    // written, so the length comes from the end pointer.
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc()
               ? std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data()))
               : std::string_view("0");
}

}  // namespace

InputRecorder::InputRecorder(std::ostream& out, std::function<double()> now)
    : out_(out), now_(std::move(now)) {}

void InputRecorder::Comment(std::string_view text) {
    out_ << "# " << text << '\n';
}

std::ostream& InputRecorder::Line(std::string_view action) {
    std::array<char, 32> buffer{};
    out_ << Shortest(now_(), buffer) << ' ' << action;
    return out_;
}

std::ostream& InputRecorder::Number(float value) {
    std::array<char, 32> buffer{};
    out_ << ' ' << Shortest(value, buffer);
    return out_;
}

double InputRecorder::FrameLength(double seconds) {
    // Rounds through float and back. A step of 1/60 becomes about 0.0166666675, the value a replay
    // gets from the frame line, instead of the slightly smaller double.
    return static_cast<double>(static_cast<float>(seconds));
}

void InputRecorder::Frame(double seconds) {
    Line("frame");
    Number(static_cast<float>(seconds)) << '\n';
    out_.flush();  // a run that ends badly keeps every frame it played
}

void InputRecorder::Key(engine::Key key, bool down) {
    Line("key") << ' ' << KeyName(key) << (down ? " down\n" : " up\n");
}

void InputRecorder::MouseMotion(glm::vec2 position, glm::vec2 delta) {
    Line("mouse move");
    Number(position.x);
    Number(position.y);
    Number(delta.x);
    Number(delta.y) << '\n';
}

void InputRecorder::MouseButton(engine::MouseButton button, bool down, glm::vec2 position) {
    Line(down ? "mouse down" : "mouse up") << ' ' << MouseButtonName(button);
    Number(position.x);
    Number(position.y) << '\n';
}

void InputRecorder::Touch(std::string_view phase, int finger, glm::vec2 position) {
    Line("touch") << ' ' << phase;
    // A lifted finger has no position in the script, so finger 2 gives "touch up 2", while a press
    // gives "touch down 10 20 2". The reader tells the forms apart by counting values.
    if (phase != "up") {
        Number(position.x);
        Number(position.y);
    }
    out_ << ' ' << finger << '\n';
}

void InputRecorder::GamepadButton(std::string_view button, bool down) {
    Line("pad") << ' ' << button << (down ? " down\n" : " up\n");
}

void InputRecorder::GamepadStick(bool left, glm::vec2 value) {
    Line("pad") << (left ? " left" : " right");
    Number(value.x);
    Number(value.y) << '\n';
}

}  // namespace engine
