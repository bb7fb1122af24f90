// The save string's reader: any text either parses into three fields that hold up, or is refused.
#include <cstdlib>

#include "engine/core/Log.h"
#include "fuzz/FuzzSupport.h"
#include "game/base/TextFormat.h"
#include "game/core/Data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view save = fuzz::AsText(data, size);
    const auto fields = game::Data::ParseSave(save);
    if (!fields) {
        return 0;
    }
    // What the reader accepted is what the game goes on to read: four slots and the world's entries.
    if (game::TextFormat::Split(fields->inventory, ">").size() != 4) {
        std::abort();
    }
    for (std::string_view entry : game::TextFormat::Split(fields->world, ">")) {
        if (!entry.empty() && game::TextFormat::Split(entry, "_").size() != 7) {
            std::abort();
        }
    }
    return 0;
}
