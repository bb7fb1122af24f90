// A kept program's file as the game reads it at start (it sits in the preferences folder, where anything
// can end up): reading never fails, what reads well is written back to the very same bytes, and only
// the driver and sources it was made from get its binary.
#include <cstdlib>

#include "engine/render/ProgramCache.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::AsText(data, size);
    const std::optional<engine::ProgramCache::Contents> contents = engine::ProgramCache::Parse(bytes);
    const engine::ProgramCache::Key other{"another driver", "", ""};
    if (!contents) {
        if (engine::ProgramCache::Decode(bytes, other)) {
            std::abort();
        }
        return 0;
    }
    if (engine::ProgramCache::Encode(contents->GetKey(), contents->binary) != bytes) {
        std::abort();
    }
    const auto binary = engine::ProgramCache::Decode(bytes, contents->GetKey());
    if (!binary || binary->bytes != contents->binary.bytes || binary->format != contents->binary.format) {
        std::abort();
    }
    const bool sameKey = contents->driver == other.driver && contents->vertexSource.empty() &&
                         contents->fragmentSource.empty();
    if (!sameKey && engine::ProgramCache::Decode(bytes, other)) {
        std::abort();
    }
    return 0;
}
