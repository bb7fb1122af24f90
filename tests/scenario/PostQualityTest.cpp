// The film look's quality: given with --post it is kept in prefs.json beside the other settings, a later
// start without it uses the kept one, a kept value out of range falls back to the default with one
// warning, and the quality reaches the look's pass in the game's pipeline (off leaves the pass out).
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "app/lib/Session.h"
#include "game/core/Data.h"
#include "game/rendering/Postprocessing.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::test::LogCapture;
using engine::test::TempDir;
using Look = game::Data::Constants::Look;

struct QualityCase {
    const char* name;
    std::string stored;        // prefs.json before the start; empty: none
    std::optional<int> given;  // --post
    int used;                  // the quality the game draws
    std::optional<int> kept;   // in prefs.json afterwards; empty: not there
    bool warned;
};

void PrintTo(const QualityCase& c, std::ostream* out) {
    *out << c.name;
}

class PostQuality : public testing::TestWithParam<QualityCase> {};

TEST_P(PostQuality, ReachesTheFilmLookAndIsKept) {
    const QualityCase& c = GetParam();
    TempDir prefs;
    if (!c.stored.empty()) {
        std::ofstream(prefs.Path() / "prefs.json") << c.stored;
    }
    LogCapture log;
    app::SessionConfig config;
    config.contentDir = std::filesystem::path(NS_SOURCE_DIR) / "content";
    config.prefsDir = prefs.Path();
    config.soundsDir = std::filesystem::path(NS_BINARY_DIR) / "assets" / "sounds";
    config.texturesDir = std::filesystem::path(NS_BINARY_DIR) / "assets" / "textures";
    config.postQuality = c.given;
    app::Session session(config);
    session.LoadFirstScene();
    session.Frame(0.05);

    game::Postprocessing* post = game::Postprocessing::GetInstance();
    ASSERT_NE(post, nullptr);
    ASSERT_NE(post->filmLookMaterial, nullptr);
    EXPECT_EQ(post->GetPostQuality(), c.used);
    const game::Postprocessing::FilmLook& look = game::Postprocessing::FilmLookOf(c.used);
    EXPECT_FLOAT_EQ(post->filmLookMaterial->GetFloat("_Vignette"), look.vignette);
    EXPECT_FLOAT_EQ(post->filmLookMaterial->GetFloat("_Grain"), look.grain);
    // The menu's camera draws the look over its picture in one draw; off, the pass is not even queued.
    EXPECT_EQ(session.GetRenderer().GetStats().blits, c.used > 0 ? 1 : 0);
    EXPECT_EQ(post->filmLook->IsActive(), c.used > 0);
    EXPECT_EQ(log.Contains(Look::POST_QUALITY), c.warned);
    EXPECT_EQ(log.Warnings(), c.warned ? 1U : 0U);

    std::ifstream file(prefs.Path() / "prefs.json");
    const nlohmann::json written = file ? nlohmann::json::parse(file, nullptr, false) : nlohmann::json();
    const auto ints =
        written.is_object() ? written.value("ints", nlohmann::json::object()) : nlohmann::json::object();
    if (c.kept) {
        EXPECT_EQ(ints.value(Look::POST_QUALITY, -1), *c.kept) << written.dump();
    } else {
        EXPECT_FALSE(ints.contains(Look::POST_QUALITY)) << written.dump();
    }
    if (!c.stored.empty() && c.given) {
        EXPECT_EQ(ints.value("surfaceQuality", -1), 1) << "the other settings stay: " << written.dump();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, PostQuality,
    testing::Values(QualityCase{"NothingKeptNorGivenDrawsTheDefault", "", std::nullopt,
                                game::Data::kDefaultPostQuality, std::nullopt, false},
                    QualityCase{"GivenOffIsKeptAndLeavesThePassOut",
                                R"({"ints": {"surfaceQuality": 1, "postQuality": 2}})", 0, 0, 0, false},
                    QualityCase{"KeptLowDrawsTheVignetteAlone", R"({"ints": {"postQuality": 1}})",
                                std::nullopt, 1, 1, false},
                    QualityCase{"KeptOutOfRangeDrawsTheDefaultWithAWarning",
                                R"({"ints": {"postQuality": -3}})", std::nullopt,
                                game::Data::kDefaultPostQuality, -3, true}),
    [](const testing::TestParamInfo<QualityCase>& param) { return std::string(param.param.name); });

}  // namespace
