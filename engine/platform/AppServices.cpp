/*
 * Answers the game's questions about its device through SDL and the environment, with a fallback
 * where the system gives nothing usable. The free functions hold the rules for locale names,
 * addresses and platform names; AppServices applies them to what its two replaceable sources
 * deliver. Those sources are settled at construction, whereas display queries ask SDL anew each
 * time and depend on its video being up at that moment.
 */
#include "engine/platform/AppServices.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char ToLowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    // The size test must come first, since std::equal reads as many characters from the text as
    // the prefix has.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return ToLowerAscii(a) == ToLowerAscii(b); });
}

std::vector<std::string> SystemLocales() {
    std::vector<std::string> locales;
    if (SDL_Locale* preferred = SDL_GetPreferredLocales()) {
        // SDL ends the list with an entry whose language is null. The whole list is one
        // allocation, so a single SDL_free after the names are copied releases it.
        for (const SDL_Locale* entry = preferred; entry->language != nullptr; ++entry) {
            locales.emplace_back(entry->language);
        }
        SDL_free(preferred);
    }
    // SDL knows no locale on some systems (or none at all when its locale support is missing); the POSIX
    // variables are the last word there, in their order of precedence.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            locales.emplace_back(value);
        }
    }
    return locales;
}

bool SystemOpenUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        NS_LOG_WARN("cannot open ", url, ": ", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace

RuntimePlatform PlatformFromName(std::string_view sdlPlatformName) {
    if (sdlPlatformName == "Linux") {
        return RuntimePlatform::Linux;
    }
    if (sdlPlatformName == "Windows") {
        return RuntimePlatform::Windows;
    }
    if (sdlPlatformName == "Mac OS X") {
        return RuntimePlatform::MacOS;
    }
    if (sdlPlatformName == "Android") {
        return RuntimePlatform::Android;
    }
    if (sdlPlatformName == "iOS") {
        return RuntimePlatform::IOS;
    }
    return RuntimePlatform::Other;
}

bool HasDisplay() {
    const RuntimePlatform platform = PlatformFromName(SDL_GetPlatform());
    if (platform == RuntimePlatform::Android || platform == RuntimePlatform::IOS) {
        return true;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

std::optional<std::string> LanguageFromLocale(std::string_view locale) {
    const bool twoLetters = locale.size() >= 2 && IsAsciiLetter(locale[0]) && IsAsciiLetter(locale[1]);
    const bool ends = locale.size() == 2 || !IsAsciiLetter(locale[2]);
    if (!twoLetters || !ends) {
        return std::nullopt;
    }
    return std::string{ToLowerAscii(locale[0]), ToLowerAscii(locale[1])};
}

bool IsOpenableUrl(std::string_view url) {
    std::size_t schemeLength = 0;
    if (StartsWithNoCase(url, "https://")) {
        schemeLength = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        schemeLength = 7;
    } else {
        return false;
    }
    const bool plain = std::none_of(url.begin(), url.end(), [](char c) {
        // Without the cast, bytes above 0x7F are negative where char is signed: 0xC3 would be -61,
        // pass the test for 0x20 or less, and have the address refused.
        const auto code = static_cast<unsigned char>(c);
        return code <= 0x20 || code == 0x7F;
    });
    return plain && url.size() > schemeLength;
}

AppServices::AppServices() : AppServices(LocaleSource{}, UrlOpener{}) {}

// An empty std::function throws when called, so each one is swapped for the system's here and
// later calls need no test. The default constructor gets both system sources by passing two empty
// ones.
AppServices::AppServices(LocaleSource localeSource, UrlOpener urlOpener)
    : localeSource_(localeSource ? std::move(localeSource) : LocaleSource(SystemLocales)),
      urlOpener_(urlOpener ? std::move(urlOpener) : UrlOpener(SystemOpenUrl)) {}

DisplayMode AppServices::ScreenMode() const {
    // Starts out holding the default size and rate, so each early return below hands back a
    // complete mode.
    DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return mode;
    }
    SDL_DisplayMode current{};
    if (SDL_GetCurrentDisplayMode(0, &current) != 0) {
        return mode;
    }
    mode.width = current.w;
    mode.height = current.h;
    // SDL gives 0 for a rate it does not know; the default then stays while the real width and
    // height are kept.
    if (current.refresh_rate > 0) {
        mode.refreshRate = current.refresh_rate;
    }
    return mode;
}

RuntimePlatform AppServices::Platform() const {
    return PlatformFromName(SDL_GetPlatform());
}

std::optional<float> AppServices::DisplayDensity() const {
    // A given density is returned before SDL is asked, so it also holds when video is not up.
    if (densityGiven_) {
        return densityGiven_;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return std::nullopt;
    }
    float diagonal = 0.0F;
    // The finite test is needed beside the sign test, because NaN compares false with 0 and would
    // slip through.
    if (SDL_GetDisplayDPI(0, &diagonal, nullptr, nullptr) != 0 || !std::isfinite(diagonal) ||
        diagonal <= 0.0F) {
        return std::nullopt;
    }
    return diagonal;
}

std::string AppServices::SystemLanguage() const {
    // Names that yield no language are passed over, not treated as the end: from {"POSIX",
    // "uk_UA.UTF-8"} the first is rejected for the letter after "PO" and the second gives "uk".
    for (const std::string& locale : localeSource_()) {
        if (std::optional<std::string> language = LanguageFromLocale(locale)) {
            return *language;
        }
    }
    return "en";
}

bool AppServices::OpenUrl(std::string_view url) const {
    // Checked before the opener is called, so a replacement opener also receives only accepted
    // addresses.
    if (!IsOpenableUrl(url)) {
        NS_LOG_WARN("refused to open \"", url, "\": only http:// and https:// addresses are opened");
        return false;
    }
    return urlOpener_(std::string(url));
}

void AppServices::LogLine(std::string_view message) const {
    NS_LOG_INFO(message);
}

}  // namespace engine
