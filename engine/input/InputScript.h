#ifndef ENGINE_INPUT_INPUT_SCRIPT_H
#define ENGINE_INPUT_INPUT_SCRIPT_H

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// What a script message quotes of a word: at most a line's worth, so that a huge word cannot flood the
// log and the trace.
constexpr std::size_t kMaxQuoted = 80;
// The text, cut to kMaxQuoted characters with "..." after it.
std::string ShortText(std::string_view text);

// One timed line of an input script, checked against the action's form.
//
//   action      words                   numbers
//   move        -                       X Y
//   look        -                       DX DY (pixels)
//   interact, use, drop, jump, escape   -
//   crouch      [on | off]              -
//   sprint      on | off                -
//   slot        -                       N (1 to 4)
//   ui          NAME (dotted)           [VALUE] (a slider's value)
//   touch       down | move             X Y (pixels from the top left)
//   touch       up                      -
//   touch       ..., FINGER             (an optional last number 0 to 9; 0 when none is given)
//   key         NAME, down | up         -
//   mouse       move                    X Y DX DY (the cursor's place and movement, pixels)
//   mouse       down | up, BUTTON       X Y (left, right or middle)
//   frame       -                       SECONDS (a recorded frame's length; see TakeFrame)
//   pad         NAME, down | up         -  (a gamepad button)
//   pad         left | right            X Y (a stick held there, -1 to 1, y up)
//   app         background | foreground | lowmemory | terminating   -  (what the system says)
struct InputAction {
    double time = 0.0;  // seconds of run time
    std::string name;
    std::vector<std::string> words;
    std::vector<float> numbers;
    int line = 0;  // 1-based line of the script
};

// Why a script was refused. `message` is whole, ready to show: "script.txt:7: unknown action 'jmup'".
struct ParseError {
    int line = 0;  // 1-based; 0 when the file itself could not be read
    std::string message;
};

// The timed actions of an input script (`--input-script`), handed out as run time reaches them.
//
// A line is `<time> <action> [values]`, separated by spaces or tabs. A word that starts with '#' starts
// a comment that runs to the end of the line, so blank lines, comment lines and trailing comments
// (`3.0 interact   # broom`) are all fine. Words are quoted in messages only in part (ShortText). Times are
// seconds, not negative, and never decrease from one action to the next. Numbers are read the same whatever
// the locale: a point, never a comma.
class InputScript {
public:
    // Parses a whole script. `fileName` only names the script in error messages. Parsing stops at the
    // first bad line: an unknown action, a wrong count or kind of values, a bad number, an unknown key,
    // a negative time or a time before the previous action's.
    static std::variant<InputScript, ParseError> Parse(std::string_view text, std::string_view fileName);

    // Reads and parses a script file; a file that cannot be read is a ParseError of line 0.
    static std::variant<InputScript, ParseError> Load(const std::filesystem::path& path);

    // The action of a recorded frame: a script with one plays frame by frame (TakeFrame).
    static constexpr const char* kFrameAction = "frame";

    // Whether the script was recorded (`--record`): it has frame lines.
    bool HasFrames() const;
    // One recorded frame: its length, and the actions that came before it in the script (after the
    // previous frame line), which belong to that frame whatever their times say.
    struct Frame {
        std::span<const InputAction> actions;
        float seconds = 0.0F;
    };
    // The next recorded frame, or nullopt when no frame line is left (the recording ended there).
    std::optional<Frame> TakeFrame();
    // Hands out, in script order, every action not handed out yet whose time has come: at most runTime
    // plus a microsecond, so that a run time summed from frame steps does not hold an action back a
    // frame for a rounding error. The actions stay the script's (nothing is copied each frame); the
    // span is good until the script changes.
    std::span<const InputAction> TakeDue(double runTime);

    // True once every action has been handed out.
    bool Finished() const { return next_ >= actions_.size(); }

    // Every action of the script, handed out or not.
    const std::vector<InputAction>& Actions() const { return actions_; }

    // The name the script was parsed under, as its messages give it.
    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
    std::vector<InputAction> actions_;
    std::size_t next_ = 0;
};

}  // namespace engine

#endif
