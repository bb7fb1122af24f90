#ifndef APP_LIB_APPOPTIONS_H
#define APP_LIB_APPOPTIONS_H

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace app {

// The command line of nightshift (the README lists every option).
struct AppOptions {
    bool headless = false;
    std::optional<long> frames;
    std::optional<double> fixedFrameTime;  // --dt
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::optional<bool> startLoad;  // --start new (false) / continue (true)
    std::string prefsDir;
    std::string contentDir;
    std::string tracePath;
    std::string inputScriptPath;
    std::string recordPath;  // --record
    std::string screenshotPath;
    int windowWidth = 1280;  // --window
    int windowHeight = 720;
    std::string view;  // --view: where the player stands once a run starts
    bool autoplay = false;
    bool autoplayBad = false;                 // --autoplay bad: the branch without Mia
    std::string autoplayDevice = "keyboard";  // --autoplay-device: keyboard, gamepad or touch
    bool touch = false;
    bool offline = false;               // the device reports no internet reachability
    bool profile = false;               // time the frame's scopes and print them at exit
    std::optional<int> surfaceQuality;  // --surfaces off (0), low (1), high (2): kept in the preferences
    std::optional<int> postQuality;     // --post off (0), low (1), high (2): kept in the preferences
    std::optional<int> shadowQuality;   // --shadows off (0), low (1), high (2): kept in the preferences
    bool help = false;
};

struct OptionsError {
    std::string message;
};

// Reads the arguments after the program name. Unknown options and bad values are errors.
std::variant<AppOptions, OptionsError> ParseOptions(const std::vector<std::string>& arguments);

// The usage text for --help.
std::string UsageText();

}  // namespace app

#endif
