/*
 * Checks AppServices through the two functions it is built from, one that lists locales and one
 * that opens a URL, so the language and address tests need neither the machine's settings nor a
 * browser. The language cases feed in a locale list and compare the single code that comes out.
 * The address cases record what reaches the opener and count the warnings. The last tests look at
 * the mapping of platform names and at what a default-constructed service reports.
 */
#include "engine/platform/AppServices.h"

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

#include "tests/support/TestSupport.h"

namespace engine {
namespace {

using test::LogCapture;

// The list moves into the closure, which hands out a fresh copy at each call, so asking twice
// gives the same answer. The opener plays no part in the language tests.
AppServices WithLocales(std::vector<std::string> locales) {
    return AppServices([locales = std::move(locales)] { return locales; },
                       [](const std::string&) { return true; });
}

struct LanguageCase {
    std::vector<std::string> locales;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LanguageCase; without it a failed case would be printed as raw bytes.
void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << "expects '" << c.expected << "'";
}

class SystemLanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(SystemLanguageTest, IsTheFirstUsableLanguageInLowerCase) {
    EXPECT_EQ(WithLocales(GetParam().locales).SystemLanguage(), GetParam().expected);
}

// Region, encoding and modifier are cut off, so "uk_UA.UTF-8" gives "uk". Entries that yield no
// two-letter code are passed over: "fil_PH" has three letters, so "pt_BR" answers with "pt". When
// the list runs out, or was empty, the result is "en".
INSTANTIATE_TEST_SUITE_P(Locales, SystemLanguageTest,
                         ::testing::Values(LanguageCase{{"uk_UA.UTF-8"}, "uk"}, LanguageCase{{"be-BY"}, "be"},
                                           LanguageCase{{"RU"}, "ru"}, LanguageCase{{"ru"}, "ru"},
                                           LanguageCase{{"de_DE@euro"}, "de"},
                                           LanguageCase{{"C", "POSIX", "C.UTF-8", "fr_FR"}, "fr"},
                                           LanguageCase{{"fil_PH", "pt_BR"}, "pt"}, LanguageCase{{"C"}, "en"},
                                           LanguageCase{{""}, "en"}, LanguageCase{{}, "en"},
                                           LanguageCase{{"1a"}, "en"}));

TEST(AppServicesTest, OpensOnlyWebAddresses) {
    std::vector<std::string> opened;
    // The opener holds a reference to the list above, which is declared first and so outlives the
    // service.
    const AppServices services([] { return std::vector<std::string>{}; },
                               [&opened](const std::string& url) {
                                   opened.push_back(url);
                                   return true;
                               });
    struct Case {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"https://example.com/game", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"hTtP://example.com/?q=1", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"mailto:someone@example.com", false},
        {"market://details?id=game", false},
        {"httpx://example.com", false},
        {"https:example.com", false},
        {" https://example.com", false},
        {"https://example.com/\n--option", false},
        {"https://exa mple.com", false},
        {"", false},
    };
    for (const Case& c : cases) {
        // The list and the log capture start afresh for each address, so the counts below belong
        // to this case alone.
        opened.clear();
        LogCapture log;
        EXPECT_EQ(services.OpenUrl(c.url), c.accepted) << c.url;
        EXPECT_EQ(opened.size(), c.accepted ? 1u : 0u) << c.url;
        EXPECT_EQ(log.Warnings(), c.accepted ? 0u : 1u) << c.url;
    }
}

TEST(AppServicesTest, OpenerFailureIsReported) {
    const AppServices services([] { return std::vector<std::string>{}; },
                               [](const std::string&) { return false; });
    // The address itself is acceptable, so the false here can come only from the opener.
    EXPECT_FALSE(services.OpenUrl("https://example.com"));
}

TEST(AppServicesTest, PlatformNamesOfSdlMapToPlatforms) {
    EXPECT_EQ(PlatformFromName("Linux"), RuntimePlatform::Linux);
    EXPECT_EQ(PlatformFromName("Windows"), RuntimePlatform::Windows);
    EXPECT_EQ(PlatformFromName("Mac OS X"), RuntimePlatform::MacOS);
    EXPECT_EQ(PlatformFromName("Android"), RuntimePlatform::Android);
    EXPECT_EQ(PlatformFromName("iOS"), RuntimePlatform::IOS);
    // A name outside the known ones maps to Other instead of failing.
    EXPECT_EQ(PlatformFromName("Emscripten"), RuntimePlatform::Other);
    EXPECT_EQ(AppServices().Platform(), RuntimePlatform::Linux);
}

TEST(AppServicesTest, HeadlessScreenIsTheDefaultMode) {
    const DisplayMode mode = AppServices().ScreenMode();
    EXPECT_EQ(mode.width, 1280);
    EXPECT_EQ(mode.height, 720);
    EXPECT_EQ(mode.refreshRate, 60);
}

}  // namespace
}  // namespace engine
