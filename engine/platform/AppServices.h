#ifndef ENGINE_PLATFORM_APPSERVICES_H
#define ENGINE_PLATFORM_APPSERVICES_H

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class RuntimePlatform { Linux, Windows, MacOS, Android, IOS, Other };

// The platform named by SDL_GetPlatform ("Linux", "Windows", "Mac OS X", "Android", "iOS"); Other for
// anything else.
RuntimePlatform PlatformFromName(std::string_view sdlPlatformName);

struct DisplayMode {
    int width = 1280;
    int height = 720;
    int refreshRate = 60;
};

// The lower-case ISO 639-1 language of a locale name: "uk_UA.UTF-8" and "uk-UA" give "uk", "RU" gives
// "ru". Nullopt when the name does not start with a two-letter language ("C", "POSIX", "", "fil").
std::optional<std::string> LanguageFromLocale(std::string_view locale);

// The insets, in window pixels, that a screen's notches and rounded corners take from each side.
struct SafeAreaInsets {
    float left = 0.0F;
    float top = 0.0F;
    float right = 0.0F;
    float bottom = 0.0F;
};

// Whether there is a display to open a window on: phones always have theirs; a desktop has one when
// the X11 or Wayland display variable names one.
bool HasDisplay();

// True for an http:// or https:// address (scheme in any case) with something after the scheme and no
// control characters or spaces.
bool IsOpenableUrl(std::string_view url);

// What the game asks of the device it runs on.
class AppServices {
public:
    // Locale names in the user's order of preference, for example {"uk_UA.UTF-8", "en_US"}.
    using LocaleSource = std::function<std::vector<std::string>()>;
    // Hands an accepted address to the system; true when the system took it.
    using UrlOpener = std::function<bool(const std::string& url)>;

    // Uses the system's sources: SDL's preferred locales, then LC_ALL, LC_MESSAGES and LANG; SDL_OpenURL.
    AppServices();
    // Replaces either source; an empty function keeps the system's. Tests use this to pose as a device
    // set to another language, or to open nothing.
    AppServices(LocaleSource localeSource, UrlOpener urlOpener);

    // Frames per second the main loop aims for; 0 or less means no cap. Starts at 60.
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

    // The current mode of the first display when SDL's video is up; 1280x720 at 60 Hz otherwise
    // (headless), and 60 Hz when the display does not report its rate.
    DisplayMode ScreenMode() const;

    RuntimePlatform Platform() const;

    // The first display's density in dots per inch as the system reports it (the diagonal's); nullopt
    // when it reports none or an unusable one (headless runs, some virtual displays). A density given by
    // SetDisplayDensity stands in for the system's.
    std::optional<float> DisplayDensity() const;
    void SetDisplayDensity(std::optional<float> dotsPerInch) { densityGiven_ = dotsPerInch; }

    // What the screen's notches and rounded corners take, where the platform reports it. SDL 2 reports
    // it on no platform, so this is nullopt unless set (a platform layer that knows, or a test).
    std::optional<SafeAreaInsets> SafeArea() const { return safeArea_; }
    void SetSafeArea(std::optional<SafeAreaInsets> insets) { safeArea_ = insets; }

    // The operating system's language as a lower-case ISO 639-1 code: the first usable locale of the
    // source, else "en".
    std::string SystemLanguage() const;

    // Whether the device reports any internet reachability. What the game reaches is its own house
    // advert, which needs no network, so the device reports reachable unless it was set offline.
    bool IsInternetReachable() const { return !offline_; }
    // Offline (--offline): the device reports no reachability, so no advert shows and none grants.
    void SetOffline(bool offline) { offline_ = offline; }

    // Opens the address in the system's browser. Only http:// and https:// are accepted; anything else
    // is refused with a warning. Returns true when the address was accepted and handed over.
    bool OpenUrl(std::string_view url) const;

    // One line in the program's log, at info level.
    void LogLine(std::string_view message) const;

    // Asks the program to end after the frame under way (the menu's Exit); the loop checks it.
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

private:
    LocaleSource localeSource_;
    UrlOpener urlOpener_;
    std::optional<float> densityGiven_;
    std::optional<SafeAreaInsets> safeArea_;
    int targetFrameRate_ = 60;
    bool quitRequested_ = false;
    bool offline_ = false;
};

}  // namespace engine

#endif
