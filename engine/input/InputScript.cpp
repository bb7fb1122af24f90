/*
 * Reads an input script into actions in time order and hands them out for playing. Parse cuts the
 * text into lines and words; ReadLine checks the time, looks the action up in kForms, checks the
 * number of values and lets the entry's reader fill in words and numbers. The first bad line ends
 * parsing with an error that names it. Afterwards TakeFrame or TakeDue moves next_ forward, a
 * position both share, so each action is handed out once.
 */
#include "engine/input/InputScript.h"

#include "engine/input/InputTypes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <span>
#include <system_error>
#include <type_traits>

#include "engine/core/ReadFile.h"

namespace engine {
namespace {

using Values = std::span<const std::string_view>;
// Returns what is wrong with the values, or an empty string when they fit; fills the action.
using ValueReader = std::string (*)(Values values, InputAction& action);

// Slack in seconds for run times summed from frame lengths. Ten steps of 0.1 add up to
// 0.9999999999999999, and an action stamped 1.0 should still be due then.
constexpr double kDueTolerance = 1e-6;

std::string Quoted(std::string_view text) {
    return "'" + ShortText(text) + "'";
}

// A word that starts with '#' starts a comment, which runs to the end of the line.
std::vector<std::string_view> SplitWords(std::string_view line) {
    // The words are views into the line, so they live only as long as the text being parsed. "0.5
    // move 0 1 # go" gives four words; a '#' inside a word, as in "a#b", is kept.
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (true) {
        start = line.find_first_not_of(" \t", start);
        if (start == std::string_view::npos || line[start] == '#') {
            return words;
        }
        // At the last word the search finds no blank and returns npos, which min brings down to
        // the line's length.
        const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
        words.push_back(line.substr(start, end - start));
        start = end;
    }
}

// Accepts the text only if all of it is one number in range: "1.5x", "+1" and an empty text all
// give nullopt. Unlike stream reading, from_chars ignores the locale.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
    Number value{};
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value);
    if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    if constexpr (std::is_floating_point_v<Number>) {
        // from_chars also accepts "inf" and "nan", which would otherwise get into positions and
        // times.
        if (!std::isfinite(value)) {
            return std::nullopt;
        }
    }
    return value;
}

// Appends every value in order. With no values it succeeds and adds nothing, which is why actions
// such as "jump" use it too.
std::string ReadNumbers(Values values, InputAction& action) {
    for (std::string_view text : values) {
        const std::optional<float> number = ParseNumber<float>(text);
        if (!number) {
            return "bad number " + Quoted(text);
        }
        action.numbers.push_back(*number);
    }
    return {};
}

// An empty list is fine: a bare "crouch" leaves words empty, which keeps it distinct from "crouch
// on" and "crouch off".
std::string ReadOnOff(Values values, InputAction& action) {
    for (std::string_view word : values) {
        if (word != "on" && word != "off") {
            return Quoted(action.name) + " takes on or off, got " + Quoted(word);
        }
        action.words.emplace_back(word);
    }
    return {};
}

// What the system says of the app's life (what phones send when the app goes out of sight and back).
std::string ReadAppEvent(Values values, InputAction& action) {
    for (std::string_view known : {"background", "foreground", "lowmemory", "terminating"}) {
        if (values[0] == known) {
            action.words.emplace_back(known);
            return {};
        }
    }
    return "'app' takes background, foreground, lowmemory or terminating, got " + Quoted(values[0]);
}

std::string ReadSlot(Values values, InputAction& action) {
    const std::optional<int> slot = ParseNumber<int>(values[0]);
    if (!slot) {
        return "bad slot number " + Quoted(values[0]);
    }
    if (*slot < 1 || *slot > 4) {
        return "slot must be 1 to 4, got " + ShortText(values[0]);
    }
    // Stored as written, counting from 1, and as a float because numbers holds floats; values this
    // small stay exact.
    action.numbers.push_back(static_cast<float>(*slot));
    return {};
}

// Interface names are words of letters, digits, '_' or '-', joined by single dots: "settings.music".
bool IsDottedName(std::string_view name) {
    // The character test below lets dots through, so their placement is checked here:
    // "settings.music" passes, while ".music", "music." and "a..b" do not.
    if (name.empty() || name.front() == '.' || name.back() == '.' ||
        name.find("..") != std::string_view::npos) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

std::string ReadUi(Values values, InputAction& action) {
    if (!IsDottedName(values[0])) {
        return "bad interface name " + Quoted(values[0]);
    }
    action.words.emplace_back(values[0]);
    // The name goes to words and the optional value to numbers, so "ui settings.music 0.5" ends
    // with one of each and numbers stays empty when no value is given.
    return ReadNumbers(values.subspan(1), action);
}

std::string ReadName(Values values, InputAction& action) {
    if (!IsDottedName(values[0])) {
        return "bad name " + Quoted(values[0]);
    }
    action.words.emplace_back(values[0]);
    return {};
}

// A finger is 0 to 9; the script's own finger, when none is given, is 0.
std::string ReadFinger(std::string_view text, InputAction& action) {
    const std::optional<int> finger = ParseNumber<int>(text);
    if (!finger || *finger < 0 || *finger > 9) {
        return "a finger is 0 to 9, got " + Quoted(text);
    }
    // The finger goes after any coordinates already read: "touch down 10 20 3" gives the numbers
    // 10, 20, 3, and "touch up 3" gives just 3. When it is left out nothing is added, so whoever
    // plays the action has to tell by the count.
    action.numbers.push_back(static_cast<float>(*finger));
    return {};
}

std::string ReadTouch(Values values, InputAction& action) {
    const std::string_view phase = values[0];
    if (phase != "down" && phase != "move" && phase != "up") {
        return "unknown touch phase " + Quoted(phase) + " (down, move or up)";
    }
    // The number of coordinates, leaving out the phase and the optional finger. "up" therefore
    // takes 0 or 1 further values, "down" and "move" 2 or 3. Subtracting 1 from the size cannot
    // wrap, as kForms demands at least one value.
    const std::size_t wanted = phase == "up" ? 0 : 2;
    if (values.size() - 1 != wanted && values.size() - 1 != wanted + 1) {
        return "'touch " + std::string(phase) + "' takes " + (wanted == 0 ? "[FINGER]" : "X Y [FINGER]");
    }
    action.words.emplace_back(phase);
    if (std::string problem = ReadNumbers(values.subspan(1, wanted), action); !problem.empty()) {
        return problem;
    }
    return values.size() - 1 > wanted ? ReadFinger(values.back(), action) : std::string();
}

std::string ReadMouse(Values values, InputAction& action) {
    const std::string_view phase = values[0];
    if (phase == "move") {
        // The table allows 4 or 5 values for "mouse" as a whole; which of the two is right depends
        // on the phase, so each form checks its own count.
        if (values.size() != 5) {
            return "'mouse move' takes X Y DX DY";
        }
        action.words.emplace_back(phase);
        return ReadNumbers(values.subspan(1), action);
    }
    if (phase != "down" && phase != "up") {
        return "unknown mouse action " + Quoted(phase) + " (move, down or up)";
    }
    if (values.size() != 4 || !MouseButtonFromName(values[1])) {
        return "'mouse " + std::string(phase) + "' takes left|right|middle X Y";
    }
    action.words.emplace_back(phase);
    // The button is kept by name, after the check above has shown that the name maps to a button.
    action.words.emplace_back(values[1]);
    return ReadNumbers(values.subspan(2), action);
}

std::string ReadFrame(Values values, InputAction& action) {
    const std::optional<float> seconds = ParseNumber<float>(values[0]);
    // Zero is allowed, so a frame may pass without time moving on. Reading as float matches the
    // float InputRecorder writes, so the length comes back unchanged.
    if (!seconds || *seconds < 0.0F) {
        return "a frame lasts 0 seconds or more, got " + Quoted(values[0]);
    }
    action.numbers.push_back(*seconds);
    return {};
}

std::string ReadKey(Values values, InputAction& action) {
    if (!KeyFromName(values[0])) {
        return "no key is named " + Quoted(values[0]);
    }
    if (values[1] != "down" && values[1] != "up") {
        return "'key' takes down or up, got " + Quoted(values[1]);
    }
    action.words.emplace_back(values[0]);
    action.words.emplace_back(values[1]);
    return {};
}

std::string ReadPad(Values values, InputAction& action) {
    const std::string_view first = values[0];
    // Stick sides are tested before button names, so "left" and "right" always mean the sticks
    // here. They take two numbers where a button takes one word, hence the separate counts.
    if (first == "left" || first == "right") {
        if (values.size() != 3) {
            return "'pad " + std::string(first) + "' takes X Y";
        }
        action.words.emplace_back(first);
        return ReadNumbers(values.subspan(1), action);
    }
    if (!GamepadButtonFromName(first)) {
        return "no gamepad button is named " + Quoted(first);
    }
    if (values.size() != 2 || (values[1] != "down" && values[1] != "up")) {
        return "'pad " + ShortText(first) + "' takes down or up";
    }
    action.words.emplace_back(first);
    action.words.emplace_back(values[1]);
    return {};
}

// One row of the action table. The limits count only what follows the time and the name, and usage
// completes the message "'slot' takes ..., got 2 values".
struct ActionForm {
    std::string_view name;
    std::size_t minValues;
    std::size_t maxValues;
    std::string_view usage;
    ValueReader read;
};

// Readers that look at values[0] or values[1] rely on the minimum given here instead of checking,
// so lowering one can make its reader run past the end. The array size has to grow with a new row;
// set too high, it would leave rows with an empty name and no reader.
constexpr std::array<ActionForm, 18> kForms{{
    {"move", 2, 2, "X Y", ReadNumbers},
    {"look", 2, 2, "DX DY", ReadNumbers},
    {"interact", 0, 0, "no values", ReadNumbers},
    {"use", 0, 0, "no values", ReadNumbers},
    {"drop", 0, 0, "no values", ReadNumbers},
    {"jump", 0, 0, "no values", ReadNumbers},
    {"escape", 0, 0, "no values", ReadNumbers},
    {"crouch", 0, 1, "nothing, on or off", ReadOnOff},
    {"sprint", 1, 1, "on or off", ReadOnOff},
    {"slot", 1, 1, "a slot number", ReadSlot},
    {"ui", 1, 2, "NAME or NAME VALUE", ReadUi},
    {"touch", 1, 4, "down X Y [FINGER], move X Y [FINGER] or up [FINGER]", ReadTouch},
    {"mouse", 4, 5, "move X Y DX DY, or down|up BUTTON X Y", ReadMouse},
    {"frame", 1, 1, "the frame's seconds", ReadFrame},
    {"key", 2, 2, "NAME down|up", ReadKey},
    {"pad", 2, 3, "BUTTON down|up, or left|right X Y", ReadPad},
    {"dialogue", 1, 1, "a dialogue's name", ReadName},
    {"app", 1, 1, "background, foreground, lowmemory or terminating", ReadAppEvent},
}};

// The pointer leads into the constant table and so stays valid; nullptr means the name is unknown.
const ActionForm* FindForm(std::string_view name) {
    const auto found = std::find_if(kForms.begin(), kForms.end(),
                                    [name](const ActionForm& form) { return form.name == name; });
    return found == kForms.end() ? nullptr : &*found;
}

std::string CountText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " value" : " values");
}

// Reads one line that is neither blank nor a comment. Returns what is wrong, or an empty string.
std::string ReadLine(const std::vector<std::string_view>& words, double previousTime,
                     std::string_view previousTimeText, InputAction& action) {
    const std::optional<double> time = ParseNumber<double>(words[0]);
    if (!time) {
        return "bad time " + Quoted(words[0]);
    }
    if (*time < 0.0) {
        return "negative time " + ShortText(words[0]);
    }
    // Equal times are allowed, so several actions can share a moment and keep their order in the
    // file. The first action is compared with 0 and, negative times being refused above, cannot
    // fail here. TakeDue depends on this order.
    if (*time < previousTime) {
        return "time " + ShortText(words[0]) + " is before the previous action's " +
               ShortText(previousTimeText);
    }
    if (words.size() < 2) {
        return "missing action after the time";
    }
    action.time = *time;
    action.name = std::string(words[1]);
    const ActionForm* form = FindForm(words[1]);
    if (form == nullptr) {
        return "unknown action " + Quoted(words[1]);
    }
    // Skips the time and the name, which the size check above has shown to be there. For "0.5 move
    // 0 1" two values remain, just what "move" asks for.
    const Values values = Values(words).subspan(2);
    if (values.size() < form->minValues || values.size() > form->maxValues) {
        return Quoted(form->name) + " takes " + std::string(form->usage) + ", got " +
               CountText(values.size());
    }
    return form->read(values, action);
}

}  // namespace

std::string ShortText(std::string_view text) {
    // A text of exactly kMaxQuoted characters stays whole; a longer one is cut there and gets
    // three dots, so a stray long word cannot flood an error message.
    return text.size() <= kMaxQuoted ? std::string(text) : std::string(text.substr(0, kMaxQuoted)) + "...";
}

std::variant<InputScript, ParseError> InputScript::Parse(std::string_view text, std::string_view fileName) {
    InputScript script;
    script.fileName_ = std::string(fileName);
    double previousTime = 0.0;
    std::string_view previousTimeText;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its newline. Setting start to one past the end then finishes the
        // loop.
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Drops the carriage return of Windows line ends, which would otherwise stick to the last
        // word and make "on" unknown.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::vector<std::string_view> words = SplitWords(line);
        if (words.empty() || words[0].front() == '#') {
            continue;
        }
        InputAction action;
        action.line = lineNumber;
        const std::string problem = ReadLine(words, previousTime, previousTimeText, action);
        if (!problem.empty()) {
            return ParseError{lineNumber,
                              std::string(fileName) + ":" + std::to_string(lineNumber) + ": " + problem};
        }
        previousTime = action.time;
        // Only a view, kept so that an error can quote the time as the author of the script wrote
        // it; it points into text, which outlasts the loop.
        previousTimeText = words[0];
        script.actions_.push_back(std::move(action));
    }
    return script;
}

std::variant<InputScript, ParseError> InputScript::Load(const std::filesystem::path& path) {
    const std::optional<std::string> text = ReadFile(path);
    if (!text) {
        return ParseError{0, path.string() + ": cannot read the input script"};
    }
    return Parse(*text, path.string());
}

// Looks at the whole script, not just at what is still to play, so the answer does not change
// during playback.
bool InputScript::HasFrames() const {
    return std::any_of(actions_.begin(), actions_.end(),
                       [](const InputAction& action) { return action.name == kFrameAction; });
}

std::optional<InputScript::Frame> InputScript::TakeFrame() {
    const std::size_t first = next_;
    // Gathers everything up to the next frame line. For a key press, a frame line and a key
    // release, the first call returns the press with that frame's seconds, and the second returns
    // nullopt, as no frame line follows the release.
    while (next_ < actions_.size() && actions_[next_].name != kFrameAction) {
        ++next_;
    }
    if (next_ >= actions_.size()) {
        next_ = first;  // what follows the last frame never plays
        return std::nullopt;
    }
    const float seconds = actions_[next_].numbers.at(0);
    // The frame line itself is left out of the span and then stepped over. The span points into
    // actions_, so it is good only while the script keeps them.
    const std::span<const InputAction> due =
        std::span<const InputAction>(actions_).subspan(first, next_ - first);
    ++next_;
    return Frame{due, seconds};
}

std::span<const InputAction> InputScript::TakeDue(double runTime) {
    const std::size_t first = next_;
    // Stops at the first action that is not yet due, which is enough because Parse guarantees
    // rising times. After a long frame several actions come back at once, in order; when nothing
    // is due the span is empty.
    while (next_ < actions_.size() && actions_[next_].time <= runTime + kDueTolerance) {
        ++next_;
    }
    return std::span<const InputAction>(actions_).subspan(first, next_ - first);
}

}  // namespace engine
