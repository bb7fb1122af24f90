/*
 * Turns the words of the command line into an AppOptions, or into an OptionsError with a message
 * for the first word it can't accept. ParseOptions walks the words once from left to right, and an
 * option that needs a value takes the word after it and moves the walk past it. Numbers and sizes
 * go through ParseNumber and ParseSize, which only answer yes or no; the wording of each error
 * belongs to the option's own branch. The usage text is written by hand beside the parser, so a
 * new option needs a field, a branch and a line of text.
 */
#include "app/lib/AppOptions.h"

#include <charconv>

namespace app {
namespace {

// Reads the whole text as one number of T's type. std::from_chars ignores the locale, skips no
// leading spaces and takes no plus sign; for an unsigned T it refuses a minus sign too. A value
// too large for T is an error, not a wrapped number.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [last, error] = std::from_chars(text.data(), end, out);
    // Reaching the end matters as much as the error code: "12a" reads as 12 without an error but
    // stops at the 'a', so it is refused. In that case out has already been written, so callers
    // must not use it after false.
    return error == std::errc() && last == end && !text.empty();
}

// "WxH" in pixels, each from 64 to 8192.
bool ParseSize(const std::string& text, int& width, int& height) {
    const std::size_t cross = text.find('x');
    if (cross == std::string::npos) {
        return false;
    }
    // "1280x720" splits at index 4 into "1280" and "720". "1280x" leaves an empty second part and
    // "1280x720x2" leaves "720x2"; both fail in ParseNumber.
    const bool read =
        ParseNumber(text.substr(0, cross), width) && ParseNumber(text.substr(cross + 1), height);
    return read && width >= 64 && height >= 64 && width <= 8192 && height <= 8192;
}

}  // namespace

// The window size named here repeats the defaults of windowWidth and windowHeight in AppOptions,
// so the two must change together.
std::string UsageText() {
    return "usage: nightshift [options]\n"
           "  --headless              no window, no sound device\n"
           "  --frames N              stop after N frames\n"
           "  --dt S                  fixed frame time in seconds (deterministic runs)\n"
           "  --seed N                seed of every random draw\n"
           "  --start new|continue    skip the menu: a run starts behind the 0.8 s transition\n"
           "  --prefs-dir DIR         where prefs.json lives\n"
           "  --content DIR           the content folder\n"
           "  --trace FILE|-          write game events as JSON lines\n"
           "  --input-script FILE     feed timed input actions (a recording plays frame by frame)\n"
           "  --record FILE           write the run's input and frame times as a replayable input script\n"
           "  --screenshot FILE       write a PNG of the last frame\n"
           "  --window WxH            the window's size in pixels (default 1280x720)\n"
           "  --view NAME             once a run starts, stand at the level's view NAME (Views/NAME)\n"
           "  --autoplay [good|bad]   the built-in player plays the story (good: Mia is saved)\n"
           "  --autoplay-device keyboard|gamepad|touch\n"
           "                          the one device the built-in player plays with (default keyboard)\n"
           "  --touch                 show the touch controls on desktop\n"
           "  --offline               the device reports no internet reachability (adverts grant nothing)\n"
           "  --profile               print each frame phase's mean and worst time at exit\n"
           "  --surfaces off|low|high the building's surface pictures: none (flat colours), pictures,\n"
           "                          pictures with relief and gloss; kept in prefs.json for later runs\n"
           "  --post off|low|high     the film look over the view: none, a vignette, a vignette and a\n"
           "                          faint grain; kept in prefs.json for later runs\n"
           "  --shadows off|low|high  the lamps' shadows: none, coarse, fine with soft edges; kept in\n"
           "                          prefs.json for later runs\n"
           "  --help                  this text\n";
}

// The first error returns at once and the half-filled options are dropped, which is why some
// branches can parse straight into a field. --help only sets a flag: a bad word after it is still
// an error. When an option with a required value is repeated, the last one wins.
std::variant<AppOptions, OptionsError> ParseOptions(const std::vector<std::string>& arguments) {
    AppOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // A reference to the word itself, not to position i, so it still names the option after
        // value() has moved i on.
        const std::string& option = arguments[i];
        // Moves i onto the value, and the loop's own ++i then steps past it. At the end of the
        // list i stays put and the result is empty. The word is taken whatever it looks like, so
        // "--trace -" works.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= arguments.size()) {
                return std::nullopt;
            }
            return arguments[++i];
        };
        auto missing = [&option] { return OptionsError{option + " needs a value"}; };
        if (option == "--headless") {
            options.headless = true;
        } else if (option == "--autoplay") {
            options.autoplay = true;
            // The branch is optional: a following word that is not one is the next option.
            if (i + 1 < arguments.size() && (arguments[i + 1] == "good" || arguments[i + 1] == "bad")) {
                // Both words are consumed, and "good" sets the flag back to false. Without either
                // word the flag keeps its value.
                options.autoplayBad = arguments[++i] == "bad";
            }
        } else if (option == "--touch") {
            options.touch = true;
        } else if (option == "--offline") {
            options.offline = true;
        } else if (option == "--profile") {
            options.profile = true;
        } else if (option == "--help" || option == "-h") {
            options.help = true;
        } else if (option == "--frames") {
            auto text = value();
            long frames = 0;
            if (!text) {
                return missing();
            }
            if (!ParseNumber(*text, frames) || frames < 0) {
                return OptionsError{"--frames takes a whole number of frames, not '" + *text + "'"};
            }
            options.frames = frames;
        } else if (option == "--dt") {
            auto text = value();
            double dt = 0.0;
            if (!text) {
                return missing();
            }
            // Written as !(dt > 0.0) because from_chars also reads "nan", for which every
            // comparison is false; dt <= 0.0 would let it through. "inf" fails the upper limit.
            if (!ParseNumber(*text, dt) || !(dt > 0.0) || dt > 1.0) {
                return OptionsError{"--dt takes seconds above 0 and at most 1, not '" + *text + "'"};
            }
            options.fixedFrameTime = dt;
        } else if (option == "--seed") {
            auto text = value();
            if (!text) {
                return missing();
            }
            if (!ParseNumber(*text, options.seed)) {
                return OptionsError{"--seed takes a whole number, not '" + *text + "'"};
            }
            // Tells an explicit "--seed 0" from no seed at all, since the field's default is also
            // 0.
            options.seedGiven = true;
        } else if (option == "--start") {
            auto text = value();
            if (!text) {
                return missing();
            }
            if (*text != "new" && *text != "continue") {
                return OptionsError{"--start takes new or continue, not '" + *text + "'"};
            }
            // Either word gives the optional a value: false for new, true for continue. It stays
            // empty only when --start is absent.
            options.startLoad = *text == "continue";
        } else if (option == "--autoplay-device") {
            auto text = value();
            if (!text) {
                return missing();
            }
            if (*text != "keyboard" && *text != "gamepad" && *text != "touch") {
                return OptionsError{"--autoplay-device takes keyboard, gamepad or touch, not '" + *text +
                                    "'"};
            }
            options.autoplayDevice = *text;
        } else if (option == "--window") {
            auto text = value();
            if (!text) {
                return missing();
            }
            if (!ParseSize(*text, options.windowWidth, options.windowHeight)) {
                return OptionsError{"--window takes WIDTHxHEIGHT in pixels (64 to 8192), not '" + *text +
                                    "'"};
            }
        } else if (option == "--surfaces" || option == "--post" || option == "--shadows") {
            auto text = value();
            if (!text) {
                return missing();
            }
            if (*text != "off" && *text != "low" && *text != "high") {
                return OptionsError{option + " takes off, low or high, not '" + *text + "'"};
            }
            std::optional<int>& quality = option == "--surfaces" ? options.surfaceQuality
                                          : option == "--post"   ? options.postQuality
                                                                 : options.shadowQuality;
            // The three settings share one scale, and Session's StoredQuality accepts just 0 to 2.
            // An option that isn't given stays empty, so Session leaves the stored preference
            // alone.
            quality = *text == "off" ? 0 : *text == "low" ? 1 : 2;
        } else if (option == "--prefs-dir" || option == "--content" || option == "--trace" ||
                   option == "--input-script" || option == "--screenshot" || option == "--record" ||
                   option == "--view") {
            auto text = value();
            if (!text || text->empty()) {
                return missing();
            }
            // The last arm has no test of its own: it stands for --screenshot, the one name left
            // from the condition above. A name added there without an arm here would overwrite
            // screenshotPath.
            std::string& target = option == "--prefs-dir"      ? options.prefsDir
                                  : option == "--content"      ? options.contentDir
                                  : option == "--trace"        ? options.tracePath
                                  : option == "--input-script" ? options.inputScriptPath
                                  : option == "--record"       ? options.recordPath
                                  : option == "--view"         ? options.view
                                                               : options.screenshotPath;
            target = *text;
        } else {
            return OptionsError{"unknown option '" + option + "' (see --help)"};
        }
    }
    return options;
}

}  // namespace app
