// The one whole-file reader of the engine.
#include "engine/core/ReadFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

// Each test works in a scratch folder named after the process id, so that parallel runs do not
// share it.
class ReadFileTest : public testing::Test {
protected:
    ReadFileTest()
        : folder_(std::filesystem::temp_directory_path() /
                  ("nightshift-readfile-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
    }
    ~ReadFileTest() override {
        // With an error code, remove_all reports a failure without throwing from the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::filesystem::path folder_;
};

TEST_F(ReadFileTest, GivesEveryByteUnchanged) {
    // The NUL is added as a char, since a string literal would be cut off there.
    const std::string bytes = std::string("line\r\nnul ") + '\0' + " and \xEF\xBB\xBF high bytes\n";
    // The unnamed stream closes at the end of the statement, so the bytes are written out before
    // the read.
    std::ofstream(folder_ / "data.bin", std::ios::binary) << bytes;
    EXPECT_EQ(engine::ReadFile(folder_ / "data.bin"), bytes);
    { std::ofstream empty(folder_ / "empty.txt", std::ios::binary); }
    // An empty file gives an empty string, which is distinct from nullopt.
    EXPECT_EQ(engine::ReadFile(folder_ / "empty.txt"), std::string());
}

TEST_F(ReadFileTest, AMissingFileOrAFolderIsNothing) {
    EXPECT_EQ(engine::ReadFile(folder_ / "missing.json"), std::nullopt);
    // A folder opens as a stream and would read as an empty file.
    std::filesystem::create_directories(folder_ / "scenes.json");
    EXPECT_EQ(engine::ReadFile(folder_ / "scenes.json"), std::nullopt);
}

}  // namespace
