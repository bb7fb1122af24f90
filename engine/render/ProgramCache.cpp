/*
 * Encodes a linked program with its key into one checksummed block of bytes, and reads it back
 * only when every check holds. Load goes from the file's size to its bytes, then through Decode,
 * which lets Parse verify the structure before comparing the key. Store runs the other way, from
 * Encode through a temporary file to a rename. Encode and Parse share the layout constants and
 * must agree on the order of the fields.
 */
#include "engine/render/ProgramCache.h"

#include <unistd.h>
#include <array>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/ReadFile.h"

namespace engine {
namespace {

// Parse compares these bytes first, so a changed layout with another magic makes files of the
// earlier one read as missing.
constexpr std::string_view kMagic = "NSPROG1\n";
// Magic, checksum, then five lengths and the format.
constexpr std::size_t kChecksumAt = kMagic.size();
// The checksum takes 8 bytes and covers everything from here on, the lengths included, but not the
// magic or itself.
constexpr std::size_t kFieldsAt = kChecksumAt + 8;
constexpr std::size_t kFieldCount = 5;
constexpr std::size_t kHeaderBytes = kFieldsAt + kFieldCount * 4;

std::uint64_t Checksum(std::string_view bytes) {
    // FNV-1a, 64 bits: enough to tell a damaged file from a whole one.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : bytes) {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which
        // would alter the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// Writes the low byte first whatever the machine's own order: 258 becomes 02 01 00 00.
void PutU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFU));
    }
}

// Does not check the range: the caller makes sure that `count` bytes, at most 8, follow `at`. Each
// byte is widened before the shift so that the upper ones are not lost.
std::uint64_t GetLittleEndian(std::string_view bytes, std::size_t at, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) {
        value |= std::uint64_t{static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)])}
                 << (8 * i);
    }
    return value;
}

}  // namespace

// Different names can end up with one file, as "a b" and "a_b" do. The key stored inside then
// decides whether the binary fits, so a clash costs a miss and not a wrong program.
std::filesystem::path ProgramCache::FileOf(std::string_view name) const {
    std::string file;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.';
        file.push_back(plain ? c : '_');
    }
    // Never "." or ".." or a hidden file.
    if (file.empty() || file.front() == '.') {
        file.insert(file.begin(), '_');
    }
    return folder_ / (file + ".bin");
}

std::string ProgramCache::Encode(const Key& key, const Binary& binary) {
    std::string body;
    PutU32(body, static_cast<std::uint32_t>(key.driver.size()));
    PutU32(body, static_cast<std::uint32_t>(key.vertexSource.size()));
    PutU32(body, static_cast<std::uint32_t>(key.fragmentSource.size()));
    PutU32(body, binary.format);
    PutU32(body, static_cast<std::uint32_t>(binary.bytes.size()));
    body.append(key.driver);
    body.append(key.vertexSource);
    body.append(key.fragmentSource);
    body.append(reinterpret_cast<const char*>(binary.bytes.data()), binary.bytes.size());
    std::string file(kMagic);
    const std::uint64_t checksum = Checksum(body);
    for (int i = 0; i < 8; ++i) {
        file.push_back(static_cast<char>((checksum >> (8 * i)) & 0xFFU));
    }
    file += body;
    return file;
}

std::optional<ProgramCache::Contents> ProgramCache::Parse(std::string_view bytes) {
    // The size test comes first, since the reads below take the whole header for granted.
    if (bytes.size() < kHeaderBytes || bytes.substr(0, kMagic.size()) != kMagic) {
        return std::nullopt;
    }
    const std::string_view body = bytes.substr(kFieldsAt);
    if (GetLittleEndian(bytes, kChecksumAt, 8) != Checksum(body)) {
        return std::nullopt;
    }
    std::array<std::uint64_t, kFieldCount> fields{};
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        fields[i] = GetLittleEndian(bytes, kFieldsAt + i * 4, 4);
    }
    const std::uint64_t binaryBytes = fields[4];
    // Each length is below 2^32, so the sum cannot overflow.
    if (binaryBytes == 0 || kHeaderBytes + fields[0] + fields[1] + fields[2] + binaryBytes != bytes.size()) {
        return std::nullopt;
    }
    std::size_t at = kHeaderBytes;
    const auto take = [&bytes, &at](std::uint64_t length) {
        const std::string_view part = bytes.substr(at, static_cast<std::size_t>(length));
        at += static_cast<std::size_t>(length);
        return part;
    };
    Contents contents;
    contents.driver = take(fields[0]);
    contents.vertexSource = take(fields[1]);
    contents.fragmentSource = take(fields[2]);
    const std::string_view stored = take(binaryBytes);
    contents.binary.format = static_cast<std::uint32_t>(fields[3]);
    contents.binary.bytes.assign(stored.begin(), stored.end());
    return contents;
}

std::optional<ProgramCache::Binary> ProgramCache::Decode(std::string_view bytes, const Key& key) {
    std::optional<Contents> contents = Parse(bytes);
    // Compares the full texts and not hashes of them, so any difference in driver or source is a
    // miss.
    if (!contents || contents->driver != key.driver || contents->vertexSource != key.vertexSource ||
        contents->fragmentSource != key.fragmentSource) {
        return std::nullopt;
    }
    return std::move(contents->binary);
}

std::optional<ProgramCache::Binary> ProgramCache::Load(std::string_view name, const Key& key) const {
    if (!IsOn()) {
        return std::nullopt;
    }
    const std::filesystem::path file = FileOf(name);
    std::error_code error;
    // Asked before reading, so an oversized file never gets into memory; a file that does not
    // exist ends here too, through `error`.
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > kMaxFileBytes) {
        return std::nullopt;
    }
    const std::optional<std::string> bytes = ReadFile(file);
    return bytes ? Decode(*bytes, key) : std::nullopt;
}

bool ProgramCache::Store(std::string_view name, const Key& key, const Binary& binary) const {
    if (!IsOn() || binary.bytes.empty()) {
        return false;
    }
    std::error_code error;
    // A failure stays in `error`, which skips the rename and leads to the warning below.
    std::filesystem::create_directories(folder_, error);
    const std::filesystem::path file = FileOf(name);
    // Another run storing the same program at once writes a temporary of its own.
    std::filesystem::path temporary = file;
    temporary += "." + std::to_string(::getpid()) + ".tmp";
    const std::string bytes = Encode(key, binary);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            error = std::make_error_code(std::errc::io_error);
        }
    }
    if (!error) {
        // Replaces the old file in one step, so a reader finds either the old contents or the new,
        // not a half-written file.
        std::filesystem::rename(temporary, file, error);
    }
    if (error) {
        // Overwrites `error`, which no longer matters: this branch returns false whether or not
        // the temporary could be removed.
        std::filesystem::remove(temporary, error);
        NS_LOG_WARN("the compiled program '", std::string(name),
                    "' is not kept for the next start: cannot write ", file.string());
        return false;
    }
    return true;
}

}  // namespace engine
