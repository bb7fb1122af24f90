// prefs.json as the game reads it at start, then writes it back: whatever the file held, loading never
// fails, and what was kept is written so that it reads back the same.
#include <cstdlib>

#include "engine/core/ReadFile.h"
#include "engine/platform/Preferences.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string ReadBack(const std::filesystem::path& file) {
    return engine::ReadFile(file).value_or(std::string());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A fresh folder for every input: an unreadable file is set aside beside it, and those would pile up.
    const std::filesystem::path folder = fuzz::ScratchDir() / "prefs";
    std::filesystem::remove_all(folder);
    fuzz::WriteFile(folder / engine::Preferences::kFileName, fuzz::AsText(data, size));
    engine::Preferences prefs;
    prefs.Load(folder);
    if (!prefs.Save()) {
        std::abort();
    }
    // The file as written: reading and writing it again changes nothing.
    const std::string written = ReadBack(prefs.FilePath());
    engine::Preferences again;
    again.Load(folder);
    if (!again.Save() || ReadBack(again.FilePath()) != written) {
        std::abort();
    }
    return 0;
}
