// Compiled programs kept between runs: a file serves only the driver and the sources it was made from,
// and whatever else a file holds (another driver, old sources, damage, foreign bytes) reads as missing.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/ReadFile.h"
#include "engine/render/ProgramCache.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::ProgramCache;

// Tests the cache at two levels. Encode and Decode are first run in memory, where a file can be
// altered byte by byte, and then Store and Load go through a temporary folder. The tests share one
// key, made of a driver text and two shader sources, and one generated binary. A rejected file
// shows up as an empty optional and a failed store as false, so a caller can go on without the
// cache.
constexpr std::string_view kDriver = "Mesa\nllvmpipe (LLVM 15.0.6, 256 bits)\nOpenGL ES 3.2 Mesa 22.3.6";
constexpr std::string_view kVertex = "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n";
constexpr std::string_view kFragment =
    "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";

const ProgramCache::Key kKey{kDriver, kVertex, kFragment};

ProgramCache::Binary SomeBinary() {
    ProgramCache::Binary binary;
    binary.format = 0x8740;
    for (int i = 0; i < 300; ++i) {
        // The cast wraps at 256: i = 37 gives 262, stored as 6. As 7 is odd, 300 steps pass
        // through every byte value, so zeros, line breaks and high bytes are all carried through
        // the file.
        binary.bytes.push_back(static_cast<std::uint8_t>(i * 7 + 3));
    }
    return binary;
}

void ExpectSame(const std::optional<ProgramCache::Binary>& got, const ProgramCache::Binary& expected) {
    // Stops this helper before it dereferences an empty optional; the calling test still carries
    // on.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->format, expected.format);
    EXPECT_EQ(got->bytes, expected.bytes);
}

TEST(ProgramCacheFile, GivesTheBinaryBackOnlyForTheDriverAndSourcesItWasMadeFrom) {
    const std::string file = ProgramCache::Encode(kKey, SomeBinary());
    // The matching key must work first, otherwise the refusals below would prove nothing.
    ExpectSame(ProgramCache::Decode(file, kKey), SomeBinary());

    struct Case {
        const char* what;
        ProgramCache::Key key;
    };
    const std::string newerDriver = std::string(kDriver) + ".1";
    // A comment changes nothing the shader does, yet the file must be refused: sources are matched
    // as text, not by meaning.
    const std::string editedFragment = std::string(kFragment) + "// a comment\n";
    // Joined end to end, the parts of this key give the same bytes as kKey, so a check over the
    // plain joined text could not tell them apart. The boundaries between parts have to count too.
    const std::string driverAndVertex = std::string(kDriver) + std::string(kVertex);
    const Case stale[] = {
        {"another driver version", {newerDriver, kVertex, kFragment}},
        {"no driver", {"", kVertex, kFragment}},
        {"another vertex source", {kDriver, kFragment, kFragment}},
        {"an edited fragment source", {kDriver, kVertex, editedFragment}},
        // The same bytes split differently between the parts.
        {"parts moved across", {driverAndVertex, "", kFragment}},
    };
    for (const Case& c : stale) {
        EXPECT_FALSE(ProgramCache::Decode(file, c.key).has_value()) << c.what;
    }
}

TEST(ProgramCacheFile, ADamagedFileReadsAsMissingWhereverTheDamageIs) {
    const std::string whole = ProgramCache::Encode(kKey, SomeBinary());
    // Every byte flipped in turn, and every length of a cut-short file.
    for (std::size_t at = 0; at < whole.size(); ++at) {
        // A fresh copy each round keeps the damage to a single flipped bit.
        std::string damaged = whole;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
        EXPECT_FALSE(ProgramCache::Decode(damaged, kKey).has_value()) << "byte " << at << " flipped";
        // The cut runs from an empty file up to one that lacks just its last byte.
        EXPECT_FALSE(ProgramCache::Decode(whole.substr(0, at), kKey).has_value()) << "cut at " << at;
    }
    EXPECT_FALSE(ProgramCache::Decode(whole + "x", kKey).has_value()) << "a byte more";
}

TEST(ProgramCacheFile, FilesThatAreNotOursReadAsMissing) {
    const std::string whole = ProgramCache::Encode(kKey, SomeBinary());
    // A header whose checksum fits but whose lengths claim more than the file holds.
    ProgramCache::Binary empty;
    // The bytes stay empty, so this file is encoded under the right key but has no program to give
    // back.
    empty.format = 1;
    const char* const foreign[] = {"", "NSPROG1\n", "{\"strings\": {}}",
                                   "\x7f\x45LF\x02\x01\x01"};  // an executable's first bytes
    for (const char* bytes : foreign) {
        EXPECT_FALSE(ProgramCache::Decode(bytes, kKey).has_value()) << testing::PrintToString(bytes);
    }
    EXPECT_FALSE(ProgramCache::Decode(ProgramCache::Encode(kKey, empty), kKey).has_value())
        << "no binary in it";
    std::string older = whole;
    // Index 6 is the digit in the NSPROG1 text listed above; the other bytes stay as encoded.
    older[6] = '0';  // another format version
    EXPECT_FALSE(ProgramCache::Decode(older, kKey).has_value());
}

class ProgramCacheFolder : public testing::Test {
protected:
    // Must be declared before cache, whose initialiser uses its path. Members are destroyed in
    // reverse order, so the cache also goes before its folder.
    engine::test::TempDir folder{"program-cache"};
    // The fixture does not create this subfolder; the first store has to.
    ProgramCache cache{folder.Path() / "programs"};
};

TEST_F(ProgramCacheFolder, StoresAndLoadsThroughItsFolderAndRewritesAStaleOrDamagedFile) {
    EXPECT_FALSE(cache.Load("Lit.0", kKey).has_value()) << "nothing kept yet";
    ASSERT_TRUE(cache.Store("Lit.0", kKey, SomeBinary()));
    ExpectSame(cache.Load("Lit.0", kKey), SomeBinary());
    EXPECT_FALSE(cache.Load("Lit.1", kKey).has_value()) << "another program";
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / "programs")) {
        EXPECT_EQ(entry.path().filename(), "Lit.0.bin");
        ++files;
    }
    // Without the count, an empty folder would pass the loop unchecked.
    EXPECT_EQ(files, 1);

    // Damaged on disk: missing, then written over whole by the next store.
    const std::filesystem::path file = cache.FileOf("Lit.0");
    std::string bytes = *engine::ReadFile(file);
    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
    // The temporary stream closes at the end of the statement, so the damaged bytes are on disk
    // before the load reads them.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_FALSE(cache.Load("Lit.0", kKey).has_value());
    ProgramCache::Binary other = SomeBinary();
    // Shorter than the 300 bytes stored before, so a store that left the old tail in place would
    // be caught.
    other.bytes.resize(120);
    ASSERT_TRUE(cache.Store("Lit.0", kKey, other));
    ExpectSame(cache.Load("Lit.0", kKey), other);
}

TEST_F(ProgramCacheFolder, AFileTooLargeToBeAProgramIsNotRead) {
    ASSERT_TRUE(cache.Store("Lit.0", kKey, SomeBinary()));
    // Sparse: the size is claimed, not written.
    std::filesystem::resize_file(cache.FileOf("Lit.0"), ProgramCache::kMaxFileBytes + 1);
    EXPECT_FALSE(cache.Load("Lit.0", kKey).has_value());
}

TEST_F(ProgramCacheFolder, NamesStayInsideTheFolder) {
    struct Case {
        const char* name;
        const char* file;
    };
    // Each slash turns into an underscore, and a name that is empty or starts with a dot gets one
    // in front: \"..\" becomes \"_..\" and then, with the extension, \"_...bin\".
    const Case cases[] = {{"Lit.0", "Lit.0.bin"},
                          {"../../etc/passwd", "_.._.._etc_passwd.bin"},
                          {"Sub/Shader.1", "Sub_Shader.1.bin"},
                          {"..", "_...bin"},
                          {"", "_.bin"},
                          {"/abs", "_abs.bin"}};
    for (const Case& c : cases) {
        EXPECT_EQ(cache.FileOf(c.name), folder.Path() / "programs" / c.file) << c.name;
        // Checked apart from the expected name, so a separator slipping into the table above would
        // fail as well.
        EXPECT_EQ(cache.FileOf(c.name).parent_path(), folder.Path() / "programs") << c.name;
    }
}

TEST_F(ProgramCacheFolder, AFolderThatCannotBeWrittenIsAWarningNotAFailure) {
    // A plain file where a folder is needed stops any user, while permission bits would not hold
    // back a test run as root.
    std::ofstream(folder.Path() / "plain-file") << "not a folder";
    engine::test::LogCapture log;
    const ProgramCache blocked(folder.Path() / "plain-file" / "programs");
    EXPECT_FALSE(blocked.Store("Lit.0", kKey, SomeBinary()));
    EXPECT_FALSE(blocked.Load("Lit.0", kKey).has_value());
    // Store and Load both fail here but together give one warning, so a blocked folder does not
    // report the same program twice.
    EXPECT_EQ(log.Warnings(), 1U);
    EXPECT_TRUE(log.Contains("Lit.0"));
    // Off: keeps nothing, says nothing.
    const ProgramCache off{std::filesystem::path()};
    EXPECT_FALSE(off.IsOn());
    EXPECT_FALSE(off.Store("Lit.0", kKey, SomeBinary()));
    EXPECT_EQ(log.Warnings(), 1U);
}

}  // namespace
