// The surface and shadow qualities: given with --surfaces or --shadows each is kept in prefs.json beside
// the other settings, a later start without it uses the kept one, and a kept value out of range falls back
// to the default with one warning (the other quality untouched).
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/lib/Session.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::test::LogCapture;
using engine::test::TempDir;

struct QualityCase {
    const char* name;
    std::string stored;        // prefs.json before the start; empty: none
    std::optional<int> given;  // --surfaces or --shadows
    int drawn;                 // what the renderer draws at; -1: the setting's default
    std::optional<int> kept;   // in prefs.json afterwards; empty: not there
    bool warned;
};

void PrintTo(const QualityCase& c, std::ostream* out) {
    *out << c.name;
}

// One of the two: its key, its default, where the session takes it and what the renderer made of it.
struct Setting {
    const char* key;
    int byDefault;
    std::optional<int> app::SessionConfig::*given;
    int (engine::Renderer::*drawn)() const;
};

const Setting kSurfaces{app::Session::kSurfaceQualityKey, app::Session::kDefaultSurfaceQuality,
                        &app::SessionConfig::surfaceQuality, &engine::Renderer::GetSurfaceDetail};
const Setting kShadows{app::Session::kShadowQualityKey, app::Session::kDefaultShadowQuality,
                       &app::SessionConfig::shadowQuality, &engine::Renderer::GetShadowQuality};

void CheckStart(const Setting& setting, const QualityCase& c);

class SurfaceQuality : public testing::TestWithParam<QualityCase> {};

TEST_P(SurfaceQuality, ReachesTheRendererAndIsKept) {
    CheckStart(kSurfaces, GetParam());
}

class ShadowQuality : public testing::TestWithParam<QualityCase> {};

TEST_P(ShadowQuality, ReachesTheRendererAndIsKept) {
    CheckStart(kShadows, GetParam());
}

void CheckStart(const Setting& setting, const QualityCase& c) {
    TempDir prefs;
    if (!c.stored.empty()) {
        std::ofstream(prefs.Path() / "prefs.json") << c.stored;
    }
    LogCapture log;
    app::SessionConfig config;
    config.contentDir = std::filesystem::path(NS_SOURCE_DIR) / "content";
    config.prefsDir = prefs.Path();
    config.*setting.given = c.given;
    app::Session session(config);

    EXPECT_EQ((session.GetRenderer().*setting.drawn)(), c.drawn == -1 ? setting.byDefault : c.drawn);
    EXPECT_EQ(log.Contains(setting.key), c.warned);
    EXPECT_EQ(log.Warnings(), c.warned ? 1U : 0U);
    std::ifstream file(prefs.Path() / "prefs.json");
    const nlohmann::json written = file ? nlohmann::json::parse(file, nullptr, false) : nlohmann::json();
    const auto ints =
        written.is_object() ? written.value("ints", nlohmann::json::object()) : nlohmann::json::object();
    if (c.kept) {
        EXPECT_EQ(ints.value(setting.key, -1), *c.kept) << written.dump();
    } else {
        EXPECT_FALSE(ints.contains(setting.key)) << written.dump();
    }
    if (!c.stored.empty() && c.given) {
        // The other settings stay as they were.
        EXPECT_EQ(written["strings"].value("a68873ff7816", ""), "de") << written.dump();
    }
}

// The cases, for either setting: `key` in the stored files stands for the setting's own key, and a
// drawn value of -1 for its default.
std::vector<QualityCase> Cases(const char* key) {
    const std::string k = key;
    return {
        QualityCase{"NothingKeptNorGivenDrawsTheDefault", "", std::nullopt, -1, std::nullopt, false},
        QualityCase{"GivenIsDrawnAndKept", "", 1, 1, 1, false},
        QualityCase{"KeptIsDrawn", R"({"ints": {")" + k + R"(": 0}})", std::nullopt, 0, 0, false},
        QualityCase{"GivenReplacesTheKeptOne",
                    R"({"strings": {"a68873ff7816": "de"}, "ints": {")" + k + R"(": 0}})", 2, 2, 2, false},
        QualityCase{"KeptOutOfRangeDrawsTheDefaultWithAWarning", R"({"ints": {")" + k + R"(": 7}})",
                    std::nullopt, -1, 7, true},
        QualityCase{"TheOtherQualityKeptLeavesThisOneAtItsDefault",
                    std::string(R"({"ints": {")") +
                        (k == app::Session::kShadowQualityKey ? app::Session::kSurfaceQualityKey
                                                              : app::Session::kShadowQualityKey) +
                        R"(": 0}})",
                    std::nullopt, -1, std::nullopt, false}};
}

std::string CaseName(const testing::TestParamInfo<QualityCase>& param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Starts, SurfaceQuality, testing::ValuesIn(Cases(app::Session::kSurfaceQualityKey)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Starts, ShadowQuality, testing::ValuesIn(Cases(app::Session::kShadowQualityKey)),
                         CaseName);

}  // namespace
