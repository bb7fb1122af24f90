// The dialogues' story resources: frames, their parts, the faults the playback refuses, writing back, and
// the 16-bit text the captions are typed in.
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "game/cutscenes/StoryEntity.h"
#include "game/cutscenes/StoryText.h"

namespace {

bool Blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const game::StoryEntity::Parsed parsed = game::StoryEntity::ParseText(text);
    if (parsed.frames.empty()) {
        std::abort();  // even an empty resource is one (faulty) frame
    }
    bool faulty = false;
    for (const game::StoryFrame& frame : parsed.frames) {
        // No part can hold a separator: a caption never shows "<>" or ">>".
        for (const std::string* part : {&frame.spriteNames, &frame.name, &frame.text}) {
            if (part->find("<>") != std::string::npos) {
                std::abort();
            }
        }
        faulty = faulty || Blank(frame.text);
    }
    // A resource without a blank caption is refused only for a frame short of parts, which leaves its
    // caption empty too: so a fault is named exactly when some caption is blank.
    if (faulty != parsed.fault.has_value()) {
        std::abort();
    }
    if (parsed.fault && (parsed.fault->frame == 0 || parsed.fault->frame > parsed.frames.size())) {
        std::abort();
    }
    (void)game::StoryEntity::WriteText(parsed.frames);

    // Typing works on 16-bit units; the text read back from them is stable.
    const std::u16string units = game::StoryText::ToUtf16(text);
    const std::string again = game::StoryText::ToUtf8(units);
    if (game::StoryText::ToUtf16(again) != units) {
        std::abort();
    }
    for (std::size_t cut = 0; cut <= units.size(); cut += 1 + units.size() / 8) {
        (void)game::StoryText::ToUtf8(std::u16string_view(units).substr(0, cut));
    }
    return 0;
}
