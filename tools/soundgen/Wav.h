#ifndef TOOLS_SOUNDGEN_WAV_H
#define TOOLS_SOUNDGEN_WAV_H

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

// The bytes of a mono 16-bit PCM WAV file: a 44-byte RIFF header, then the samples, little-endian.
std::string EncodeWav(const std::vector<std::int16_t>& samples, int sampleRate);

}  // namespace soundgen

#endif
