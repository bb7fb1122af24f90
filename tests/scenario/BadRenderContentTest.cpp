// The real game on a copy of the content with one bad render resource: it stops at load with the
// usual content error and status 1, with or without a window.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/GameProcess.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::test::TempDir;
using testing_support::RunGame;
using testing_support::RunResult;

TEST(BadRenderContent, AMaterialWithAWrongParameterStopsTheGameAtLoad) {
    TempDir content;
    std::filesystem::copy(std::filesystem::path(NS_SOURCE_DIR) / "content", content.Path(),
                          std::filesystem::copy_options::recursive);
    // The building's walls: a colour where the grid's width belongs.
    std::ofstream(content.Path() / "materials" / "Wall.json")
        << R"({"shader": "Lit", "params": {"_Color": "#8C887E", "_Grid": "#FFFFFF"}})";
    TempDir prefs;
    const RunResult run = RunGame("--headless --frames 10 --content " + content.Path().string() +
                                  " --prefs-dir " + prefs.Path().string());
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(
        run.out.find("bad content: materials/Wall.json: /params/_Grid: expected a number, got a string"),
        std::string::npos)
        << run.out;
}

}  // namespace
