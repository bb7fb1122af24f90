#ifndef ENGINE_RENDER_PROGRAMCACHE_H
#define ENGINE_RENDER_PROGRAMCACHE_H

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Linked shader programs kept between runs, as the driver hands them out (program binaries), so that a
// second start skips compiling and linking. One file a program in its folder (under the preferences).
//
// A file is used only for exactly the driver and the shader text it was made from: it holds both in full
// beside the binary and a checksum over all of it. A file that was made for another driver or other
// sources, that is cut short, damaged or not ours at all, reads as missing and is written over with the
// next store. Nothing in a file can name another path: files are named here, from the program's name.
class ProgramCache {
public:
    // What a binary was made from: the driver (vendor, renderer and version) and the two sources.
    struct Key {
        std::string_view driver;
        std::string_view vertexSource;
        std::string_view fragmentSource;
    };
    struct Binary {
        std::uint32_t format = 0;  // the driver's binary format
        std::vector<std::uint8_t> bytes;
    };

    // A file larger than this is not read.
    static constexpr std::uintmax_t kMaxFileBytes = 64U << 20U;

    // An empty folder keeps nothing.
    explicit ProgramCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

    bool IsOn() const { return !folder_.empty(); }
    // The file of the program `name` ("Lit.0": a shader's name and pass): any character but letters,
    // digits, '-' and '.' becomes '_'.
    std::filesystem::path FileOf(std::string_view name) const;

    // The binary stored for `name` when it was made from exactly `key`; nullopt otherwise.
    std::optional<Binary> Load(std::string_view name, const Key& key) const;
    // Writes the binary for `name` (through a temporary file renamed over the old one); false, with a
    // warning in the log, when it cannot.
    bool Store(std::string_view name, const Key& key, const Binary& binary) const;

    // Everything a whole, undamaged file holds.
    struct Contents {
        std::string driver;
        std::string vertexSource;
        std::string fragmentSource;
        Binary binary;
        Key GetKey() const { return {driver, vertexSource, fragmentSource}; }
    };

    // The bytes of a file as Store writes them.
    static std::string Encode(const Key& key, const Binary& binary);
    // What `bytes` hold when they are a whole, undamaged file; nullopt otherwise.
    static std::optional<Contents> Parse(std::string_view bytes);
    // The binary in `bytes` when they are a whole, undamaged file made from exactly `key`.
    static std::optional<Binary> Decode(std::string_view bytes, const Key& key);

private:
    std::filesystem::path folder_;
};

}  // namespace engine

#endif
