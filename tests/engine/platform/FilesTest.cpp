/*
 * Checks reading and writing text below a root folder, using real files in a temporary folder.
 * TextResources takes a path with forward slashes, adds ".txt" and looks below its root. DataFiles
 * writes under "Resources" in its own folder but reads through the TextResources given to it, so
 * in these tests the two directions use different places. The refusal suites pass paths that are
 * not allowed and expect no result, nothing written and exactly one warning.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "engine/platform/DataFiles.h"
#include "engine/platform/TextResources.h"
#include "tests/support/TestSupport.h"

namespace engine {
namespace {

using test::LogCapture;
using test::ReadText;
using test::TempDir;
using test::WriteText;

// Looks at every depth and counts regular files only; folders add nothing.
std::size_t CountFiles(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        count += entry.is_regular_file() ? 1 : 0;
    }
    return count;
}

TEST(TextResourcesTest, LoadsByPathWithoutExtension) {
    TempDir dir;
    WriteText(dir.Path() / "Language" / "Story" / "Greetings" / "en.txt", "Hello\nMia");
    // The text starts with the UTF-8 byte order mark, which must not show up in the loaded text.
    // The literal is split because a hex escape takes in every hex digit after it, and the "e" of
    // "en" would be read as part of "\xBF".
    WriteText(dir.Path() / "Language" / "List.txt",
              "\xEF\xBB\xBF"
              "en\nru");
    const TextResources resources(dir.Path());

    EXPECT_EQ(resources.Load("Language/Story/Greetings/en"), "Hello\nMia");
    EXPECT_EQ(resources.Load("Language/List"), "en\nru");
    // The loader adds the extension itself, so a path that already carries one does not find the
    // file.
    EXPECT_EQ(resources.Load("Language/List.txt"), std::nullopt);
    EXPECT_EQ(resources.Load("Language/ru"), std::nullopt);
    // A folder of that name exists, but a folder is not a text.
    EXPECT_EQ(resources.Load("Language"), std::nullopt);
}

TEST(TextResourcesTest, EmptyFileIsAnEmptyTextNotAFailure) {
    TempDir dir;
    WriteText(dir.Path() / "Empty.txt", "");
    // The result is an optional holding an empty string, which differs from the nullopt of a
    // failed load.
    EXPECT_EQ(TextResources(dir.Path()).Load("Empty"), "");
}

class TextResourcesRefusalTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TextResourcesRefusalTest, RefusesPathsThatLeaveTheRootWithOneWarning) {
    TempDir dir;
    // Files that a refused path would reach if it were followed.
    WriteText(dir.Path() / "secret.txt", "outside");
    // The root lies one level down so that there is something to escape to: "../secret" and
    // "a/../../secret" both lead to the file written above, and following them would return
    // "outside".
    WriteText(dir.Path() / "root" / "a" / "b.txt", "inside");
    const TextResources resources(dir.Path() / "root");

    LogCapture log;
    EXPECT_EQ(resources.Load(GetParam()), std::nullopt);
    // A missing file gives nullopt too; the warning is what shows that the path was refused.
    EXPECT_EQ(log.Warnings(), 1u);
}

// "a/.." would end at the root itself and is still refused, so the rule is about parent segments
// and not about where the path ends. Backslashes, drive prefixes, absolute paths and the empty
// path are refused as well.
INSTANTIATE_TEST_SUITE_P(Paths, TextResourcesRefusalTest,
                         ::testing::Values("../secret", "a/../../secret", "a/..", "..", "/etc/passwd",
                                           "/tmp/secret", "a\\..\\..\\secret", "C:secret", ""));

// Only a segment that is exactly ".." means the parent, so searching the whole path for two dots
// would wrongly refuse these names.
TEST(TextResourcesTest, DotsInsideNamesAreNotParentSegments) {
    TempDir dir;
    WriteText(dir.Path() / "a..b" / "..c.txt", "fine");
    EXPECT_EQ(TextResources(dir.Path()).Load("a..b/..c"), "fine");
}

TEST(DataFilesTest, WritesBelowResourcesOfTheDataFolder) {
    TempDir dir;
    // Nothing here creates "data" or the folders below it, so the write has to.
    const DataFiles files(dir.Path() / "data", TextResources(dir.Path() / "content"));

    ASSERT_TRUE(files.WriteFile("en", "Hello", "Language/Story/", "Greetings"));
    EXPECT_EQ(ReadText(dir.Path() / "data" / "Resources" / "Language" / "Story" / "Greetings" / "en.txt"),
              "Hello");

    // A second write replaces the whole content.
    ASSERT_TRUE(files.WriteFile("en", "Hi", "Language/Story/", "Greetings"));
    EXPECT_EQ(ReadText(dir.Path() / "data" / "Resources" / "Language" / "Story" / "Greetings" / "en.txt"),
              "Hi");
}

TEST(DataFilesTest, ReadsTextResourcesOfTheFolder) {
    TempDir dir;
    WriteText(dir.Path() / "content" / "Language" / "Story" / "Intro" / "en.txt", "Once");
    const DataFiles files(dir.Path() / "data", TextResources(dir.Path() / "content"));

    EXPECT_EQ(files.ReadFile("en", "Language/Story/Intro"), "Once");
    EXPECT_EQ(files.ReadFile("ru", "Language/Story/Intro"), std::nullopt);
    // Followed literally, this path would leave the content folder and return to the existing
    // file, so nullopt proves the refusal and not a missing file.
    EXPECT_EQ(files.ReadFile("en", "../content/Language/Story/Intro"), std::nullopt);
}

struct Refused {
    const char* name;
    const char* folder;
    const char* subfolder;
};

void PrintTo(const Refused& c, std::ostream* out) {
    *out << '"' << c.name << '"';
}

class DataFilesRefusalTest : public ::testing::TestWithParam<Refused> {};

TEST_P(DataFilesRefusalTest, WritesNothingAndWarnsOnce) {
    const Refused& refused = GetParam();
    TempDir dir;
    const DataFiles files(dir.Path() / "data", TextResources(dir.Path() / "content"));

    LogCapture log;
    EXPECT_FALSE(files.WriteFile(refused.name, "x", refused.folder, refused.subfolder));
    EXPECT_EQ(log.Warnings(), 1u);
    // The count starts at the temporary folder, not at "data", so it also catches a file that
    // climbed out of the data folder.
    EXPECT_EQ(CountFiles(dir.Path()), 0u);
}

// Folder and subfolder are joined as plain text with no separator between them, so "." and "./x"
// become "../x"; they have to be checked after joining. A name is held to a stricter rule than a
// path: it may contain no separator, and even "a..b" is refused.
INSTANTIATE_TEST_SUITE_P(Paths, DataFilesRefusalTest,
                         ::testing::Values(Refused{"..", "Story", ""}, Refused{"../escape", "Story", ""},
                                           Refused{"a..b", "Story", ""}, Refused{"sub/name", "Story", ""},
                                           Refused{"sub\\name", "Story", ""},
                                           Refused{"/tmp/name", "Story", ""}, Refused{"", "Story", ""},
                                           Refused{".", "Story", ""}, Refused{"name", "/tmp", ""},
                                           Refused{"name", "../..", ""}, Refused{"name", "Story/../..", ""},
                                           Refused{"name", "Story", "/tmp"},
                                           Refused{"name", "Story", "/../x"}, Refused{"name", "C:", "x"},
                                           // Harmless apart, a parent segment together.
                                           Refused{"name", ".", "./x"}));

}  // namespace
}  // namespace engine
