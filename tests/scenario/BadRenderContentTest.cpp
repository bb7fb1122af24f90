// The real game on a copy of the content with one bad render resource: it stops at load with the
// usual content error and status 1, with or without a window.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "tests/support/GameProcess.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::test::TempDir;
using testing_support::RunGame;
using testing_support::RunResult;

struct BadResource {
    const char* name;
    const char* file;  // under the content folder, written over the good one
    const char* text;
    const char* message;
};

void PrintTo(const BadResource& bad, std::ostream* out) {
    *out << bad.name;
}

class BadRenderContent : public testing::TestWithParam<BadResource> {};

TEST_P(BadRenderContent, StopsTheGameAtLoad) {
    const BadResource& bad = GetParam();
    TempDir content;
    std::filesystem::copy(std::filesystem::path(NS_SOURCE_DIR) / "content", content.Path(),
                          std::filesystem::copy_options::recursive);
    std::ofstream(content.Path() / bad.file) << bad.text;
    TempDir prefs;
    const RunResult run = RunGame("--headless --frames 10 --content " + content.Path().string() +
                                  " --prefs-dir " + prefs.Path().string());
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find(bad.message), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Resources, BadRenderContent,
    testing::Values(
        // The building's walls: a colour where the grid's width belongs.
        BadResource{"WallMaterial", "materials/Wall.json",
                    R"({"shader": "Lit", "params": {"_Color": "#8C887E", "_Grid": "#FFFFFF"}})",
                    "bad content: materials/Wall.json: /params/_Grid: expected a number, got a string"},
        // The store's shelves: a bevel deeper than half the shelf is thick.
        BadResource{
            "ShelfMesh", "meshes/GoodsShelf.json",
            R"({"parts": [{"shape": "bevelbox", "size": [0.8, 2, 4], "bevel": 0.5}]})",
            "bad content: meshes/GoodsShelf.json: /parts/0/bevel: the bevel must be from 0 to below 0.4"}),
    [](const testing::TestParamInfo<BadResource>& param) { return std::string(param.param.name); });

}  // namespace
