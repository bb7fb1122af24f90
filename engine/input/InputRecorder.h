#ifndef ENGINE_INPUT_INPUTRECORDER_H
#define ENGINE_INPUT_INPUTRECORDER_H

#include <functional>
#include <ostream>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/input/InputTypes.h"

namespace engine {

// Writes what the devices did as an input script (`--record`), so that the run can be played again
// frame by frame: every key, mouse, finger and gamepad event (every pad as the script's one) as the input system hears it, each stamped with the
// run time of the frame it lands in, and a `frame SECONDS` line at the start of each frame, after that
// frame's events. Played back with the same seed, preferences and start, the script steps the same
// frames with the same input, so the game runs the same (see InputScript::TakeFrame).
//
// Numbers are written so that reading them back gives the same float; a recorded run steps its frames
// at FrameLength, the float a replay reads, so both runs add up the same times.
class InputRecorder {
public:
    // `now` gives the run time of the frame the events land in.
    InputRecorder(std::ostream& out, std::function<double()> now);

    // A comment line ("# text").
    void Comment(std::string_view text);
    // The length a recorded frame is to run for: the float the replay reads back.
    static double FrameLength(double seconds);
    // Closes a frame's events with its line; `seconds` as FrameLength gives it.
    void Frame(double seconds);

    void Key(Key key, bool down);
    void MouseMotion(glm::vec2 position, glm::vec2 delta);
    void MouseButton(MouseButton button, bool down, glm::vec2 position);
    // `phase` is "down", "move" or "up".
    void Touch(std::string_view phase, int finger, glm::vec2 position);
    // A gamepad button, and a stick held at a place (-1 to 1, y up).
    void GamepadButton(std::string_view button, bool down);
    void GamepadStick(bool left, glm::vec2 value);

    // False once a line could not be written.
    bool Good() const { return out_.good(); }

private:
    // Starts a line with its time and action.
    std::ostream& Line(std::string_view action);
    std::ostream& Number(float value);

    std::ostream& out_;
    std::function<double()> now_;
};

}  // namespace engine

#endif
