// The surface quality: given with --surfaces it is kept in prefs.json beside the other settings, a later
// start without it uses the kept one, and a kept value out of range falls back to the default with one
// warning.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "app/lib/Session.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::test::LogCapture;
using engine::test::TempDir;

struct QualityCase {
    const char* name;
    std::string stored;        // prefs.json before the start; empty: none
    std::optional<int> given;  // --surfaces
    int drawn;                 // the renderer's surface detail
    std::optional<int> kept;   // in prefs.json afterwards; empty: not there
    bool warned;
};

void PrintTo(const QualityCase& c, std::ostream* out) {
    *out << c.name;
}

class SurfaceQuality : public testing::TestWithParam<QualityCase> {};

TEST_P(SurfaceQuality, ReachesTheRendererAndIsKept) {
    const QualityCase& c = GetParam();
    TempDir prefs;
    if (!c.stored.empty()) {
        std::ofstream(prefs.Path() / "prefs.json") << c.stored;
    }
    LogCapture log;
    app::SessionConfig config;
    config.contentDir = std::filesystem::path(NS_SOURCE_DIR) / "content";
    config.prefsDir = prefs.Path();
    config.surfaceQuality = c.given;
    app::Session session(config);

    EXPECT_EQ(session.GetRenderer().GetSurfaceDetail(), c.drawn);
    EXPECT_EQ(log.Contains(app::Session::kSurfaceQualityKey), c.warned);
    EXPECT_EQ(log.Warnings(), c.warned ? 1U : 0U);
    std::ifstream file(prefs.Path() / "prefs.json");
    const nlohmann::json written = file ? nlohmann::json::parse(file, nullptr, false) : nlohmann::json();
    const auto ints =
        written.is_object() ? written.value("ints", nlohmann::json::object()) : nlohmann::json::object();
    if (c.kept) {
        EXPECT_EQ(ints.value(app::Session::kSurfaceQualityKey, -1), *c.kept) << written.dump();
    } else {
        EXPECT_FALSE(ints.contains(app::Session::kSurfaceQualityKey)) << written.dump();
    }
    if (!c.stored.empty() && c.given) {
        // The other settings stay as they were.
        EXPECT_EQ(written["strings"].value("a68873ff7816", ""), "de") << written.dump();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, SurfaceQuality,
    testing::Values(
        QualityCase{"NothingKeptNorGivenDrawsTheDefault", "", std::nullopt,
                    app::Session::kDefaultSurfaceQuality, std::nullopt, false},
        QualityCase{"GivenIsDrawnAndKept", "", 1, 1, 1, false},
        QualityCase{"KeptIsDrawn", R"({"ints": {"surfaceQuality": 0}})", std::nullopt, 0, 0, false},
        QualityCase{"GivenReplacesTheKeptOne",
                    R"({"strings": {"a68873ff7816": "de"}, "ints": {"surfaceQuality": 0}})", 2, 2, 2, false},
        QualityCase{"KeptOutOfRangeDrawsTheDefaultWithAWarning", R"({"ints": {"surfaceQuality": 7}})",
                    std::nullopt, app::Session::kDefaultSurfaceQuality, 7, true}),
    [](const testing::TestParamInfo<QualityCase>& param) { return std::string(param.param.name); });

}  // namespace
