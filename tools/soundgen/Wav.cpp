/*
 * Packs mono 16-bit samples into the bytes of a WAV file held in memory, each number written low
 * byte first whatever the machine's own order.
 */
#include "tools/soundgen/Wav.h"

namespace soundgen {
namespace {

// Writes the lowest `bytes` bytes of the value; higher ones are dropped.
void PutLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}

}  // namespace

std::string EncodeWav(const std::vector<std::int16_t>& samples, int sampleRate) {
    constexpr std::uint32_t kChannels = 1;
    constexpr std::uint32_t kBytesPerSample = 2;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBytesPerSample);
    const auto rate = static_cast<std::uint32_t>(sampleRate);

    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // This size leaves out the tag and itself, 8 of the 44 header bytes: 4 samples give 36 + 8 =
    // 44.
    PutLittleEndian(out, 36 + dataBytes, 4);
    out += "WAVE";
    out += "fmt ";
    PutLittleEndian(out, 16, 4);  // size of the format block
    PutLittleEndian(out, 1, 2);   // PCM
    PutLittleEndian(out, kChannels, 2);
    PutLittleEndian(out, rate, 4);
    PutLittleEndian(out, rate * kChannels * kBytesPerSample, 4);
    PutLittleEndian(out, kChannels * kBytesPerSample, 2);
    PutLittleEndian(out, 8 * kBytesPerSample, 2);
    out += "data";
    PutLittleEndian(out, dataBytes, 4);
    for (std::int16_t sample : samples) {
        // The cast keeps the bit pattern, so -2 goes out as FE FF.
        PutLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
    }
    return out;
}

}  // namespace soundgen
